// What a desk that hangs inside a locked group costs the others: four desks sell tickets under
// their seat locks for a fixed time, once alone and once while a fifth desk holds a lock with a
// write in it and then sends nothing. On SQLite that write holds the file's write lock until the
// server rolls the idle group back (ticketd's --lock-idle, 5 s). Prints sales per second of both
// runs and their ratio.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDeadlineTimer>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/support/bench_main.h"
#include "bench/support/desk.h"
#include "tests/support/server_fixture.h"

namespace {

constexpr int kSellingDesks = 4;
constexpr int kRunMilliseconds = 15000;
constexpr int kSeatsPerTrip = 60;

QString insertTicket(int desk, qint64 serial) {
    const QDate travelDate = QDate(2008, 5, 7).addDays(serial / kSeatsPerTrip);
    return QStringLiteral(
               "insert into 已售车票 (票号,原票号,车次,乘车日期,座位号,票价,标志,售票员,已结账) "
               "values('%1','%1','%2','%3','%4',25.5,'全票','1001',0)")
        .arg(QStringLiteral("%1%2").arg(desk, 2, 10, QLatin1Char('0')).arg(serial, 10, 10, QLatin1Char('0')))
        .arg(8000 + desk)
        .arg(travelDate.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(static_cast<int>(serial % kSeatsPerTrip) + 1, 2, 10, QLatin1Char('0'));
}

struct Tally {
    std::atomic<qint64> sold = 0;
    std::atomic<qint64> failed = 0;
};

// One desk selling on its own trip until the time is up: lock, insert, unlock.
void sellUntil(const ServerFixture& server, int desk, const QDeadlineTimer& end, Tally& tally) {
    bench::Desk client;
    if (!client.connectTo(server.host(), server.port()) || !client.logIn()) {
        ++tally.failed;
        return;
    }
    const QString key = QStringLiteral("08-05-07%1").arg(8000 + desk);
    for (qint64 serial = 0; !end.hasExpired(); ++serial) {
        const wire::Reply granted = client.call(QStringLiteral("lock"), {0, key});
        if (!granted.ok || !granted.result.toBool()) {
            ++tally.failed;
            continue;
        }
        const bool inserted = client.call(QStringLiteral("ExeSql1"), {insertTicket(desk, serial)}).ok;
        const bool committed = client.call(QStringLiteral("unlock"), {0, key}).ok;
        if (inserted && committed)
            ++tally.sold;
        else
            ++tally.failed;
    }
}

void sell(benchmark::State& state, bool withHungDesk) {
    ServerFixture server;
    if (!server.started()) {
        state.SkipWithError("ticketd did not start");
        return;
    }
    bench::Desk hung;
    for (auto _ : state) {
        if (withHungDesk) {
            const QString key = QStringLiteral("08-05-079999");
            if (!hung.connectTo(server.host(), server.port()) || !hung.logIn() ||
                !hung.call(QStringLiteral("lock"), {0, key}).result.toBool() ||
                !hung.call(QStringLiteral("ExeSql1"), {insertTicket(99, 0)}).ok) {
                state.SkipWithError("the hung desk could not take its lock");
                return;
            }
        }
        Tally tally;
        const QDeadlineTimer end(kRunMilliseconds);
        std::vector<std::thread> desks;
        for (int desk = 0; desk < kSellingDesks; ++desk)
            desks.emplace_back([&, desk] { sellUntil(server, desk, end, tally); });
        for (std::thread& desk : desks)
            desk.join();
        const double seconds = kRunMilliseconds / 1000.0;
        state.counters["sales_per_s"] = static_cast<double>(tally.sold) / seconds;
        state.counters["failed"] = static_cast<double>(tally.failed);
    }
}

void FourDesksSelling(benchmark::State& state) {
    sell(state, false);
}

void FourDesksSellingBesideAHungDesk(benchmark::State& state) {
    sell(state, true);
}

BENCHMARK(FourDesksSelling)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(FourDesksSellingBesideAHungDesk)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RunLog& log) {
        const auto* alone = log.find("FourDesksSelling/iterations:1");
        const auto* beside = log.find("FourDesksSellingBesideAHungDesk/iterations:1");
        if (!alone || !beside)
            return;
        const double aloneRate = alone->counters.at("sales_per_s");
        const double besideRate = beside->counters.at("sales_per_s");
        std::printf("sales per second: %.1f alone, %.1f beside a hung desk (%.0f%% of alone)\n", aloneRate,
                    besideRate, aloneRate > 0 ? 100.0 * besideRate / aloneRate : 0.0);
    });
}
