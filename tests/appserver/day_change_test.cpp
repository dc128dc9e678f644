/*
 * Checks the day change that turns a demo station's timetable from one day to the next. The
 * fixture's server is stopped, its stored last day change is dated yesterday by a direct write to
 * its database, and the server program is run with --day-change on that same database before the
 * server is restarted. station() snapshots the trip table and the departure table into maps keyed
 * by trip code, so that whole snapshots can be compared or looked up per trip. The expected state
 * of each trip comes from TripRunsOnDate applied to yesterday's rule and state, so the tests
 * follow the shared rule rather than a table of their own.
 */
#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>

#include <map>

#include "common/open_stop_rule.h"
#include "common/sql.h"
#include "tests/appserver/station_test.h"
#include "tests/support/qt_print.h"

namespace {

// Upper bound for the day-change command to finish; when it is exceeded the wait fails and the
// exit checks then judge a process that may still be running.
constexpr int kCommandTimeoutMs = 30000;

// One row of 站台客车, its fields in the column order of the select in station(); the defaulted ==
// lets a Station be compared whole.
struct TripToday {
    QString state;
    QString rule;
    qint64 extraMinutes = 0;
    QString busOfTheDay;
    QString defaultBus;
    bool operator==(const TripToday&) const = default;
};

// One row of 发车表: its check state and the number of tickets sold.
struct DepartureRow {
    QString checkState;
    qint64 sold = 0;
    bool operator==(const DepartureRow&) const = default;
};

// Maps keyed by trip code, so comparing two snapshots does not depend on the order the query
// returned its rows.
struct Station {
    std::map<QString, TripToday> trips;
    std::map<QString, DepartureRow> departures;
    bool operator==(const Station&) const = default;
};

class DayChangeTest : public StationTest {
  protected:
    // The demo option gives a station already filled with the trips the tests name, such as 1101,
    // 1305 and 1102.
    DayChangeTest() : StationTest(ServerFixture::Options{.demo = true}) {}

    static QDate today() { return QDate::currentDate(); }
    static QDate yesterday() { return today().addDays(-1); }

    void execute(const QString& statement) {
        auto admin = desk();
        // An ASSERT inside a void helper returns only from this helper, so the test goes on after
        // a missing desk.
        ASSERT_TRUE(admin);
        EXPECT_GE(admin->execute(statement), 0) << statement.toStdString();
    }

    // On a missing desk or a failed query this returns the empty or partly filled snapshot, with a
    // failure recorded when a query failed.
    Station station() {
        Station seen;
        auto admin = desk();
        if (!admin)
            return seen;
        const auto trips = admin->query(
            QStringLiteral("select 车次,状态,开停条件,加售分钟,进站客车,默认客车 from 站台客车"));
        const auto departures = admin->query(QStringLiteral("select 车次,检票,售出 from 发车表"));
        if (!trips || !departures) {
            ADD_FAILURE() << "cannot read the timetable";
            return seen;
        }
        for (const auto& row : trips->rows) {
            // The indexes follow the select's column order; changing the select means changing
            // these and the field order of TripToday.
            seen.trips[row.at(0).toString()] = {row.at(1).toString(), row.at(2).toString(),
                                                row.at(3).toLongLong(), row.at(4).toString(),
                                                row.at(5).toString()};
        }
        for (const auto& row : departures->rows)
            seen.departures[row.at(0).toString()] = {row.at(1).toString(), row.at(2).toLongLong()};
        return seen;
    }

    // Written straight into the stopped server's database file.
    void setLastDayChange(const QDate& day) {
        // Expecting exactly one updated row relies on the day-change table holding a single row.
        EXPECT_EQ(executeDirectly(QStringLiteral("UPDATE ticketd_day_change SET day = ") +
                                  sqlText(day.toString(Qt::ISODate))),
                  1);
    }

