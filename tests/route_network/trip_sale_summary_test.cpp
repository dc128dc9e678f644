/*
 * Checks ReadTripSaleSummary, which counts one trip's tickets on one travel date on the server and
 * renders the counts as a single line. It also checks TripTicketsFromQuery, whose statement
 * selects the trip's tickets for a date. Before each test, the fixture logs the administrator into
 * a started server and inserts tickets across two dates and two trips, so filtering by date and
 * trip has something to exclude.
 */
#include "route_network/trip_sale_summary.h"

#include <gtest/gtest.h>

#include "server_access/schema_names.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"

namespace {

// Tickets of trip 0800 on 2008-05-07: sold, checked, gone, a refund, a hold; and tickets of
// another day and another trip.
class TripTickets : public ::testing::Test {
  protected:
    void SetUp() override {
        // A server that did not start ends the test here, before any login is tried.
        ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
        desk =
            std::make_unique<LoggedInDesk>(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
        desk->server.execute(
            QStringLiteral("insert into 已售车票 (票号,车次,乘车日期,座位号,数量,票价,标志,开出) values"
                           "('050707080001','0800','2008-05-07','01',1,25,'全票','否'),"
                           "('050707080002','0800','2008-05-07','02',1,12.5,'半票','已检'),"
                           "('050707080003','0800','2008-05-07','03',1,25,'全票','是'),"
                           "('050700080004','0800','2008-05-07','04',-1,-25,'退票','否'),"
                           "('050707080005','0800','2008-05-07','05',1,0,'留位','否'),"
                           "('050708080001','0800','2008-05-08','01',1,25,'全票','否'),"
                           "('050707090001','0900','2008-05-07','01',1,25,'全票','已检')"));
    }

    // The fixture is declared before desk, so desk is destroyed first, while the server it logged
    // into still exists.
    ServerFixture fixture;
    std::unique_ptr<LoggedInDesk> desk;
};

TEST_F(TripTickets, SummaryCountsSoldCheckingAndSent) {
    const TripSaleSummary summary = ReadTripSaleSummary(desk->server, QDate(2008, 5, 7), u"0800");
    EXPECT_EQ(summary.sold, 3);
    // Of the 2008-05-07 tickets, one is marked 已检 and one is marked 开出 '是'; the 未检 figure in the
    // line, 1, equals 3 − 1 − 1 here.
    EXPECT_EQ(summary.checking, 1);
    EXPECT_EQ(summary.sent, 1);
    EXPECT_EQ(summary.line(), u"共售出：3    正在检：1    未检：1    已发送：1");

    // A date with no tickets gives zero for every count in the line.
    const TripSaleSummary none = ReadTripSaleSummary(desk->server, QDate(2008, 5, 9), u"0800");
    EXPECT_EQ(none.line(), u"共售出：0    正在检：0    未检：0    已发送：0");

    // Only one ticket of trip 0800 is dated 2008-05-08, so the query must filter by date as well
    // as by trip.
    EXPECT_EQ(
        desk->server.open(provider::Query, TripTicketsFromQuery(QDate(2008, 5, 8), u"0800")).rows.size(), 1);
}

}  // namespace
