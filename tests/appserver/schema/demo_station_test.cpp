/*
 * Loads the demo station into a fresh SQLite database, after the full schema, and checks that its
 * data hangs together. The timetable must point at real routes, buses and bays, and every stop on
 * a route must be priced in all six classes. Sellers must find trips, seat counters and an open
 * shift ready. DemoStatements takes the day the data is made for, so the departures and seat
 * counters ahead depend on it; one test walks that across a whole week. The demo operators are
 * checked for unique codes, passwords and rights.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "appserver/schema/catalogue.h"
#include "common/open_stop_rule.h"
#include "common/sql.h"
#include "tests/support/qt_print.h"
#include "tests/support/station_database.h"

namespace {

// A Wednesday, so the Monday-Wednesday-Friday trip runs in this fixture.
const QDate kToday(2008, 5, 7);

class DemoStation : public ::testing::Test {
  protected:
    // Schema first, then the demo rows, which need the tables and their defaults in place.
    void SetUp() override {
        ASSERT_EQ(db.runAll(schema::SqliteCreateStatements()), "");
        ASSERT_EQ(db.runAll(schema::DemoStatements(kToday)), "");
    }

    StationDatabase db = StationDatabase::emptySqlite();
};

TEST_F(DemoStation, TimetableRefersOnlyToExistingRoutesBusesAndBays) {
    EXPECT_EQ(db.value("select count(*) from 站台客车"), "20");
    EXPECT_EQ(db.rows("select 车次 from 站台客车 where 行车线路 not in (select 线路编号 from 行车线路表) "
                      "or 线路名称 not in (select 线路名称 from 行车线路表) "
                      "or 进站客车 not in (select 客车编号 from 客车) "
                      "or 默认客车 not in (select 客车编号 from 客车) "
                      "or 停靠站台 not in (select 站台卡位 from 站台)"),
              QStringList{});
}

TEST_F(DemoStation, EveryStopOfEveryRouteHasFaresInAllSixClasses) {
    const QStringList routes = db.rows("select 沿途停靠站 from 行车线路表");
    ASSERT_EQ(routes.size(), 3);
    QSet<QString> stopsOnRoutes;
    for (const QString& route : routes) {
        // 沿途停靠站 separates stops with a backslash. The set drops stops shared by several routes.
        for (const QString& stop : route.split(u'\\'))
            stopsOnRoutes.insert(stop);
    }
    const QStringList priced = db.rows(
        "select 站点名称 from 票价表 where 一类价>0 and 二类价>0 and 三类价>0 and 四类价>0 "
        "and 五类价>0 and 六类价>0");
    // Equality holds both ways: no route stop lacks a full fare row, and no fully priced stop is
    // off every route.
    EXPECT_EQ(stopsOnRoutes, QSet<QString>(priced.begin(), priced.end()));
    EXPECT_EQ(priced.size(), 10);
}

// The sale desk lists the trips of the day that stop at the chosen destination and paints the seat
// map from the day's counter; both must be there for a seller to sell at once.
TEST_F(DemoStation, SellerFindsTodaysTripsToAStopWithTheirSeatCounters) {
    // instr matches 广州 anywhere in the route's stop list; only open trips count.
    const QStringList trips = db.rows(
        "select A.车次,B.座位数 from 站台客车 A ,客车 B,行车线路表 C where (A.行车线路=C.线路编号) "
        "and (A.进站客车=B.客车编号) and (A.状态='开') and (instr(C.沿途停靠站,'广州')>0) order by "
        "A.发车时间");
    EXPECT_EQ(trips.size(), 8);
    // Only counts are compared: today's unchecked departures match the open trips in number.
    EXPECT_EQ(db.value("select count(*) from 发车表 where 检票='否'"),
              db.value("select count(*) from 站台客车 where 状态='开'"));
    // Every departure needs an empty counter for today, with DATE0 in yy-MM-dd form and SSUM 0.
    EXPECT_EQ(db.rows("select 车次 from 发车表 where 车次 not in "
                      "(select CCNO from DeskList where DATE0='08-05-07' and SSUM=0)"),
              QStringList{});
    // Counters reach six days ahead (08-05-13) and stop before the seventh (08-05-14).
    EXPECT_NE(db.value("select count(*) from DeskList where DATE0='08-05-13'"), "0");
    EXPECT_EQ(db.value("select count(*) from DeskList where DATE0='08-05-14'"), "0");
}

// A seller without an open shift may only hold seats; the demo sellers can sell at once, each from
// a roll of their own.
TEST_F(DemoStation, EverySellerHasOneOpenShift) {
    // Each row comes back joined with '|'; 已结 0 marks the shift as still open.
    EXPECT_EQ(db.rows("select 当班人,起始票号1,已结 from 现金管理 order by 当班人"),
              (QStringList{"1001|100001|0", "1002|200001|0"}));
}

TEST_F(DemoStation, StationRecordAndParametersArePresent) {
    EXPECT_EQ(db.value("select 部门名称 from 部门信息"), "青禾汽车站");
    EXPECT_EQ(db.rows("select 可预售天数,半票率,小数位,停止售票,手工检票密码,保管费小票标题 from 系统参数表"),
              QStringList{"14|50|1|3|59317286|行李物品保管中心"});
}

// Today's departures and the seat counters ahead follow each trip's open/stop rule, on every day
// of the week: a Monday-Wednesday-Friday trip is not in Saturday's table.
TEST(DemoTimetable, FollowsTheOpenStopRulesOnEveryWeekday) {
    // 2008-05-05 to 2008-05-11 runs Monday to Sunday, and each day gets a fresh database.
    for (QDate day(2008, 5, 5); day <= QDate(2008, 5, 11); day = day.addDays(1)) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        StationDatabase db = StationDatabase::emptySqlite();
        ASSERT_EQ(db.runAll(schema::SqliteCreateStatements()), "");
        ASSERT_EQ(db.runAll(schema::DemoStatements(day)), "");
        // QDate numbers Monday as 1, so 1, 3 and 5 are Monday, Wednesday and Friday.
        const bool mondayWednesdayFriday = QList<int>{1, 3, 5}.contains(day.dayOfWeek());
        EXPECT_EQ(db.value("select count(*) from 发车表 where 车次='1106'"),
                  mondayWednesdayFriday ? "1" : "0");
        EXPECT_EQ(db.rows("select 车次 from 发车表 order by 车次"),
                  db.rows("select 车次 from 站台客车 where 状态='开' order by 车次"));
        // Each row packs trip, rule and status with '|', split back into parts 0, 1 and 2.
        for (const QString& trip : db.rows("select 车次||'|'||开停条件||'|'||状态 from 站台客车")) {
            const QStringList parts = trip.split(u'|');
            for (int ahead = 1; ahead <= 6; ++ahead) {
                const QDate travel = day.addDays(ahead);
                // TripRunsOnDate decides from the rule and status, seen from the build day,
                // whether the trip runs on the travel day. There must be exactly one counter when
                // it does and none when it does not.
                const bool runs = TripRunsOnDate(parts.at(1), parts.at(2), day, travel);
                const QString counters = db.value(
                    QStringLiteral("select count(*) from DeskList where CCNO=") + sqlText(parts.at(0)) +
                    QStringLiteral(" and DATE0=") + sqlText(travel.toString(QStringLiteral("yy-MM-dd"))));
                EXPECT_EQ(counters, runs ? "1" : "0")
                    << trip.toStdString() << " on " << ahead << " days ahead";
            }
        }
    }
}

TEST(DemoOperators, OneAdministratorAndRightsForEveryOtherOperator) {
    StationDatabase db = StationDatabase::emptySqlite();
    ASSERT_EQ(db.runAll(schema::SqliteCreateStatements()), "");
    ASSERT_EQ(db.runAll(schema::DemoStatements(kToday)), "");
    QSet<QString> codes;
    int administrators = 0;
    for (const schema::DemoOperator& demoOperator : schema::DemoOperators()) {
        SCOPED_TRACE(demoOperator.code.toStdString());
        EXPECT_FALSE(codes.contains(demoOperator.code));
        codes.insert(demoOperator.code);
        EXPECT_FALSE(demoOperator.password.isEmpty());
        const QString rights = db.value(QStringLiteral("select count(*) from 操作权限 where 操作员代号=") +
                                        sqlText(demoOperator.code));
        // Only the 系统管理员 role is let off the rights check, and exactly one operator may hold it.
        if (demoOperator.role == "系统管理员") {
            ++administrators;
        } else {
            EXPECT_NE(rights, "0") << "an operator without rights can open no module";
        }
    }
    EXPECT_EQ(administrators, 1);
}

}  // namespace
