#include <gtest/gtest.h>

#include "appserver/event_log.h"

namespace {

TEST(EventLog, ValuesFromTheWireCannotBreakOrFloodALine) {
    const struct {
        const char* what;
        QString value;
        QString shown;
    } cases[] = {
        {"plain text stays", QStringLiteral("1001 李红 logged in"), QStringLiteral("1001 李红 logged in")},
        {"a forged second line", QStringLiteral("x\n2024-01-01 00:00:00 #1 logged in as 0000"),
         QStringLiteral("x\\n2024-01-01 00:00:00 #1 logged in as 0000")},
        {"carriage return and tab", QStringLiteral("a\rb\tc"), QStringLiteral("a\\rb\\tc")},
        {"a backslash cannot pass for an escape", QStringLiteral("a\\nb"), QStringLiteral("a\\\\nb")},
        {"other control characters", QStringLiteral("a\x1b[2Jb\x7f"), QStringLiteral("a\\u{1b}[2Jb\\u{7f}")},
        {"Unicode line separator and a right-to-left override", QStringLiteral("a\u2028b\u202Ec"),
         QStringLiteral("a\\u{2028}b\\u{202e}c")},
        {"a lone surrogate", QString(QChar(0xD800)) + u'x', QStringLiteral("\\u{d800}x")},
        {"a character outside the basic plane stays whole", QStringLiteral("票😀"), QStringLiteral("票😀")},
    };
    // Each case carries its description into the failure message, so every broken case is reported
    // on its own and the loop goes on.
    for (const auto& c : cases)
        EXPECT_EQ(EventLog::printable(c.value), c.shown) << c.what;
}

TEST(EventLog, LongLinesAreCutAfterTheirFirstCharacters) {
    const qsizetype limit = EventLog::kMaxLineCharacters;
    EXPECT_EQ(EventLog::printable(QString(limit, u'x')), QString(limit, u'x'));
    // A value of 32 Mi characters keeps exactly the first limit characters, followed by one
    // ellipsis.
    EXPECT_EQ(EventLog::printable(QString(32 * 1024 * 1024, u'x')), QString(limit, u'x') + u'…');
    // Counted in characters: a pair of surrogates is one and is never split.
    const QString faces = QString(limit - 1, u'x') + QStringLiteral("😀😀");
    // Trace: limit-1 x's bring the count to limit-1, the first face makes limit and stays whole
    // with both surrogates, and the second face is replaced by the ellipsis.
    EXPECT_EQ(EventLog::printable(faces), QString(limit - 1, u'x') + QStringLiteral("😀…"));
}

}  // namespace