    // Runs `ticketd --day-change` on the stopped server's database; what it printed.
    QString runDayChangeCommand() {
        QProcess command;
        command.setProgram(serverProgram());
        // The same backend as the fixture's server: --pg with its connection string on PostgreSQL,
        // otherwise --db with the database file.
        command.setArguments({server.onPostgres() ? QStringLiteral("--pg") : QStringLiteral("--db"),
                              server.onPostgres() ? server.postgresConninfo() : server.databasePath(),
                              QStringLiteral("--day-change"), QStringLiteral("--quiet")});
        command.start();
        EXPECT_TRUE(command.waitForFinished(kCommandTimeoutMs));
        EXPECT_EQ(command.exitStatus(), QProcess::NormalExit);
        // Standard error is shown only when the exit code is not zero.
        EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
        return QString::fromUtf8(command.readAllStandardOutput());
    }

    // Yesterday's work on the demo station: a trip stopped and one opened by hand, extra minutes
    // and another bus of the day, a departed trip and one still being checked.
    void spendYesterday() {
        // 1101 is stopped with 10 extra minutes and no bus of the day; after the change it must be
        // open again with 0 extra minutes and its default bus.
        execute(QStringLiteral("update 站台客车 set 状态=") + sqlText(u"停") +
                QStringLiteral(", 加售分钟=10, 进站客车='' where 车次=") + sqlText(u"1101"));
        execute(QStringLiteral("update 站台客车 set 开停条件=") + sqlText(u"E") +
                QStringLiteral(" where 车次=") + sqlText(u"1305"));
        execute(QStringLiteral("update 站台客车 set 进站客车=") + sqlText(u"none") +
                QStringLiteral(" where 车次=") + sqlText(u"1202"));
        // 1102 departed with 5 sold; the change must bring it back unchecked with nothing sold.
        execute(QStringLiteral("update 发车表 set 检票=") + sqlText(u"开出") +
                QStringLiteral(", 售出=5 where 车次=") + sqlText(u"1102"));
        execute(QStringLiteral("update 发车表 set 检票=") + sqlText(u"是") +
                QStringLiteral(", 售出=3 where 车次=") + sqlText(u"1103"));
    }

