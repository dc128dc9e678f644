/*
 * Checks TakeCardLines against a table of reads: each case feeds its chunks one after the other
 * into one pending buffer, gathers every card taken, and compares the cards and the bytes left
 * unfinished.
 */
#include "tools/cardsvc/card_lines.h"

#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

namespace {

struct LinesCase {
    const char* name;
    QList<QByteArray> chunks;  // as the reader sent them
    QStringList cards;
    QByteArray left;  // an unfinished line
};

TEST(CardLines, EachLineOfTheReaderIsOneCard) {
    const LinesCase cases[] = {
        {"CR LF", {"12345678\r\n"}, {QStringLiteral("12345678")}, ""},
        {"LF only, two cards", {"11\n22\n"}, {QStringLiteral("11"), QStringLiteral("22")}, ""},
        {"CR only", {"11\r22\r"}, {QStringLiteral("11"), QStringLiteral("22")}, ""},
        {"split over two reads", {"1234", "5678\r\n"}, {QStringLiteral("12345678")}, ""},
        {"CR and LF in two reads", {"11\r", "\n22\r\n"}, {QStringLiteral("11"), QStringLiteral("22")}, ""},
        {"framing and blanks", {"\x02 1234 \x03\r\n"}, {QStringLiteral("1234")}, ""},
        {"empty lines", {"\r\n\r\n\n"}, {}, ""},
        {"unfinished", {"12\r\n34"}, {QStringLiteral("12")}, "34"},
    };
    for (const LinesCase& c : cases) {
        QByteArray pending;
        QStringList cards;
        for (const QByteArray& chunk : c.chunks) {
            // Appending before each call, as a reader's stream arrives, lets the next chunk
            // complete a line split across reads, as in "split over two reads".
            pending += chunk;
            cards += TakeCardLines(pending);
        }
        EXPECT_EQ(cards, c.cards) << c.name;
        EXPECT_EQ(pending, c.left) << c.name;
    }
}

}  // namespace
