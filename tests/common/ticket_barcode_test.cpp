/*
 * Tests the two-way conversion between 12-character ticket numbers and 9-character bar codes, and
 * the builders that produce ticket numbers. The cases show each of the first three digit pairs
 * becoming one character (12, 09, 10 give L, I, J) while the last six characters are copied. Every
 * conversion returns a ConvertedText whose ok() result, text and error are checked together; a
 * failed conversion leaves the text empty.
 */
#include "common/ticket_barcode.h"
#include "common/ticket_number.h"

#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

namespace {

struct Pair {
    const char* ticketNo;
    const char* barcode;
};

TEST(TicketBarcode, ConvertsBothWays) {
    // The pairs 00 to 31 are all encodable, so these cases cover both ends of that range and a
    // trip part that holds a letter.
    const Pair cases[] = {
        {"120910010105", "LIJ010105"}, {"000000000000", "@@@000000"}, {"272829999999", "+-/999999"},
        {"303126123456", "%$Z123456"}, {"010203040506", "ABC040506"}, {"120910A10007", "LIJA10007"},
    };
    for (const Pair& c : cases) {
        const ConvertedText code = BarcodeFromTicketNo(QString::fromLatin1(c.ticketNo));
        ASSERT_TRUE(code.ok()) << c.ticketNo << ": " << code.error.toStdString();
        EXPECT_EQ(code.text, QString::fromLatin1(c.barcode));
        const ConvertedText back = TicketNoFromBarcode(code.text);
        ASSERT_TRUE(back.ok()) << c.barcode << ": " << back.error.toStdString();
        EXPECT_EQ(back.text, QString::fromLatin1(c.ticketNo));
    }
}

TEST(TicketBarcode, RefusesWhatCannotBeEncoded) {
    // A pair of 32 in each of the three positions, eleven or thirteen characters, a letter, a
    // blank, an empty number and full-width digits are all refused.
    for (const char* bad : {"320910010105", "123210010105", "120932010105", "12091001010", "1209100101055",
                            "12091001010a", "", "12 910010105", "１２0910010105"}) {
        const ConvertedText code = BarcodeFromTicketNo(QString::fromUtf8(bad));
        EXPECT_FALSE(code.ok()) << bad;
        EXPECT_TRUE(code.text.isEmpty()) << bad;
        EXPECT_FALSE(code.error.isEmpty()) << bad;
    }
}

TEST(TicketBarcode, RefusesBarcodeTextsThatAreNotTicketNumbers) {
    // Refused: eight or ten characters, characters outside the code table, a trailing or inner
    // blank, and a digit where a code character must be.
    for (const char* bad :
         {"LIJ01010", "LIJ0101050", "", "LIJ01#105", "LIJ01a10 ", "L[J010105", "1IJ010105", "LI 010105"}) {
        const ConvertedText number = TicketNoFromBarcode(QString::fromLatin1(bad));
        EXPECT_FALSE(number.ok()) << bad;
        EXPECT_TRUE(number.text.isEmpty()) << bad;
    }
}

TEST(TicketBarcode, AcceptsLowerCaseFromAScanner) {
    EXPECT_EQ(TicketNoFromBarcode(QStringLiteral("lij010105")).text, u"120910010105");
    EXPECT_EQ(TicketNoFromBarcode(QStringLiteral("lija10007")).text, u"120910A10007");
}

}  // namespace

namespace {

TEST(TicketNumber, SeatAndNoSeatTripsAndTheBarcodeOfTheSame) {
    const QDate soldOn(2026, 12, 9);
    const QDate travel(2026, 12, 10);
    // A seat number is built from the sale month and day, the travel day, the four-character trip
    // and a two-digit seat, so trip 0101, seat 5 gives 120910010105.
    EXPECT_EQ(SeatTicketNumber(soldOn, travel, u"0101", 5), u"120910010105");
    EXPECT_EQ(BarcodeFromTicketNo(SeatTicketNumber(soldOn, travel, u"0101", 5)).text, u"LIJ010105");
    EXPECT_EQ(NoSeatTicketNumber(soldOn, travel, u"A100", 7), u"120910A10007");
    // A no-seat number keeps only the first two trip characters and pads the serial to four
    // digits, so A100 with 7 gives A10007 and AB00 with 1234 gives AB1234.
    EXPECT_EQ(NoSeatTicketNumber(QDate(2027, 1, 31), QDate(2027, 2, 1), u"AB00", 1234), u"013101AB1234");
    EXPECT_TRUE(IsNoSeatTrip(u"A100"));
    EXPECT_TRUE(IsNoSeatTrip(u"Z900"));
    EXPECT_FALSE(IsNoSeatTrip(u"0101"));
    EXPECT_FALSE(IsNoSeatTrip(u""));
}

}  // namespace
