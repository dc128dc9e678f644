// Tickets per second of the sale desk's sale through ticketd, in remote mode (one SaleDesk call)
// and in local mode (the seat lock and the desk's single statements), with one desk and with
// sixteen, against the same rows written in-process on the same engine: a write transaction that
// reads the trip's seats, inserts the tickets from the desk's row template and moves the day
// counter. Also the median and the 99th percentile of one sale. Each desk sells on a trip of its
// own, so the desks contend for the server and the database, not for one seat lock. Runs on
// SQLite, and on PostgreSQL where TICKETD_TEST_PG names a cluster.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "appserver/engine/postgres/postgres_engine.h"
#include "appserver/engine/sqlite/sqlite_engine.h"
#include "appserver/ticket_template.h"
#include "bench/support/bench_main.h"
#include "bench/support/desk.h"
#include "common/format_stamp.h"
#include "common/money.h"
#include "common/sql.h"
#include "common/ticket_number.h"
#include "tests/support/server_fixture.h"

namespace {

constexpr int kSeats = 60;
constexpr int kTicketsPerSale = 2;
constexpr int kSalesPerTripAndDay = kSeats / kTicketsPerSale;
constexpr int kSalesOfOneDesk = 300;
constexpr int kSalesOfEachOfSixteen = 40;
const QString kSeller = ServerFixture::kAdminCode;
const QString kStop = QStringLiteral("广州");
const Money kFare = Money::fromYuan(25);
const Money kHalfFare = Money::fromUnits(125000);
constexpr int kInProcessTrip = 99;  // the in-process writer's own trip

// The trip a desk sells on, and the date and seats of its n-th sale: a trip fills, then the next
// day is sold. Each run of a benchmark starts on days of its own.
struct Sale {
    QString trip;
    QDate travel;
    int firstSeat = 1;
    bool firstOfDay = false;

    Sale(int desk, int firstDay, int number)
        : trip(QStringLiteral("80%1").arg(desk, 2, 10, QLatin1Char('0'))),
          travel(QDate(2040, 1, 1).addDays(firstDay + number / kSalesPerTripAndDay)),
          firstSeat(number % kSalesPerTripAndDay * kTicketsPerSale + 1),
          firstOfDay(firstSeat == 1) {}

