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
#include <functional>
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
#include "bench/support/latencies.h"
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
// Each case runs this often and reports the median run: one run of a few seconds on a shared
// machine varies a lot with the disk's flushes and the other processes.
constexpr int kRepetitions = 3;
const QString kSeller = ServerFixture::kAdminCode;
const QString kStop = QStringLiteral("广州");
const Money kFare = Money::fromYuan(25);
const Money kHalfFare = Money::fromUnits(125000);
constexpr int kFirstDeskTrip = 0;  // desk n sells on trip 80nn
constexpr int kFirstInProcessTrip = 50;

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

void report(benchmark::State& state, double seconds, int sales, bench::Latencies& latencies) {
    state.counters["tickets_per_s"] = seconds > 0 ? sales * kTicketsPerSale / seconds : 0;
    state.counters["median_ms"] = latencies.percentile(0.5);
    state.counters["p99_ms"] = latencies.percentile(0.99);
}

// Sells on its own trip, on the thread that made it.
class Writer {
  public:
    virtual ~Writer() = default;
    // What failed, empty when the sale's tickets were written.
    virtual QString sell(const Sale& sale, qint64 serial) = 0;
};

// A desk logged in to the station's ticketd.
class DeskWriter final : public Writer {
  public:
    DeskWriter(const ServerFixture& server, SellThroughServer sell) : sell_(sell) {
        ready_ = desk_.connectTo(server.host(), server.port()) && desk_.logIn();
    }
    bool ready() const { return ready_; }

    QString sell(const Sale& sale, qint64 serial) override {
        // Before the first sale on a trip and date both modes make its day counter.
        if (sale.firstOfDay)
            desk_.call(QStringLiteral("CheckDacc"), {sale.lockDate(), sale.trip});
        return sell_(desk_, sale, serial);
    }

  private:
    bench::Desk desk_;
    SellThroughServer sell_;
    bool ready_ = false;
};

// A connection of this process to the station's database, writing what SaleDesk writes: the write
// transaction, the seats of the trip, each ticket's insert from the template as the server binds
// it, the day counter.
class InProcessWriter final : public Writer {
  public:
    InProcessWriter(const ServerFixture& server, ServerFixture::Engine engine)
        : db_(engine == ServerFixture::Engine::Postgres
                  ? engine::PostgresEngine(server.postgresConninfo()).connect()
                  : engine::SqliteEngine(server.databasePath()).connect()) {}

    QString sell(const Sale& sale, qint64 serial) override {
        try {
            const TicketTemplate rows = TicketTemplate::read(rowTemplate(sale));
            db_->beginImmediate();
            if (sale.firstOfDay) {
                db_->execute(
                    QStringLiteral("INSERT INTO \"DeskList\" (\"DATE0\", \"CCNO\", \"DESK\", \"SSUM\") "
                                   "VALUES (?, ?, ?, 0)"),
                    {sale.lockDate(), sale.trip, QString(kSeats, QLatin1Char('0'))});
            }
            db_->execute(
                QStringLiteral("SELECT \"座位号\" FROM \"已售车票\" WHERE \"乘车日期\" = ? AND \"车次\" = ? "
                               "AND \"标志\" <> '退票'"),
                {sale.date(), sale.trip});
            for (int n = 0; n < kTicketsPerSale; ++n) {
                const int seat = sale.firstSeat + n;
                db_->execute(rows.insertStatement(), rows.values({sale.number(seat), ZeroPad(seat, 2), kFare,
                                                                  QStringLiteral("全票"), serial + n}));
            }
            db_->execute(
                QStringLiteral(
                    "UPDATE \"DeskList\" SET \"SSUM\" = \"SSUM\" + ? WHERE \"DATE0\" = ? AND \"CCNO\" = ?"),
                {kTicketsPerSale, sale.lockDate(), sale.trip});
            db_->commit();
            return {};
        } catch (const engine::StatementError& error) {
            db_->rollback();
            return QString::fromUtf8(error.what());
        }
    }

  private:
    std::unique_ptr<engine::Connection> db_;
};

using MakeWriter = std::function<std::unique_ptr<Writer>(const ServerFixture&)>;

