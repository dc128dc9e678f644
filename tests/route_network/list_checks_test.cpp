/*
 * Tests the stop list helpers. SplitStopList turns the typed separators into one list of stop
 * names, StopListText joins that list with backslashes, and StopListRefusal names the stops
 * missing from the known list, each only once.
 */
#include "route_network/list_checks.h"

#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

namespace {

TEST(StopList, TheSeparatorsAChineseInputMethodTypesCountAsBackslashes) {
    // Backslashes, enumeration commas and both kinds of comma all split stops. Blanks are trimmed
    // and empty pieces dropped, so a lone separator gives an empty text.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"连江\\源潭\\花都", u"连江\\源潭\\花都"},
        {u"连江、源潭，花都,广州", u"连江\\源潭\\花都\\广州"},
        {u" 连江 \\\\源潭\\", u"连江\\源潭"},  // blanks, doubled and trailing separators go
        {u"、", u""},
        {u"", u""},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(StopListText(SplitStopList(typed)), QString::fromUtf16(stored))
            << QString::fromUtf16(typed).toStdString();
}

TEST(StopList, StopsMissingFromTheFareTableAreNamedOnce) {
    const QStringList known = {QStringLiteral("连江"), QStringLiteral("源潭"), QStringLiteral("花都")};
    EXPECT_FALSE(StopListRefusal(SplitStopList(u"连江、花都"), known).has_value());
    // An empty list is never refused.
    EXPECT_FALSE(StopListRefusal({}, known).has_value());
    // Typed without separators, two stops read as one unknown name.
    EXPECT_EQ(StopListRefusal(SplitStopList(u"连江 花都\\清远\\佛山\\清远"), known),
              QStringLiteral("沿途停靠站中这些站点在票价表中没有：连江 花都、清远、佛山\n"
                             "请改正站点名称，或先在“各站票价”中设定这些站点。各站点之间用“\\”隔开。"));
}

}  // namespace
