/*
 * Checks the pure sale rules one by one with no server: the travel date, the seat menu, the sale
 * mode for a host name, the limiting of ticket counts, change and subtotal, seat captions and a
 * shift's next paper serial. Each table pairs an input with its expected value and prints the
 * input when a case fails.
 */
#include <gtest/gtest.h>

#include "sale/sale_transaction.h"
#include "sale/seat_map.h"
#include "sale/seat_menu.h"
#include "sale/seller_shift.h"
#include "sale/ticket_counts.h"
#include "sale/travel_date.h"
#include "tests/support/qt_print.h"

namespace {

TEST(ChooseTravelDate, StaysBetweenTodayAndTheLastDayOfAdvanceSale) {
    const QDate today(2008, 5, 7);
    struct Case {
        QDate chosen;
        int daysAhead;
        QDate travel;
        const char* saleKind;
    };
    // Today is 7 May with 14 days of advance sale. A later date is clamped to 21 May, an earlier
    // one to today, and with zero days ahead even tomorrow falls back to today; only today is
    // marked 当天.
    const Case cases[] = {
        {QDate(2008, 5, 7), 14, QDate(2008, 5, 7), "(当天)"},
        {QDate(2008, 5, 8), 14, QDate(2008, 5, 8), "(预售)"},
        {QDate(2008, 5, 30), 14, QDate(2008, 5, 21), "(预售)"},
        {QDate(2008, 5, 1), 14, QDate(2008, 5, 7), "(当天)"},
        {QDate(2008, 5, 8), 0, QDate(2008, 5, 7), "(当天)"},
    };
    for (const Case& c : cases) {
        const TravelDate travel = ChooseTravelDate(c.chosen, today, c.daysAhead);
        EXPECT_EQ(travel.date, c.travel) << c.chosen.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(travel.saleKind, QString::fromUtf8(c.saleKind));
        EXPECT_EQ(travel.isToday, travel.date == today);
    }
    // The calendar label gives the lunar day and the weekday of the travel date.
    EXPECT_EQ(ChooseTravelDate(QDate(2004, 1, 22), QDate(2004, 1, 22), 14).calendarLabel, u"正月初一 星期四");
}

TEST(SeatMenuFor, EntriesFollowTheSeatTheTripTheShiftAndTheRole) {
    using S = SeatState;
    struct Case {
        SeatMenuContext context;
        SeatMenuEntries entries;  // sell, hold, sellHold, refund, remove, information
    };
    // A free seat with the first flag clear gets nothing, and a held seat loses sellHold when the
    // third flag is clear. A sold seat gets remove only when the last flag is set and gets nothing
    // when the second flag is clear.
    const Case cases[] = {
        {{S::Free, true, true, true, false}, {true, true, false, false, false, false}},
        {{S::Free, false, true, true, true}, {false, false, false, false, false, false}},
        {{S::Held, true, true, true, false}, {false, false, true, true, true, true}},
        {{S::Held, true, true, false, false}, {false, false, false, true, true, true}},
        {{S::Held, false, false, true, false}, {false, false, false, false, false, false}},
        {{S::Sold, true, true, true, false}, {false, false, false, true, false, true}},
        {{S::Sold, false, true, true, true}, {false, false, false, true, true, true}},
        {{S::Sold, true, false, true, true}, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        // The row index identifies a failing case, since a context has no printable form.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        EXPECT_EQ(SeatMenuFor(c.context), c.entries);
    }
}

TEST(SaleModeForHost, AHostWithADotSellsRemotely) {
    EXPECT_EQ(SaleModeForHost(QStringLiteral("127.0.0.1")), SaleMode::Remote);
    EXPECT_EQ(SaleModeForHost(QStringLiteral("tickets.example.org")), SaleMode::Remote);
    EXPECT_EQ(SaleModeForHost(QStringLiteral("SERVER1")), SaleMode::Local);
}

TEST(LimitTicketCounts, TheHalfCountGivesWayWithinTheBusAndTheMap) {
    struct Case {
        TicketCounts asked;
        int seats;
        TicketCounts limited;
    };
    // Full tickets are capped at the seat count first and the half count takes what is left: 40+10
    // on 45 seats becomes 40+5, and 50+10 becomes 45+0. Negative counts become zero. 50+20 on 70
    // seats still loses 10 half tickets, so a bound other than the seat count also applies.
    const Case cases[] = {
        {{2, 1}, 45, {2, 1}},   {{40, 10}, 45, {40, 5}},  {{50, 10}, 45, {45, 0}}, {{0, 50}, 45, {0, 45}},
        {{-1, -2}, 45, {0, 0}}, {{50, 20}, 70, {50, 10}}, {{1, 0}, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LimitTicketCounts(c.asked, c.seats), c.limited)
            << c.asked.full << "+" << c.asked.half << " on " << c.seats;
    }
}

TEST(ChangeDueText, WhatIsLeftOfTheMoneyReceivedWithTwoDecimals) {
    EXPECT_EQ(ChangeDueText(Money(), Money::fromYuan(80)), u"应找回:0.00元");
    EXPECT_EQ(ChangeDueText(Money::fromYuan(100), Money::fromYuan(80)), u"应找回:20.00元");
    // Units are ten-thousandths of a yuan, so 525000 is 52.50, and 50 received leaves -2.50, shown
    // with its sign. The subtotal of 2×25 plus 1×12.5 is 62.5, which is 625000 units.
    EXPECT_EQ(ChangeDueText(Money::fromYuan(50), Money::fromUnits(525000)), u"应找回:-2.50元");
    EXPECT_EQ(Subtotal({2, 1}, {Money::fromYuan(25), Money::fromUnits(125000)}), Money::fromUnits(625000));
}

TEST(SeatCaption, TheSeatNumberAndWhatHoldsIt) {
    EXPECT_EQ(SeatCaption(5, SeatState::Free, QStringLiteral("广州")), u"05[      ]");
    EXPECT_EQ(SeatCaption(12, SeatState::Sold, QStringLiteral("广州")), u"12[广州]");
    EXPECT_EQ(SeatCaption(3, SeatState::Held, QStringLiteral("预留")), u"03[预留]");
}

// Every ticket and every voided form uses one form of the roll. A roll change records where the first
// roll ended (the number after its last form used) and where the second one starts.
TEST(SellerShift, TheNextSerialCountsTicketsAndVoidsAcrossARollChange) {
    SellerShift shift;
    shift.number = QStringLiteral("7");
    shift.firstRollStart = 100001;
    EXPECT_EQ(shift.nextSerial(), 100001);
    shift.unsettledTickets = 4;
    shift.voidTickets = 1;
    EXPECT_EQ(shift.nextSerial(), 100006);
    // 100001 plus 4 tickets plus 1 void is 100006, the value set as firstRollEnd. The first roll
    // is therefore used up, and the serial moves on to the second roll's start.
    shift.firstRollEnd = 100006;
    shift.secondRollStart = 300001;
    EXPECT_EQ(shift.nextSerial(), 300001);
}

}  // namespace
