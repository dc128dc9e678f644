/*
 * Tests how choosing a trip on a desk loads its seat map, sale state and fares from the station
 * tables. Each test edits rows with run(), opens a desk, calls chooseTrip and checks the returned
 * TripSetUp along with the desk's seat map, trip list or fares. TripSetUp gives the focus, whether
 * the trip is sellable, and a message. The seat map is a snapshot: rows written by another desk
 * after the trip is chosen appear only after reloadSeatMap.
 */
#include "sale/seat_map.h"

#include <gtest/gtest.h>

#include "common/format_stamp.h"
#include "common/sql.h"
#include "tests/sale/sale_station.h"
#include "tests/support/qt_print.h"

namespace {

// Adds nothing to SaleStation, which supplies run, openDesk, chooseTrip and today.
class TripSetUpTest : public SaleStation {};

// Seats below the first seat on sale are kept back; sold and held rows show their stop; a refund
// frees its seat; labels beyond the bus's seats are not shown.
TEST_F(TripSetUpTest, TheSeatMapShowsTheTripsLiveRowsFromTheFirstSeatOnSale) {
    // With the first seat on sale set to 5, seats 1 to 4 show as held [预留].
    run(QStringLiteral("update 站台客车 set 起始座号=5 where 车次='1101'"));
    const QString date = sqlText(FormatStamp(stamp::Date, today().startOfDay()));
    // Three rows on today's 1101: a full ticket on 06, a hold to 花都 on 07, and a refund on 08 with
    // quantity -1 and price -32.
    run(QStringLiteral("insert into 已售车票 (票号,车次,乘车日期,座位号,到站,数量,票价,标志,售票员) values"
                       "('000000000006','1101',%1,'06','广州',1,32,'全票','1002'),"
                       "('000000000007','1101',%1,'07','花都',1,0,'留位','1002'),"
                       "('000000000008','1101',%1,'08','广州',-1,-32,'退票','1002')")
            .arg(date));
    auto desk = openDesk();
    const TripSetUp setUp = chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101"));
    EXPECT_EQ(setUp.focus, TripSetUp::Focus::FullCount);
    EXPECT_TRUE(setUp.sellable);
    EXPECT_EQ(desk->tripList().current()->seatsLeft, 41);

    const SeatMap& seats = desk->seatMap();
    struct Expected {
        int seat;
        SeatState state;
        const char* caption;
        bool visible;
    };
    const Expected expected[] = {
        {1, SeatState::Held, "01[预留]", true},    {4, SeatState::Held, "04[预留]", true},
        {5, SeatState::Free, "05[      ]", true},  {6, SeatState::Sold, "06[广州]", true},
        {7, SeatState::Held, "07[花都]", true},    {8, SeatState::Free, "08[      ]", true},
        {45, SeatState::Free, "45[      ]", true}, {46, SeatState::Free, "46[      ]", false},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(seats.state(e.seat), e.state) << e.seat;
        EXPECT_EQ(seats.label(e.seat).caption, QString::fromUtf8(e.caption));
        EXPECT_EQ(seats.label(e.seat).visible, e.visible) << e.seat;
    }
    // Only the sold row and the held row count as trip rows; the refund row does not.
    EXPECT_EQ(seats.tripRowCount(), 2);

    // Another desk sells; a reload shows it.
    run(QStringLiteral("insert into 已售车票 (票号,车次,乘车日期,座位号,到站,数量,票价,标志,售票员) values"
                       "('000000000009','1101',%1,'09','源潭',1,18,'全票','1002')")
            .arg(date));
    // The seat map still shows seat 9 free until reloadSeatMap reads the new row.
    EXPECT_EQ(seats.state(9), SeatState::Free);
    desk->reloadSeatMap();
    EXPECT_EQ(seats.label(9).caption, u"09[源潭]");
}

TEST_F(TripSetUpTest, ATripThatDepartedOrStoppedTodayIsNotSold) {
    const std::pair<const char*, const char*> cases[] = {
        {"开出", "本车次今日已结算开出!"}, {"停", "本车次今日停开!"}, {"是", ""}};
    auto desk = openDesk();
    // Departed and stopped states give their message, leave the trip unsellable and put focus on
    // the trip. '是' gives no message and focus on the full count. A sale with an empty request
    // must refuse exactly when the trip is unsellable.
    for (const auto& [state, message] : cases) {
        run(QStringLiteral("update 发车表 set 检票=%1 where 车次='1103'")
                .arg(sqlText(QString::fromUtf8(state))));
        const TripSetUp setUp = chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1103"));
        EXPECT_EQ(setUp.message, QString::fromUtf8(message)) << state;
        EXPECT_EQ(setUp.sellable, setUp.message.isEmpty()) << state;
        EXPECT_EQ(setUp.focus,
                  setUp.message.isEmpty() ? TripSetUp::Focus::FullCount : TripSetUp::Focus::Trip);
        EXPECT_EQ(desk->sellByCount(SaleRequest{}).message.isEmpty(), setUp.sellable) << state;
    }
    // The day's departure table says nothing about later days.
    run(QStringLiteral("update 发车表 set 检票='开出' where 车次='1103'"));
    // The same departed state does not block tomorrow's date.
    EXPECT_TRUE(
        chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1103"), today().addDays(1)).sellable);
}

// The destination's festival row for the travel date replaces its ordinary fares; the trip's class
// picks the fare, the sixth class is the guide price unless it is 0.
TEST_F(TripSetUpTest, FaresComeFromTheTripsClassAndTheFestivalRowOfTheDate) {
    const QDate festival = today().addDays(1);
    run(QStringLiteral(
            "insert into 票价表节日 (调价日期,站点编号,站点名称,一类价,二类价,三类价,四类价,五类价,六类价) "
            "values(%1,'20','广州',45,40,30,30,30,0)")
            .arg(sqlText(FormatStamp(stamp::DateDigits, festival.startOfDay()))));
    struct Case {
        const char* trip;
        QDate date;
        const char* full;
        const char* half;
        const char* guide;
    };
    const Case cases[] = {
        {"1101", today(), "32", "16", "48"},      // 二类价
        {"1102", today(), "38.5", "19.5", "48"},  // 一类价, the half raised to the next half yuan
        {"1101", festival, "40", "20", "40"},
        {"1102", festival, "45", "22.5", "45"},
    };
    auto desk = openDesk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trip);
        // 1101 takes the second-class fare and 1102 the first-class fare. The half fare is raised
        // to the next half yuan, e.g. 38.5 / 2 = 19.25 becomes 19.5. On the festival date the
        // sixth class is 0, so the guide price equals the full fare: 40 and 45.
        ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QString::fromUtf8(c.trip), c.date).sellable);
        EXPECT_EQ(desk->fares()->full.toText(), QString::fromUtf8(c.full));
        EXPECT_EQ(desk->fares()->half.toText(), QString::fromUtf8(c.half));
        EXPECT_EQ(desk->fares()->guide.toText(), QString::fromUtf8(c.guide));
    }
    // With the last case's fares, 2 × 45 + 22.5 = 112.5. That makes fromUnits(5000) half a yuan.
    EXPECT_EQ(desk->subtotal({2, 1}), Money::fromYuan(112) + Money::fromUnits(5000));
    // The total is capped at 45 with full tickets taken first. 50 full fills it with no half; 40
    // full leaves room for 5 half.
    EXPECT_EQ(desk->limitCounts({50, 10}), (TicketCounts{45, 0}));
    EXPECT_EQ(desk->limitCounts({40, 10}), (TicketCounts{40, 5}));
}

}  // namespace
