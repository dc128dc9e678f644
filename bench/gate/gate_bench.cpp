// One scan at the gate through ticketd (BoardingCheck::check: the trip's seat lock, the ticket's
// lookup, its guarded update, the trip's count, the unlock) on a station with a million tickets of
// today and the coming days and five million of past days, and on a station of 500 tickets.
// Each scan checks another of today's tickets; after it the same ticket's row is selected through
// the same ticketd by the seat's key (travel date, trip and seat, as the sale desk finds a seat's
// live row through its index) as the reference, and a past day's ticket is scanned too (the gate
// looks it up again without the date, to tell the passenger). Reports the median and the 99th
// percentile of each, the scan against the select, and the large station against the small one;
// prints how the engine runs each statement of a scan on the large station. Runs on SQLite, and
// on PostgreSQL where TICKETD_TEST_PG names a cluster. The stations' databases are made once and
// kept in the temporary folder (SQLite) or on the cluster (PostgreSQL): the first run takes
// a minute or two to make the large one.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/gate/ticket_history.h"
#include "bench/support/bench_main.h"
#include "bench/support/latencies.h"
#include "common/first_start_parameters.h"
#include "common/format_stamp.h"
#include "common/sql.h"
#include "gate/boarding_check.h"
#include "server_access/schema_names.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/statement_recorder.h"
#include "tests/support/station_database.h"

namespace {

using bench::TicketHistory;
using Engine = ServerFixture::Engine;

const TicketHistory kSmall{"500", 1, 6, 4, 1};
const TicketHistory kLarge{"6M", 8, 2500, 400, 250};
// Today's trips being checked; a run checks every seat of them.
constexpr int kCheckedTrips = 6;
constexpr int kScans = kCheckedTrips * bench::kSeatsSold;
// Past tickets scanned come from the days before today up to this many back: a number comes
// round again after a year.
constexpr int kPastDaysScanned = 300;
constexpr int kRepetitions = 3;

std::string engineName(Engine engine) {
    return engine == Engine::Postgres ? "Postgres" : "Sqlite";
}

// A ticketd on a station's kept database, with a gate logged in as its administrator.
struct Station {
    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<LoggedInDesk> desk;
    FixedClock clock;
    std::unique_ptr<BoardingCheck> gate;
    QString database;  // the SQLite file or the PostgreSQL conninfo
    QString failure;
};

// Puts today's first trips into checking with every ticket unchecked, as a run needs them; the
// day change of a fresh ticketd has emptied the departure table.
void arrange(AppServer& server) {
    QStringList statements;
    for (int trip = 1; trip <= kCheckedTrips; ++trip) {
        const QString code = sqlText(bench::TripCode(trip));
        statements << QStringLiteral("delete from 发车表 where 车次=") + code
                   << QStringLiteral(
                          "insert into 发车表 (车次,线路名称,发车时间,检票,承运客车,座位数,售出,已检) "
                          "values(") +
                          code + QStringLiteral(",'广州班','08:00','是','B0001',") +
                          sqlInt(bench::kSeatsSold) + u',' + sqlInt(bench::kSeatsSold) + QStringLiteral(",0)")
                   << QStringLiteral(
                          "update 已售车票 set 开出='否', 检票员='未知', 检票时间='未检' where 乘车日期=") +
                          sqlText(bench::GateToday().toString(Qt::ISODate)) + QStringLiteral(" and 车次=") +
                          code;
    }
    server.executeGroup(statements);
}

// A sold seat: its ticket's number, and the key the sale desk finds the seat's live row by.
struct SoldSeat {
    QDate travel;
    int trip;
    int seat;

