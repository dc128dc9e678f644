// Sale-like locked groups (lock the trip, insert the ticket, count the seat, unlock) through a real
// ticketd from several desks at once, on SQLite and on PostgreSQL; prints PostgreSQL's groups per
// second over SQLite's. PostgreSQL runs where TICKETD_TEST_PG names a cluster (make test starts
// one; scripts/pg-test-cluster starts one by hand).

#include <benchmark/benchmark.h>

#include <QDate>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "bench/support/bench_main.h"
#include "bench/support/desk.h"
#include "tests/support/server_fixture.h"

namespace {

// Runs sale-like locked groups through a real ticketd from kDesks threads at once, once per
// engine, and compares their rates. Each thread is one logged-in desk on a trip of its own and,
// per iteration, locks the trip, inserts a ticket, counts the seat in desklist and unlocks. The
// engine's server is started once by whichever thread comes first and shared by all threads. The
// groups-per-second counter of each run then feeds printRatio.
constexpr int kSeatsPerTrip = 60;
constexpr int kDesks = 4;

// Each desk sells on a trip of its own, so the desks contend for the database, not for a lock.
QString tripOf(int desk) {
    // Desk 3 gives trip "8003": the desk is padded to two digits after "80".
    return QStringLiteral("80%1").arg(desk, 2, 10, QLatin1Char('0'));
}

QString insertTicket(int desk, qint64 serial) {
    // A trip's 60 seats fill one day, then sales move on: serial 61 travels on 2008-05-08 in seat
    // 02.
    const QDate travelDate = QDate(2008, 5, 7).addDays(serial / kSeatsPerTrip);
    // The ticket number is the desk's digit followed by the serial padded to ten digits, so desk
    // 2's serial 61 is "20000000061" and desks never share a number.
    return QStringLiteral(
               "insert into 已售车票 (票号,原票号,车次,乘车日期,座位号,票价,标志,售票员,已结账) "
               "values('%1','%1','%2','%3','%4',25.5,'全票','1001',0)")
        .arg(QStringLiteral("%1%2").arg(desk).arg(serial, 10, 10, QLatin1Char('0')), tripOf(desk),
             travelDate.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(static_cast<int>(serial % kSeatsPerTrip) + 1, 2, 10, QLatin1Char('0'));
}

struct Station {
    std::unique_ptr<ServerFixture> server;
    QString failure;
};

Station& stationOn(ServerFixture::Engine engine) {
    // Benchmark threads arrive here together, so the mutex makes sure only one server is made per
    // engine. A failed start keeps its server and failure, so later callers skip and do not retry.
    static std::mutex mutex;
    static std::map<ServerFixture::Engine, Station> stations;
    std::lock_guard guard(mutex);
    Station& station = stations[engine];
    if (!station.server) {
        station.server = std::make_unique<ServerFixture>(ServerFixture::Options{false, {}, engine});
        if (!station.server->started())
            station.failure = station.server->failure();
    }
    return station;
}

void LockedSaleGroups(benchmark::State& state, ServerFixture::Engine engine) {
    Station& station = stationOn(engine);
    if (!station.failure.isEmpty()) {
        state.SkipWithError(station.failure.toUtf8().constData());
        return;
    }
    // Threads are numbered 0 to kDesks-1, which picks the desk's trip and its serial counter.
    const int desk = state.thread_index();
    bench::Desk client;
    if (!client.connectTo(station.server->host(), station.server->port()) || !client.logIn()) {
        state.SkipWithError("cannot log in");
        return;
    }
    const QString key = QStringLiteral("08-05-07") + tripOf(desk);
    const QString count =
        QStringLiteral("update desklist set ssum=ssum+1 where date0+ccno='08-05-07%1'").arg(tripOf(desk));
    client.call(QStringLiteral("CheckDacc"), {QStringLiteral("08-05-07"), tripOf(desk)});
    // Static, so serials keep rising across repeated runs on the same station and a ticket number
    // is never inserted twice.
    static std::atomic<qint64> serials[kDesks];
    for (auto _ : state) {
        const bool granted = client.call(QStringLiteral("lock"), {0, key}).result.toBool();
        const bool inserted =
            client.call(QStringLiteral("ExeSql1"), {insertTicket(desk, ++serials[desk])}).ok;
        const bool counted = client.call(QStringLiteral("ExeSql1"), {count}).ok;
        const bool committed = client.call(QStringLiteral("unlock"), {0, key}).ok;
        if (!granted || !inserted || !counted || !committed) {
            state.SkipWithError("locked group failed");
            break;
        }
    }
    // One item per group, so items_per_second is groups per second.
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(LockedSaleGroups, Sqlite, ServerFixture::Engine::Sqlite)
    ->Threads(kDesks)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(LockedSaleGroups, Postgres, ServerFixture::Engine::Postgres)
    ->Threads(kDesks)
    ->UseRealTime()
    ->MinTime(2.0);

// PostgreSQL's groups per second over SQLite's.
void printRatio(const bench::RunLog& log) {
    // A rate left at zero means that engine's run did not report one, and no ratio is printed.
    double sqlite = 0;
    double postgres = 0;
    for (const auto& [name, run] : log.runs()) {
        const auto rate = run.counters.find("items_per_second");
        if (rate == run.counters.end())
            continue;
        if (name.find("/Sqlite") != std::string::npos)
            sqlite = rate->second;
        if (name.find("/Postgres") != std::string::npos)
            postgres = rate->second;
    }
    if (sqlite > 0 && postgres > 0)
        std::printf("locked sale groups, %d desks: PostgreSQL / SQLite = %.2fx (%.0f vs %.0f groups/s)\n",
                    kDesks, postgres / sqlite, postgres, sqlite);
    else
        std::printf("locked sale groups: no ratio (PostgreSQL needs TICKETD_TEST_PG)\n");
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, printRatio);
}
