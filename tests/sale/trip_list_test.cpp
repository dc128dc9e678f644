/*
 * Tests how the sale desk lists trips, against the sample station database of the SaleStation
 * fixture. RouteSellsTo decides from a backslash-separated route and a midway-sale flag whether a
 * stop can be sold to. TripList loads from the server the trips of one day that sell to a stop
 * under a filter, dropping trips past their sale cut-off. It applies each trip's open/stop rule on
 * later days, computes seats left, and keeps the rows in a local file. The last test goes through
 * a desk, which returns a count and a dated message when no trip is left.
 */
#include "sale/trip_list.h"

#include <gtest/gtest.h>

#include "common/format_stamp.h"
#include "common/sql.h"
#include "tests/sale/sale_station.h"
#include "tests/support/qt_print.h"

namespace {

TEST(RouteSellsTo, TheTerminusAlwaysAMidwayStopOnlyWhenTheTripSellsMidway) {
    // Stops are separated by backslashes; the last one is the terminus, 广州.
    const QString route = QStringLiteral("连江\\源潭\\花都\\广州");
    struct Case {
        const char* stop;
        const char* midway;
        bool sells;
    };
    // An empty or unknown stop never sells, even when midway sales are allowed.
    const Case cases[] = {
        {"广州", "不售", true},  {"花都", "不售", false}, {"花都", "可售", true},
        {"深圳", "可售", false}, {"", "可售", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteSellsTo(route, QString::fromUtf8(c.stop), QString::fromUtf8(c.midway)), c.sells)
            << c.stop << " " << c.midway;
    }
    // The stop's first mention decides.
    EXPECT_FALSE(RouteSellsTo(u"花都\\广州\\花都", u"花都", u"不售"));
}

class TripListTest : public SaleStation {
  protected:
    // Lists the trips of the given date for the stop as seen at the given time today, returning
    // trip codes in row order; the default 5:00 lists every trip in the cases below.
    QStringList listed(const QString& stop, TripFilter filter, QDate date, QTime time = QTime(5, 0)) {
        TripList list(programFolder() + QStringLiteral("/trips"));
        list.load(admin->server, {date, stop, filter, QDateTime(today(), time), parameters.saleStopMinutes});
        QStringList trips;
        for (int row = 0; row < list.rows().recordCount(); ++row)
            trips.append(TripListEntry::fromRow(list.rows().rowAt(row)).trip);
        return trips;
    }
    // The first day after today (within a week) that falls on the weekday (1 Monday … 7 Sunday).
    QDate nextWeekday(int weekday) const {
        QDate day = today().addDays(1);
        // Starts from tomorrow, so asking for today's weekday gives the same day next week.
        while (day.dayOfWeek() != weekday)
            day = day.addDays(1);
        return day;
    }
};

TEST_F(TripListTest, ListsTheTripsOfTheDayThatSellToTheStop) {
    struct Case {
        const char* stop;
        TripFilter filter;
        QTime now;
        QStringList trips;
    };
    const Case cases[] = {
        {"广州",
         TripFilter::All,
         QTime(5, 0),
         {"1101", "1102", "1103", "1104", "1105", "1106", "1107", "1108"}},
        {"广州", TripFilter::Express, QTime(5, 0), {"1102", "1104", "1107"}},
        {"广州", TripFilter::Ordinary, QTime(5, 0), {"1101", "1103", "1105", "1106", "1108"}},
        // Midway stops: the express trips sell to their terminus only.
        {"花都", TripFilter::All, QTime(5, 0), {"1101", "1103", "1105", "1106", "1108"}},
        // 1105 leaves at 12:00 and stopped selling at 11:57.
        {"广州", TripFilter::All, QTime(12, 0), {"1106", "1107", "1108"}},
        // 1306 does not run today.
        {"南雄", TripFilter::All, QTime(5, 0), {"1301", "1302", "1303", "1304", "1305"}},
    };
    for (const Case& c : cases) {
        QStringList trips = c.trips;
        // Whether 1106 runs today depends on today's weekday, so it is removed from the expected
        // list on days the fixture says it does not run.
        if (!trip1106RunsToday())
            trips.removeAll(QStringLiteral("1106"));
        EXPECT_EQ(listed(QString::fromUtf8(c.stop), c.filter, today(), c.now), trips)
            << c.stop << " " << TripFilterText(c.filter).toStdString() << " at "
            << c.now.toString().toStdString();
    }
    // Opening midway sales on the express trip 1102 makes it sell to 花都 as well.
    run(QStringLiteral("update 站台客车 set 中途='可售' where 车次='1102'"));
    EXPECT_EQ(listed(QStringLiteral("花都"), TripFilter::Express, today()), QStringList{"1102"});
}

// Later days follow each trip's open/stop rule: 1106 runs on Monday, Wednesday and Friday, 1306
// never sells ahead.
TEST_F(TripListTest, LaterDaysFollowTheOpenStopRule) {
    EXPECT_TRUE(listed(QStringLiteral("广州"), TripFilter::All, nextWeekday(1)).contains(u"1106"));
    EXPECT_FALSE(listed(QStringLiteral("广州"), TripFilter::All, nextWeekday(2)).contains(u"1106"));
    // Opening 1306 adds it to today's 南雄 list, giving six trips.
    run(QStringLiteral("update 站台客车 set 状态='开' where 车次='1306'"));
    EXPECT_EQ(listed(QStringLiteral("南雄"), TripFilter::All, today()).size(), 6);
    // 1304 runs every other day, starting today.
    EXPECT_EQ(listed(QStringLiteral("南雄"), TripFilter::All, today().addDays(1)),
              (QStringList{"1301", "1302", "1303", "1305"}));
}

// Today's bus counts today, the default bus on later days; seats left start at the first seat on
// sale and go down with the day counter.
TEST_F(TripListTest, SeatsLeftComeFromTheBusTheFirstSeatAndTheDayCounter) {
    // One change per trip: 1101 gets a different bus for today, 1102 starts selling at seat 5, and
    // today's day counter of 1103 is set to 5.
    run(QStringLiteral("update 站台客车 set 进站客车='23115' where 车次='1101'"));
    run(QStringLiteral("update 站台客车 set 起始座号=5 where 车次='1102'"));
    run(QStringLiteral("update DeskList set SSUM=5 where CCNO='1103' and DATE0=") +
        sqlText(FormatStamp(stamp::ShortDate, today().startOfDay())));
    TripList list(programFolder() + QStringLiteral("/trips"));
    const auto seats = [&](QDate date) {
        list.load(admin->server, {date, QStringLiteral("广州"), TripFilter::All, clock.moment, 3});
        QStringList found;
        for (int row = 0; row < 3; ++row) {
            const TripListEntry entry = TripListEntry::fromRow(list.rows().rowAt(row));
            found.append(QStringLiteral("%1 %2/%3").arg(entry.trip).arg(entry.seatsLeft).arg(entry.seats));
        }
        return found;
    };
    // Worked from the expected values: 1101 has 35 seats on today's bus but 45 on its default bus
    // tomorrow. 1102 has 45 seats, and selling from seat 5 leaves 41. 1103's counter takes 35 down
    // to 30 today only.
    EXPECT_EQ(seats(today()), (QStringList{"1101 35/35", "1102 41/45", "1103 30/35"}));
    EXPECT_EQ(seats(today().addDays(1)), (QStringList{"1101 45/45", "1102 41/45", "1103 35/35"}));

    // Loading also writes the rows to the list's file; they read back equal, and clear leaves that
    // file with no rows.
    const std::optional<wire::DataSet> saved = LoadLocalTable(list.filePath(), TripList::layout());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rows, list.rows().toDataSet().rows);
    list.clear();
    EXPECT_TRUE(LoadLocalTable(list.filePath(), TripList::layout())->rows.isEmpty());
}

TEST_F(TripListTest, ADeskWithoutTripsToTheStopSaysSo) {
    auto desk = openDesk();
    desk->chooseTravelDate(today());
    const TripListing listing =
        desk->listTrips(QStringLiteral("20"), QStringLiteral("广州"), TripFilter::All);
    // Eight trips sell to 广州 today, or seven on days 1106 does not run.
    EXPECT_EQ(listing.count, trip1106RunsToday() ? 8 : 7);
    EXPECT_TRUE(listing.message.isEmpty());
    // At 20:00 every trip has stopped selling, so the desk returns a count of 0 and a message
    // naming the date.
    clock.moment.setTime(QTime(20, 0));
    const TripListing late = desk->listTrips(QStringLiteral("20"), QStringLiteral("广州"), TripFilter::All);
    EXPECT_EQ(late.count, 0);
    EXPECT_EQ(late.message, FormatStamp(stamp::Date, today().startOfDay()) +
                                QStringLiteral(" 已没有到“广州”的车了！看一下其它日期吧。"));
    // After the empty listing, trip set-up puts the focus on the date field.
    EXPECT_EQ(desk->setUpTrip().focus, TripSetUp::Focus::Date);
}

}  // namespace