    QString number() const { return bench::TicketNumber(travel, trip, seat); }
    QString key() const { return travel.toString(Qt::ISODate) + bench::TripCode(trip) + ZeroPad(seat, 2); }
};

// The n-th of today's seats that a run checks, and a past day's seat on one of the same trips.
SoldSeat todaysSeat(int n) {
    return {bench::GateToday(), n / bench::kSeatsSold + 1, n % bench::kSeatsSold + 1};
}
SoldSeat pastSeat(int n, const TicketHistory& history) {
    const int daysBack = 1 + n % std::min(history.pastDays, kPastDaysScanned);
    return {bench::GateToday().addDays(-daysBack),
            1 + n / bench::kSeatsSold % std::min(history.pastTrips, kCheckedTrips),
            n % bench::kSeatsSold + 1};
}

std::map<Engine, QStringList>& plans() {
    static std::map<Engine, QStringList> byEngine;
    return byEngine;
}

// How the engine runs each statement of a check and of a past ticket's scan on the station.
QStringList plansOf(Station& station, Engine engine) {
    StatementRecorder recorder(station.desk->server);
    BoardingCheck gate(recorder, station.clock, ServerFixture::kAdminCode, first_start::kLockMode);
    gate.loadTrips();
    recorder.statements.clear();
    gate.check(todaysSeat(0).number());
    gate.check(pastSeat(0, kLarge).number());
    StationDatabase db = engine == Engine::Postgres ? StationDatabase::postgresDatabase(station.database)
                                                    : StationDatabase::sqliteFile(station.database);
    QStringList lines;
    for (const QString& statement : recorder.statements) {
        lines << statement;
        for (const QString& step : db.plan(statement))
            lines << QStringLiteral("    ") + step;
    }
    return lines;
}

Station& stationOf(Engine engine, const TicketHistory& history) {
    static std::map<std::pair<Engine, std::string>, Station> stations;
    Station& station = stations[{engine, history.name}];
    if (station.server || !station.failure.isEmpty())
        return station;
    station.database = bench::KeptHistoryDatabase(engine, history, station.failure);
    if (station.database.isEmpty())
        return station;
    ServerFixture::Options options{.engine = engine};
    if (engine == Engine::Postgres)
        options.sharedPostgres = station.database;
    else
        options.sqliteFile = station.database;
    station.server = std::make_unique<ServerFixture>(options);
    if (!station.server->started()) {
        station.failure = station.server->failure();
        return station;
    }
    try {
        station.desk = std::make_unique<LoggedInDesk>(*station.server, ServerFixture::kAdminCode,
                                                      ServerFixture::kAdminPassword);
        station.clock.moment = QDateTime(bench::GateToday(), QTime(7, 30));
        arrange(station.desk->server);
        if (&history == &kLarge)
            plans()[engine] = plansOf(station, engine);
        station.gate = std::make_unique<BoardingCheck>(station.desk->server, station.clock,
                                                       ServerFixture::kAdminCode, first_start::kLockMode);
        station.gate->loadTrips();
    } catch (const std::exception& error) {
        station.failure = QString::fromUtf8(error.what());
    }
    return station;
}

double millisecondsOf(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

void ScanAtTheGate(benchmark::State& state, Engine engine, const TicketHistory& history) {
    Station& station = stationOf(engine, history);
    if (!station.failure.isEmpty()) {
        state.SkipWithError(station.failure.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        arrange(station.desk->server);
        bench::Latencies scans;
        bench::Latencies selects;
        bench::Latencies pastScans;
        QElapsedTimer timer;
        for (int n = 0; n < kScans; ++n) {
            const SoldSeat seat = todaysSeat(n);
            const QString number = seat.number();
            timer.start();
            const CheckResult checked = station.gate->check(number);
            scans.milliseconds.push_back(millisecondsOf(timer));
            timer.start();
            const wire::DataSet row = station.desk->server.open(
                provider::Query, QStringLiteral("select * from 已售车票 where 乘车日期+车次+座位号=") +
                                     sqlText(seat.key()) + QStringLiteral(" and 标志<>'退票'"));
            selects.milliseconds.push_back(millisecondsOf(timer));
            timer.start();
            const CheckResult past = station.gate->check(pastSeat(n, history).number());
            pastScans.milliseconds.push_back(millisecondsOf(timer));
            if (!checked.passed() || row.rows.size() != 1 ||
                past.outcome != CheckResult::Outcome::WrongDate) {
                state.SkipWithError(QStringLiteral("ticket %1: %2 %3, %4 rows, past: %5")
                                        .arg(number, checked.resultLine, checked.message)
                                        .arg(row.rows.size())
                                        .arg(past.message)
                                        .toUtf8()
                                        .constData());
                return;
            }
        }
        state.counters["scan_median_ms"] = scans.percentile(0.5);
        state.counters["scan_p99_ms"] = scans.percentile(0.99);
        state.counters["select_median_ms"] = selects.percentile(0.5);
        state.counters["select_p99_ms"] = selects.percentile(0.99);
        state.counters["past_median_ms"] = pastScans.percentile(0.5);
        state.counters["past_p99_ms"] = pastScans.percentile(0.99);
    }
}

void repeated(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(ScanAtTheGate, Sqlite_500, Engine::Sqlite, kSmall)->Apply(repeated);
BENCHMARK_CAPTURE(ScanAtTheGate, Sqlite_6M, Engine::Sqlite, kLarge)->Apply(repeated);
BENCHMARK_CAPTURE(ScanAtTheGate, Postgres_500, Engine::Postgres, kSmall)->Apply(repeated);
BENCHMARK_CAPTURE(ScanAtTheGate, Postgres_6M, Engine::Postgres, kLarge)->Apply(repeated);

double counter(const bench::RunLog& log, const std::string& name, const char* which) {
    return log.medianCounter("ScanAtTheGate/" + name, kRepetitions, which);
}

void printFigures(const bench::RunLog& log) {
    for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
        const std::string small = engineName(engine) + "_" + kSmall.name;
        const std::string large = engineName(engine) + "_" + kLarge.name;
        if (counter(log, small, "scan_median_ms") <= 0 || counter(log, large, "scan_median_ms") <= 0) {
            std::printf("%s: not run\n", engineName(engine).c_str());
            continue;
        }
        std::printf("%s, one call through ticketd in ms, median / p99 (median of %d runs of %d scans):\n",
                    engineName(engine).c_str(), kRepetitions, kScans);
        for (const auto& [name, history] : {std::pair{small, kSmall}, std::pair{large, kLarge}}) {
            const double scan = counter(log, name, "scan_median_ms");
            const double select = counter(log, name, "select_median_ms");
            std::printf(
                "  %8lld tickets: scan %.2f / %.2f, select of the row %.2f / %.2f, past day's ticket %.2f / "
                "%.2f; scan / select %.2fx (p99 %.2fx)\n",
                static_cast<long long>(history.rows()), scan, counter(log, name, "scan_p99_ms"), select,
                counter(log, name, "select_p99_ms"), counter(log, name, "past_median_ms"),
                counter(log, name, "past_p99_ms"), scan / select,
                counter(log, name, "scan_p99_ms") / counter(log, name, "select_p99_ms"));
        }
        std::printf("  %s / %s tickets:", kLarge.name, kSmall.name);
        for (const char* which :
             {"scan_median_ms", "scan_p99_ms", "select_median_ms", "past_median_ms", "past_p99_ms"}) {
            std::printf(" %s %.2fx", which, counter(log, large, which) / counter(log, small, which));
        }
        std::printf("\n  how the engine runs a scan's statements on %lld tickets:\n",
                    static_cast<long long>(kLarge.rows()));
        for (const QString& line : plans()[engine])
            std::printf("    %s\n", line.toUtf8().constData());
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, printFigures);
}