    // Stops the server, dates its last day change yesterday and runs the command.
    QString changeDayFromYesterday() {
        // The server is stopped first so that the direct write and the command work on a database
        // no running server is using; the restart lets station() read the result.
        server.stop();
        setLastDayChange(yesterday());
        const QString printed = runDayChangeCommand();
        EXPECT_TRUE(server.restart()) << server.failure().toStdString();
        return printed;
    }
};

TEST_F(DayChangeTest, TurnsTheTimetableFromYesterdayByTheRules) {
    spendYesterday();
    const Station before = station();
    EXPECT_TRUE(changeDayFromYesterday().contains(QStringLiteral("turned")));
    const Station after = station();

    ASSERT_EQ(after.trips.size(), before.trips.size());
    for (const auto& [code, trip] : after.trips) {
        const TripToday& yesterdays = before.trips.at(code);
        // Yesterday's rule and state, not today's, decide whether the trip runs on the new day.
        const bool runs = TripRunsOnDate(yesterdays.rule, yesterdays.state, yesterday(), today());
        EXPECT_EQ(trip.state, runs ? QStringLiteral("开") : QStringLiteral("停")) << code.toStdString();
        EXPECT_EQ(trip.extraMinutes, 0) << code.toStdString();
        EXPECT_EQ(trip.busOfTheDay, trip.defaultBus) << code.toStdString();
        EXPECT_EQ(trip.rule, yesterdays.rule) << code.toStdString();
        // Today's departures are exactly the trips that run today, none checked or sold yet.
        const auto departure = after.departures.find(code);
        // When the trip does not run the iterator is end, so the comparison below is reached only
        // when it runs.
        ASSERT_EQ(departure != after.departures.end(), runs) << code.toStdString();
        if (runs) {
            EXPECT_EQ(departure->second, (DepartureRow{QStringLiteral("否"), 0})) << code.toStdString();
        }
    }

    // Qt numbers days from 1 for Monday to 7 for Sunday, so 1, 3 and 5 are Monday, Wednesday and
    // Friday.
    const bool weekdayOfC135 = QList<int>{1, 3, 5}.contains(today().dayOfWeek());
    struct Case {
        const char* trip;
        QString stateYesterday;
        QString stateToday;
    };
    const Case cases[] = {
        {"1101", QStringLiteral("停"), QStringLiteral("开")},  // A: runs every day
        {"1304", QStringLiteral("开"), QStringLiteral("停")},  // B: ran yesterday, so not today
        {"1306", QStringLiteral("停"), QStringLiteral("停")},  // E: stays stopped
        {"1305", QStringLiteral("开"), QStringLiteral("停")},  // E since yesterday: stops
        // C1,3,5: the demo made yesterday's state by the rule for the day it was made.
        {"1106", weekdayOfC135 ? QStringLiteral("开") : QStringLiteral("停"),
         weekdayOfC135 ? QStringLiteral("开") : QStringLiteral("停")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(before.trips.at(QString::fromLatin1(c.trip)).state, c.stateYesterday) << c.trip;
        EXPECT_EQ(after.trips.at(QString::fromLatin1(c.trip)).state, c.stateToday) << c.trip;
    }
    EXPECT_EQ(after.departures.at(QStringLiteral("1102")), (DepartureRow{QStringLiteral("否"), 0}));
}

// The first run turns the day; edits made after it must survive a second run that finds the day
// already turned.
TEST_F(DayChangeTest, SecondRunOnTheSameDayChangesNothing) {
    spendYesterday();
    changeDayFromYesterday();
    // Today's own work, which a second run must leave alone.
    execute(QStringLiteral("update 站台客车 set 状态=") + sqlText(u"停") +
            QStringLiteral(", 加售分钟=15, 进站客车='' where 车次=") + sqlText(u"1201"));
    execute(QStringLiteral("update 发车表 set 检票=") + sqlText(u"开出") +
            QStringLiteral(", 售出=7 where 车次=") + sqlText(u"1301"));
    const Station before = station();

    server.stop();
    // No backdating here, so the stored day is already today and the command reports that nothing
    // was needed.
    EXPECT_TRUE(runDayChangeCommand().contains(QStringLiteral("already done")));
    ASSERT_TRUE(server.restart()) << server.failure().toStdString();
    EXPECT_EQ(station(), before);
}

// A freshly made demo station already counts today as its last day change.
TEST_F(DayChangeTest, NewStationNeedsNoChangeOnItsFirstDay) {
    const Station before = station();
    server.stop();
    EXPECT_TRUE(runDayChangeCommand().contains(QStringLiteral("already done")));
    ASSERT_TRUE(server.restart()) << server.failure().toStdString();
    EXPECT_EQ(station(), before);
}

// A running server turns the timetable at its first request of a new day; the login is that request.
TEST_F(DayChangeTest, FirstRequestOfANewDayTurnsTheTimetable) {
    spendYesterday();
    server.stop();
    setLastDayChange(yesterday());
    // The server comes up with yesterday's date stored; the login inside station() is its first
    // request and turns the timetable before the snapshot is read.
    ASSERT_TRUE(server.restart()) << server.failure().toStdString();
    const Station after = station();
    EXPECT_EQ(after.trips.at(QStringLiteral("1101")).state, QStringLiteral("开"));
    EXPECT_EQ(after.trips.at(QStringLiteral("1101")).extraMinutes, 0);
    EXPECT_EQ(after.departures.at(QStringLiteral("1102")), (DepartureRow{QStringLiteral("否"), 0}));
    // 1305 got rule E yesterday, so it does not run today and has no departure.
    EXPECT_FALSE(after.departures.contains(QStringLiteral("1305")));
}

}  // namespace