// `writers` writers at once, each on a trip of its own, each making `salesEach` sales; the clock
// runs from when every writer is ready.
void sell(benchmark::State& state, ServerFixture::Engine engine, int writers, int firstTrip,
          const MakeWriter& make) {
    Station& station = stationOn(engine);
    if (!station.failure.isEmpty()) {
        state.SkipWithError(station.failure.toUtf8().constData());
        return;
    }
    const int salesEach = writers == 1 ? kSalesOfOneDesk : kSalesOfEachOfSixteen;
    for (auto _ : state) {
        const int firstDay = station.nextFirstDay;
        station.nextFirstDay += salesEach / kSalesPerTripAndDay + 1;
        std::vector<bench::Latencies> latencies(static_cast<size_t>(writers));
        std::vector<QString> failures(static_cast<size_t>(writers));  // the first of each writer
        std::latch ready(writers);
        std::latch start(1);
        std::vector<std::thread> threads;
        for (int writer = 0; writer < writers; ++writer) {
            threads.emplace_back([&, writer] {
                std::unique_ptr<Writer> made = make(*station.server);
                ready.count_down();
                start.wait();
                if (!made) {
                    failures[size_t(writer)] = QStringLiteral("cannot start");
                    return;
                }
                QElapsedTimer one;
                for (int number = 0; number < salesEach; ++number) {
                    const Sale sale(firstTrip + writer, firstDay, number);
                    one.start();
                    const QString failure = made->sell(sale, qint64(number) * kTicketsPerSale + 1);
                    latencies[size_t(writer)].milliseconds.push_back(double(one.nsecsElapsed()) / 1e6);
                    if (failures[size_t(writer)].isEmpty())
                        failures[size_t(writer)] = failure;
                }
            });
        }
        ready.wait();
        QElapsedTimer wall;
        wall.start();
        start.count_down();
        for (std::thread& thread : threads)
            thread.join();
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const auto failed = std::find_if(failures.begin(), failures.end(),
                                         [](const QString& failure) { return !failure.isEmpty(); });
        if (failed != failures.end()) {
            state.SkipWithError((QStringLiteral("a sale failed: ") + *failed).toUtf8().constData());
            return;
        }
        bench::Latencies all;
        for (const bench::Latencies& writer : latencies)
            all.milliseconds.insert(all.milliseconds.end(), writer.milliseconds.begin(),
                                    writer.milliseconds.end());
        report(state, seconds, writers * salesEach, all);
    }
}

void SellThroughTicketd(benchmark::State& state, ServerFixture::Engine engine, SellThroughServer mode,
                        int desks) {
    sell(state, engine, desks, kFirstDeskTrip,
         [mode](const ServerFixture& server) -> std::unique_ptr<Writer> {
             auto desk = std::make_unique<DeskWriter>(server, mode);
             return desk->ready() ? std::move(desk) : nullptr;
         });
}

void SellInProcess(benchmark::State& state, ServerFixture::Engine engine, int writers) {
    sell(state, engine, writers, kFirstInProcessTrip,
         [engine](const ServerFixture& server) -> std::unique_ptr<Writer> {
             try {
                 return std::make_unique<InProcessWriter>(server, engine);
             } catch (const engine::StatementError&) {
                 return nullptr;
             }
         });
}

// One run per repetition, reported as the median of the repetitions.
void repeated(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

// In-process with 1 and 16 writers, then ticketd in remote and local mode with 1 and 16 desks.
#define SALE_BENCHMARKS(kind)                                                                              \
    BENCHMARK_CAPTURE(SellInProcess, kind##_1, ServerFixture::Engine::kind, 1)->Apply(repeated);           \
    BENCHMARK_CAPTURE(SellInProcess, kind##_16, ServerFixture::Engine::kind, 16)->Apply(repeated);         \
    BENCHMARK_CAPTURE(SellThroughTicketd, kind##_Remote_1, ServerFixture::Engine::kind, sellRemotely, 1)   \
        ->Apply(repeated);                                                                                 \
    BENCHMARK_CAPTURE(SellThroughTicketd, kind##_Remote_16, ServerFixture::Engine::kind, sellRemotely, 16) \
        ->Apply(repeated);                                                                                 \
    BENCHMARK_CAPTURE(SellThroughTicketd, kind##_Local_1, ServerFixture::Engine::kind, sellLocally, 1)     \
        ->Apply(repeated);                                                                                 \
    BENCHMARK_CAPTURE(SellThroughTicketd, kind##_Local_16, ServerFixture::Engine::kind, sellLocally, 16)   \
        ->Apply(repeated)

SALE_BENCHMARKS(Sqlite);
SALE_BENCHMARKS(Postgres);

double counter(const bench::RunLog& log, const std::string& name, const char* which) {
    return log.medianCounter(name, kRepetitions, which);
}

// Each case against writing in-process with as many writers, and remote mode with 16 desks
// against the one in-process writer as well.
void printRatios(const bench::RunLog& log) {
    for (const std::string engine : {"Sqlite", "Postgres"}) {
        const std::string inProcess = "SellInProcess/" + engine;
        const double alone = counter(log, inProcess + "_1", "tickets_per_s");
        const double sixteen = counter(log, inProcess + "_16", "tickets_per_s");
        if (alone <= 0 || sixteen <= 0) {
            std::printf("%s: not run\n", engine.c_str());
            continue;
        }
        std::printf(
            "%s, tickets per second written in-process: %.0f by 1 writer, %.0f by 16 (median of %d runs)\n",
            engine.c_str(), alone, sixteen, kRepetitions);
        for (const char* mode : {"Remote_1", "Remote_16", "Local_1", "Local_16"}) {
            const std::string name = "SellThroughTicketd/" + engine + "_" + mode;
            const double rate = counter(log, name, "tickets_per_s");
            const double median = counter(log, name, "median_ms");
            const double p99 = counter(log, name, "p99_ms");
            const double reference = std::string(mode).ends_with("_16") ? sixteen : alone;
            std::printf(
                "  %-9s %6.0f tickets/s = %.2fx in-process; one sale: median %.2f ms, p99 %.2f ms, "
                "p99/median %.1f\n",
                mode, rate, rate / reference, median, p99, median > 0 ? p99 / median : 0.0);
        }
        const double remote = counter(log, "SellThroughTicketd/" + engine + "_Remote_16", "tickets_per_s");
        std::printf("  remote mode, 16 desks / in-process, 1 writer: %.2fx\n", remote / alone);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, printRatios);
}