    QString date() const { return FormatStamp(stamp::Date, travel.startOfDay()); }
    QString lockDate() const { return FormatStamp(stamp::ShortDate, travel.startOfDay()); }
    QString lockKey() const { return lockDate() + trip; }
    QString prefix() const { return TicketNumberPrefix(QDate::currentDate(), travel); }
    QString number(int seat) const { return SeatTicketNumber(prefix(), trip, seat); }
};

// The sale desk's row insert, with the values of one ticket or (all placeholders) as the template.
QString rowInsert(const Sale& sale, const QString& number, const QString& seat, const QString& fare,
                  const QString& flag, const QString& serial) {
    return QStringLiteral(
               "insert into 已售车票 "
               "(票号,车次,行车方向,乘车日期,乘车时间,座位号,到站,数量,票价,售票员,售出时间,"
               "检票员,检票时间,停靠卡位,类型,车型,标志,已结账,原票号,PID,开出,结算号,流水号,保险额) "
               "values(%1,%2,'广州班',%3,'06:30',%4,%5,1,%6,%7,'2040-01-01 08:00.00','未知','未检',"
               "'01号卡位','专线','豪华空调大巴',%8,0,%1,'0','否',1,%9,0)")
        .arg(number, sqlText(sale.trip), sqlText(sale.date()), seat, sqlText(kStop), fare, sqlText(kSeller),
             flag, serial);
}

QString rowTemplate(const Sale& sale) {
    return rowInsert(sale, QStringLiteral("'PH_NO'"), QStringLiteral("'ZW_H'"), QStringLiteral("PJ_JE"),
                     QStringLiteral("'BZ_S'"), QStringLiteral("LS_H"));
}

bool found(bench::Desk& desk, const QString& query) {
    const wire::Reply reply = desk.call(QStringLiteral("Open"), {QStringLiteral("QueryPV"), query});
    return reply.ok && !reply.result.toMap().value(QStringLiteral("rows")).toArray().isEmpty();
}

// Why a call of a sale failed; empty when it did what the sale needs.
QString failureOf(const QString& what, const wire::Reply& reply) {
    return reply.ok ? QString() : what + QStringLiteral(": ") + reply.error;
}

// Local mode as the desk sends it: the lock, the seat map read again, for each seat a look whether
// it is free, its insert and a look for the row, the day counter, the unlock, the sale's order.
// What failed, empty when the tickets were sold.
QString sellLocally(bench::Desk& desk, const Sale& sale, qint64 serial) {
    if (!desk.call(QStringLiteral("lock"), {0, sale.lockKey()}).result.toBool())
        return QStringLiteral("the lock was refused");
    QString failure = failureOf(
        QStringLiteral("seat map"),
        desk.call(
            QStringLiteral("Open"),
            {QStringLiteral("QueryPV"),
             QStringLiteral("select 座位号,到站,标志 from 已售车票 where 乘车日期+车次=%1 and 标志<>'退票' "
                            "order by 座位号")
                 .arg(sqlText(sale.date() + sale.trip))}));
    for (int n = 0; n < kTicketsPerSale && failure.isEmpty(); ++n) {
        const int seat = sale.firstSeat + n;
        const QString seatText = ZeroPad(seat, 2);
        const QString number = sale.number(seat);
        if (found(desk,
                  QStringLiteral("select 票号 from 已售车票 where 乘车日期+车次+座位号=%1 and 标志<>'退票'")
                      .arg(sqlText(sale.date() + sale.trip + seatText))))
            failure = QStringLiteral("seat %1 taken").arg(seatText);
        if (failure.isEmpty()) {
            failure =
                failureOf(QStringLiteral("insert"),
                          desk.call(QStringLiteral("ExeSql1"),
                                    {rowInsert(sale, sqlText(number), sqlText(seatText), sqlMoney(kFare),
                                               sqlText(QStringLiteral("全票")), sqlInt(serial + n))}));
        }
        if (failure.isEmpty() &&
            !found(desk, QStringLiteral(
                             "select 票号 from 已售车票 where 票号+售票员=%1 and 已结账=0 and 标志<>'退票'")
                             .arg(sqlText(number + kSeller))))
            failure = QStringLiteral("ticket %1 not found").arg(number);
    }
    if (failure.isEmpty()) {
        failure = failureOf(QStringLiteral("day counter"),
                            desk.call(QStringLiteral("ExeSql1"),
                                      {QStringLiteral("update desklist set ssum=ssum+%1 where date0+ccno=%2")
                                           .arg(kTicketsPerSale)
                                           .arg(sqlText(sale.lockKey()))}));
    }
    const QString unlocked =
        failureOf(QStringLiteral("unlock"), desk.call(QStringLiteral("unlock"), {0, sale.lockKey()}));
    const QString ordered = failureOf(QStringLiteral("SendOrder"),
                                      desk.call(QStringLiteral("SendOrder"), {QStringLiteral("-Unlock-售")}));
    return !failure.isEmpty() ? failure : !unlocked.isEmpty() ? unlocked : ordered;
}

// Remote mode: SaleDesk does it all, then the sale's order.
QString sellRemotely(bench::Desk& desk, const Sale& sale, qint64 serial) {
    const QCborArray arguments{rowTemplate(sale),
                               kTicketsPerSale,
                               0,
                               qint64(kFare.units()),
                               qint64(kHalfFare.units()),
                               0,
                               1,
                               kSeats,
                               0,
                               0,
                               sale.date(),
                               sale.trip,
                               serial,
                               kSeller,
                               kStop,
                               sale.prefix(),
                               sale.lockDate(),
                               0};
    const wire::Reply reply = desk.call(QStringLiteral("SaleDesk"), arguments);
    QString failure = failureOf(QStringLiteral("SaleDesk"), reply);
    if (failure.isEmpty() && reply.result.toString().count(u'\n') != kTicketsPerSale)
        failure = QStringLiteral("SaleDesk sold less: ") + reply.result.toString();
    const QString ordered = failureOf(QStringLiteral("SendOrder"),
                                      desk.call(QStringLiteral("SendOrder"), {QStringLiteral("-Unlock-售")}));
    return failure.isEmpty() ? ordered : failure;
}

using SellThroughServer = QString (*)(bench::Desk&, const Sale&, qint64);

// One server per engine for every benchmark of the run; nothing when the engine is not there.
struct Station {
    std::unique_ptr<ServerFixture> server;
    QString failure;
    int nextFirstDay = 0;  // each run sells on dates of its own
};

Station& stationOn(ServerFixture::Engine engine) {
    static std::map<ServerFixture::Engine, Station> stations;
    Station& station = stations[engine];
    if (!station.server) {
        station.server = std::make_unique<ServerFixture>(ServerFixture::Options{false, {}, engine});
        if (!station.server->started()) {
            station.failure = station.server->skipReason().isEmpty() ? station.server->failure()
                                                                     : station.server->skipReason();
        }
    }
    return station;
}

// Durations of single sales, in milliseconds.
struct Latencies {
    std::vector<double> milliseconds;

