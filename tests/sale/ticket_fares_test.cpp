/*
 * Checks the fare arithmetic of the sale module. ComputeTicketFares takes a full fare and
 * FareRules (a percent, a decimals rule and a float percent) and derives the half fare, rounded up
 * to the step the rule allows. The float is then applied to both fares, which are rounded up to
 * whole yuan. FullFareOf and GuidePriceOf pick one column of a per-class fare table by the trip's
 * class text.
 */
#include <gtest/gtest.h>

#include "sale/ticket_fares.h"

namespace {

// Dereferences the parse result without a check, so every literal passed here must be a valid
// amount.
Money yuan(const char* text) {
    return *Money::parse(QString::fromUtf8(text));
}

TEST(ComputeTicketFares, HalfFaresRoundUpToTheStationsStepAndTheFloatMovesBothToWholeYuan) {
    struct Case {
        const char* full;
        int percent;
        int decimals;
        int floatPercent;
        const char* expectedFull;
        const char* expectedHalf;
    };
    // Worked case: with 1 decimal, 23 at 60% is 13.8, rounded up to the next half yuan, 14. With 0
    // decimals, 25 at 50% is 12.5, rounded up to 13.
    const Case cases[] = {
        {"25", 50, 1, 0, "25", "12.5"},   {"27", 50, 1, 0, "27", "13.5"},
        {"25", 50, 0, 0, "25", "13"},     {"24.5", 50, 1, 0, "24.5", "12.5"},  // 12.25 -> 12.5
        {"25.5", 50, 1, 0, "25.5", "13"},                                      // 12.75 -> 13
        {"24.5", 50, 0, 0, "24.5", "13"}, {"26", 50, 0, 0, "26", "13"},
        {"25", 60, 1, 0, "25", "15"},     {"23", 60, 1, 0, "23", "14"},  // 13.8 -> 14
        {"22", 60, 1, 0, "22", "13.5"},                                  // 13.2 -> 13.5
        {"25", 50, 1, 10, "28", "14"},                                   // 27.5 and 13.75 rounded up
        {"30", 50, 1, -10, "27", "14"},  // 13.5 floated is 13.5, an exact half rounds up
        {"0", 50, 1, 0, "0", "0"},        {"25", 50, 7, 0, "25", "13"},  // only 1 allows halves
    };
    for (const Case& c : cases) {
        const TicketFares fares =
            ComputeTicketFares(yuan(c.full), FareRules{c.percent, c.decimals, c.floatPercent});
        EXPECT_EQ(fares, (TicketFares{yuan(c.expectedFull), yuan(c.expectedHalf)}))
            << c.full << " at " << c.percent << "% decimals " << c.decimals << " float " << c.floatPercent
            << ": " << fares.full.toText().toStdString() << "/" << fares.half.toText().toStdString();
    }
}

TEST(FullFareOf, TheTripsClassPicksTheColumnAndAnythingElseTheFirst) {
    ClassFares fares;
    for (FareClass fareClass : kFareClasses)
        fares[fareClass] = Money::fromYuan(10 + static_cast<int>(fareClass));
    EXPECT_EQ(FullFareOf(fares, u"三类价"), Money::fromYuan(12));
    EXPECT_EQ(FullFareOf(fares, u"六类价"), Money::fromYuan(15));
    EXPECT_EQ(FullFareOf(fares, u"一类价"), Money::fromYuan(10));
    EXPECT_EQ(FullFareOf(fares, u"特价"), Money::fromYuan(10));
    EXPECT_EQ(GuidePriceOf(fares, u"三类价"), Money::fromYuan(15));
    // With the sixth-class column cleared to an empty Money, GuidePriceOf falls back to the trip's
    // own class fare, 12.
    fares[FareClass::Sixth] = Money();
    EXPECT_EQ(GuidePriceOf(fares, u"三类价"), Money::fromYuan(12));
}

}  // namespace
