#include "tools/cardsvc/speech_stream.h"

#include <gtest/gtest.h>

#include "common/gbk.h"
#include "tests/support/qt_print.h"

namespace {

struct SpeechCase {
    const char* name;
    QList<QByteArray> chunks;  // as they came off the connection
    QStringList texts;
};

QByteArray said(const QString& words) {
    return SpeechStream::kMarker + encodeGbk(words);
}

// The texts have no terminator: one ends where the next begins, and the last when the desk stops
// sending (flush, which the stream's quiet timer calls).
TEST(SpeechStream, EachMarkedTextIsSpokenOnce) {
    const QByteArray gate = said(QStringLiteral("检票通过"));
    const SpeechCase cases[] = {
        {"one text", {gate}, {QStringLiteral("检票通过")}},
        {"two in one read",
         {gate + said(QStringLiteral("新卡！"))},
         {QStringLiteral("检票通过"), QStringLiteral("新卡！")}},
        {"marker split", {gate.left(5), gate.mid(5)}, {QStringLiteral("检票通过")}},
        {"character split", {gate.left(gate.size() - 1), gate.right(1)}, {QStringLiteral("检票通过")}},
        {"bytes before the first marker", {"noise" + gate}, {QStringLiteral("检票通过")}},
        {"an empty text", {SpeechStream::kMarker + SpeechStream::kMarker}, {}},
    };
    for (const SpeechCase& c : cases) {
        SpeechStream stream;
        QStringList texts;
        QObject::connect(&stream, &SpeechStream::textReceived, [&](const QString& words) { texts << words; });
        for (const QByteArray& chunk : c.chunks)
            stream.append(chunk);
        stream.flush();
        EXPECT_EQ(texts, c.texts) << c.name;
    }
}

}  // namespace