    double percentile(double p) {
        if (milliseconds.empty())
            return 0;
        std::sort(milliseconds.begin(), milliseconds.end());
        const auto at = static_cast<size_t>(p * static_cast<double>(milliseconds.size() - 1) + 0.5);
        return milliseconds[std::min(at, milliseconds.size() - 1)];
    }
};

void report(benchmark::State& state, double seconds, int sales, Latencies& latencies) {
    state.counters["tickets_per_s"] = seconds > 0 ? sales * kTicketsPerSale / seconds : 0;
    state.counters["median_ms"] = latencies.percentile(0.5);
    state.counters["p99_ms"] = latencies.percentile(0.99);
}

void SellThroughTicketd(benchmark::State& state, ServerFixture::Engine engine, SellThroughServer sell,
                        int desks) {
    Station& station = stationOn(engine);
    if (!station.failure.isEmpty()) {
        state.SkipWithError(station.failure.toUtf8().constData());
        return;
    }
    const int salesPerDesk = desks == 1 ? kSalesOfOneDesk : kSalesOfEachOfSixteen;
    for (auto _ : state) {
        const int firstDay = station.nextFirstDay;
        station.nextFirstDay += salesPerDesk / kSalesPerTripAndDay + 1;
        std::vector<Latencies> latencies(static_cast<size_t>(desks));
        std::vector<QString> failures(static_cast<size_t>(desks));  // the first of each desk
        // The desks log in first; the clock runs from when every desk may start selling.
        std::latch loggedIn(desks);
        std::latch start(1);
        std::vector<std::thread> threads;
        for (int desk = 0; desk < desks; ++desk) {
            threads.emplace_back([&, desk] {
                bench::Desk client;
                const bool ready =
                    client.connectTo(station.server->host(), station.server->port()) && client.logIn();
                loggedIn.count_down();
                start.wait();
                if (!ready) {
                    failures[size_t(desk)] = QStringLiteral("cannot log in");
                    return;
                }
                QElapsedTimer one;
                for (int number = 0; number < salesPerDesk; ++number) {
                    const Sale sale(desk, firstDay, number);
                    one.start();
                    // Before the first sale on a trip and date both modes make its day counter.
                    if (sale.firstOfDay)
                        client.call(QStringLiteral("CheckDacc"), {sale.lockDate(), sale.trip});
                    const QString failure = sell(client, sale, qint64(number) * kTicketsPerSale + 1);
                    if (failures[size_t(desk)].isEmpty())
                        failures[size_t(desk)] = failure;
                    latencies[size_t(desk)].milliseconds.push_back(double(one.nsecsElapsed()) / 1e6);
                }
            });
        }
        loggedIn.wait();
        QElapsedTimer wall;
        wall.start();
        start.count_down();
        for (std::thread& thread : threads)
            thread.join();
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        Latencies all;
        for (const Latencies& desk : latencies)
            all.milliseconds.insert(all.milliseconds.end(), desk.milliseconds.begin(),
                                    desk.milliseconds.end());
        const auto failed =
            std::find_if(failures.begin(), failures.end(), [](const QString& f) { return !f.isEmpty(); });
        if (failed != failures.end()) {
            state.SkipWithError((QStringLiteral("a sale failed: ") + *failed).toUtf8().constData());
            return;
        }
        report(state, seconds, desks * salesPerDesk, all);
    }
}

// The same rows on the server's database, written by one connection in this process: the write
// transaction, the seats of the trip, each ticket's insert from the template as the server binds
// it, the day counter.
void SellInProcess(benchmark::State& state, ServerFixture::Engine engine) {
    Station& station = stationOn(engine);
    if (!station.failure.isEmpty()) {
        state.SkipWithError(station.failure.toUtf8().constData());
        return;
    }
    std::unique_ptr<engine::Connection> db =
        engine == ServerFixture::Engine::Postgres
            ? engine::PostgresEngine(station.server->postgresConninfo()).connect()
            : engine::SqliteEngine(station.server->databasePath()).connect();
    for (auto _ : state) {
        const int firstDay = station.nextFirstDay;
        station.nextFirstDay += kSalesOfOneDesk / kSalesPerTripAndDay + 1;
        Latencies latencies;
        QElapsedTimer wall;
        wall.start();
        QElapsedTimer one;
        for (int number = 0; number < kSalesOfOneDesk; ++number) {
            const Sale sale(kInProcessTrip, firstDay, number);
            one.start();
            const TicketTemplate rows = TicketTemplate::read(rowTemplate(sale));
            db->beginImmediate();
            if (sale.firstOfDay) {
                db->execute(
                    QStringLiteral("INSERT INTO \"DeskList\" (\"DATE0\", \"CCNO\", \"DESK\", \"SSUM\") "
                                   "VALUES (?, ?, ?, 0)"),
                    {sale.lockDate(), sale.trip, QString(kSeats, QLatin1Char('0'))});
            }
            db->execute(
                QStringLiteral("SELECT \"座位号\" FROM \"已售车票\" WHERE \"乘车日期\" = ? AND \"车次\" = ? "
                               "AND \"标志\" <> '退票'"),
                {sale.date(), sale.trip});
            for (int n = 0; n < kTicketsPerSale; ++n) {
                const int seat = sale.firstSeat + n;
                db->execute(rows.insertStatement(),
                            rows.values({sale.number(seat), ZeroPad(seat, 2), kFare, QStringLiteral("全票"),
                                         qint64(number) * kTicketsPerSale + n + 1}));
            }
            db->execute(
                QStringLiteral(
                    "UPDATE \"DeskList\" SET \"SSUM\" = \"SSUM\" + ? WHERE \"DATE0\" = ? AND \"CCNO\" = ?"),
                {kTicketsPerSale, sale.lockDate(), sale.trip});
            db->commit();
            latencies.milliseconds.push_back(double(one.nsecsElapsed()) / 1e6);
        }
        report(state, double(wall.nsecsElapsed()) / 1e9, kSalesOfOneDesk, latencies);
    }
}

// The in-process writer, then ticketd in remote and local mode with 1 and 16 desks, on one engine.
#define SALE_BENCHMARKS(kind)                                                                              \
    BENCHMARK_CAPTURE(SellInProcess, kind, ServerFixture::Engine::kind)->Iterations(1);                    \
    BENCHMARK_CAPTURE(SellThroughTicketd, kind##_Remote_1, ServerFixture::Engine::kind, sellRemotely, 1)   \
        ->Iterations(1);                                                                                   \
    BENCHMARK_CAPTURE(SellThroughTicketd, kind##_Remote_16, ServerFixture::Engine::kind, sellRemotely, 16) \
        ->Iterations(1);                                                                                   \
    BENCHMARK_CAPTURE(SellThroughTicketd, kind##_Local_1, ServerFixture::Engine::kind, sellLocally, 1)     \
        ->Iterations(1);                                                                                   \
    BENCHMARK_CAPTURE(SellThroughTicketd, kind##_Local_16, ServerFixture::Engine::kind, sellLocally, 16)   \
        ->Iterations(1)

SALE_BENCHMARKS(Sqlite);
SALE_BENCHMARKS(Postgres);

void printRatios(const bench::RunLog& log) {
    for (const char* engine : {"Sqlite", "Postgres"}) {
        const auto counter = [&](const std::string& name, const char* which) {
            const auto* run = log.find(name + "/iterations:1");
            if (!run)
                return 0.0;
            const auto value = run->counters.find(which);
            return value == run->counters.end() ? 0.0 : double(value->second);
        };
        const double inProcess = counter(std::string("SellInProcess/") + engine, "tickets_per_s");
        if (inProcess <= 0) {
            std::printf("%s: not run\n", engine);
            continue;
        }
        std::printf("%s, in-process %.0f tickets/s (median %.3f ms):\n", engine, inProcess,
                    counter(std::string("SellInProcess/") + engine, "median_ms"));
        for (const char* mode : {"Remote_1", "Remote_16", "Local_1", "Local_16"}) {
            const std::string name = std::string("SellThroughTicketd/") + engine + "_" + mode;
            const double rate = counter(name, "tickets_per_s");
            const double median = counter(name, "median_ms");
            const double p99 = counter(name, "p99_ms");
            std::printf(
                "  %-9s %7.0f tickets/s = %.2fx in-process; median %.2f ms, p99 %.2f ms, p99/median %.1f\n",
                mode, rate, rate / inProcess, median, p99, median > 0 ? p99 / median : 0.0);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, printRatios);
}
