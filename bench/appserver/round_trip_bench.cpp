// What a desk pays for going through ticketd: a one-row select and a locked insert group, through
// the desk's own door (TcpAppServer) over loopback to a real server, against the same statements
// run in-process on the same engine, and against the floor of a round trip: a bare loopback echo
// of frames of the same sizes. Prints the ratios at the end.
//
// On a loaded machine the times of the calls vary with the scheduler more than with the work, so
// the select and the echo also count the CPU time that both ends spend on one round trip.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <time.h>

#include <cstdio>
#include <memory>
#include <string>

#include "appserver/database_setup.h"
#include "appserver/dialect/translator.h"
#include "appserver/engine/sqlite/sqlite_engine.h"
#include "appserver/result_shape.h"
#include "bench/appserver/loopback_echo.h"
#include "bench/support/bench_main.h"
#include "protocol/frame.h"
#include "protocol/message.h"
#include "protocol/method_names.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "server_access/tcp_app_server.h"
#include "tests/support/server_fixture.h"

namespace {

const QString kSelectOneRow =
    QStringLiteral("select 客车编号, 客车名称, 座位数 from 客车 where 客车编号='A1'");
const QString kLockKey = QStringLiteral("08-05-078003");

constexpr int kSeatsPerTrip = 60;

// Each sale takes the next free seat; a full trip moves the sales on to the next day.
QString insertTicket(qint64 serial) {
    const QDate travelDate = QDate(2008, 5, 7).addDays(serial / kSeatsPerTrip);
    const int seat = static_cast<int>(serial % kSeatsPerTrip) + 1;
    return QStringLiteral(
               "insert into 已售车票 (票号,原票号,车次,乘车日期,座位号,票价,标志,售票员,已结账) "
               "values('%1','%1','8003','%2','%3',25.5,'全票','1001',0)")
        .arg(serial, 12, 10, QLatin1Char('0'))
        .arg(travelDate.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(seat, 2, 10, QLatin1Char('0'));
}
const QString kCountSale = QStringLiteral("update desklist set ssum=ssum+1 where date0+ccno='08-05-078003'");
const QString kSeedBus = QStringLiteral("insert into 客车 (客车编号,客车名称,座位数) values('A1','金龙',45)");
const QString kSeedCounter = QStringLiteral("insert into DeskList (DATE0,CCNO) values('08-05-07','8003')");

// One server and one logged-in desk for the whole run.
struct ThroughServer {
    ServerFixture server;
    TcpAppServer desk;
    bool ready = false;

    ThroughServer() {
        if (!server.started())
            return;
        try {
            desk.connectTo(server.host(), server.port());
            desk.login(ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
            desk.execute(kSeedBus);
            desk.execute(kSeedCounter);
            ready = true;
        } catch (const ServerError&) {
        }
    }
};

// The same engine, schema and statement translation, without the server in between.
struct InProcess {
    QTemporaryDir folder;
    std::unique_ptr<engine::SqliteEngine> engine;
    std::unique_ptr<engine::Connection> db;
    dialect::Translator translation{dialect::Target::Sqlite};

    InProcess() {
        engine = std::make_unique<engine::SqliteEngine>(folder.filePath(QStringLiteral("station.db")));
        db = engine->connect();
        database_setup::prepare(*db);
        run(kSeedBus);
        run(kSeedCounter);
    }

    engine::Result run(const QString& statement) {
        const auto translated = translation.translate(statement);
        return db->execute(translated.sql, translated.parameters);
    }
};

ThroughServer& throughServer() {
    static ThroughServer instance;
    return instance;
}

InProcess& inProcess() {
    static InProcess instance;
    return instance;
}

// CPU time in nanoseconds: of this process, with the echo's thread, plus that of the process
// `serverPid` (zero for none), summed over its threads.
qint64 cpuOfBothEnds(qint64 serverPid) {
    timespec own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    qint64 total = qint64(own.tv_sec) * 1000000000 + own.tv_nsec;
    if (serverPid == 0)
        return total;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(serverPid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').value(0).toLongLong();  // ns on the CPU
    }
    return total;
}

// Counts the CPU time of both ends per iteration, from construction to destruction.
class BothEndsCpu {
  public:
    BothEndsCpu(benchmark::State& state, qint64 serverPid)
        : state_(state), serverPid_(serverPid), start_(cpuOfBothEnds(serverPid)) {}
    ~BothEndsCpu() {
        state_.counters["cpu_both_ends_us"] =
            benchmark::Counter(static_cast<double>(cpuOfBothEnds(serverPid_) - start_) / 1000.0,
                               benchmark::Counter::kAvgIterations);
    }
    BothEndsCpu(const BothEndsCpu&) = delete;
    BothEndsCpu& operator=(const BothEndsCpu&) = delete;

  private:
    benchmark::State& state_;
    qint64 serverPid_;
    qint64 start_;
};

// The frames of the one-row select as they travel, with a request id of the size most ids of a
// run have.
constexpr qint64 kTypicalRequestId = 100000;

QByteArray selectRequestFrame() {
    return wire::encodeFrame(
        wire::Request{kTypicalRequestId, wire::method::Open, {provider::Query, kSelectOneRow}}.toCbor());
}

qsizetype selectReplyFrameBytes() {
    const wire::DataSet rows = shapeResult(inProcess().run(kSelectOneRow));
    return wire::encodeFrame(wire::Reply::success(kTypicalRequestId, rows.toCbor()).toCbor()).size();
}

LoopbackEcho& loopbackEcho() {
    static LoopbackEcho instance(selectReplyFrameBytes());
    return instance;
}

qint64 nextTicketSerial() {
    static qint64 serial = 0;
    return ++serial;
}

void SelectOneRowThroughTicketd(benchmark::State& state) {
    ThroughServer& server = throughServer();
    if (!server.ready) {
        state.SkipWithError("ticketd did not start");
        return;
    }
    const BothEndsCpu cpu(state, server.server.processId());
    for (auto _ : state) {
        try {
            const wire::DataSet rows = server.desk.open(provider::Query, kSelectOneRow);
            if (rows.rows.size() != 1)
                state.SkipWithError("the select found no row");
            benchmark::DoNotOptimize(rows);
        } catch (const ServerError&) {
            state.SkipWithError("select failed");
            break;
        }
    }
}

void SelectOneRowInProcess(benchmark::State& state) {
    InProcess& local = inProcess();
    for (auto _ : state)
        benchmark::DoNotOptimize(local.run(kSelectOneRow));
}

void LoopbackEchoOfSelectFrames(benchmark::State& state) {
    LoopbackEcho& echo = loopbackEcho();
    if (!echo.ready()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const QByteArray request = selectRequestFrame();
    const BothEndsCpu cpu(state, 0);
    for (auto _ : state) {
        if (!echo.roundTrip(request)) {
            state.SkipWithError("the echo failed");
            break;
        }
    }
}

void LockedInsertGroupThroughTicketd(benchmark::State& state) {
    ThroughServer& server = throughServer();
    if (!server.ready) {
        state.SkipWithError("ticketd did not start");
        return;
    }
    for (auto _ : state) {
        try {
            if (!server.desk.lock(0, kLockKey)) {
                state.SkipWithError("the lock was refused");
                break;
            }
            server.desk.execute(insertTicket(nextTicketSerial()));
            server.desk.execute(kCountSale);
            server.desk.unlock(0, kLockKey);
        } catch (const ServerError&) {
            state.SkipWithError("locked group failed");
            break;
        }
    }
}

void LockedInsertGroupInProcess(benchmark::State& state) {
    InProcess& local = inProcess();
    for (auto _ : state) {
        local.db->beginImmediate();
        local.run(insertTicket(nextTicketSerial()));
        local.run(kCountSale);
        local.db->commit();
    }
}

BENCHMARK(SelectOneRowThroughTicketd);
BENCHMARK(SelectOneRowInProcess);
BENCHMARK(LoopbackEchoOfSelectFrames);
BENCHMARK(LockedInsertGroupThroughTicketd);
BENCHMARK(LockedInsertGroupInProcess);

// Prints how many times the time per iteration of `reference` the same work takes through ticketd.
void printRatio(const bench::RunLog& log, const char* what, const std::string& server, const char* against,
                const std::string& reference) {
    const auto* s = log.find(server);
    const auto* r = log.find(reference);
    if (!s || !r || s->iterations <= 0 || r->iterations <= 0 || r->GetAdjustedRealTime() <= 0)
        return;
    std::printf("%-20s through ticketd / %s: %.1fx\n", what, against,
                s->GetAdjustedRealTime() / r->GetAdjustedRealTime());
}

// Prints how many times the echo's CPU time per round trip, at both ends, the select takes.
void printCpuRatio(const bench::RunLog& log) {
    const auto* s = log.find("SelectOneRowThroughTicketd");
    const auto* r = log.find("LoopbackEchoOfSelectFrames");
    if (!s || !r || !s->counters.contains("cpu_both_ends_us") || !r->counters.contains("cpu_both_ends_us"))
        return;
    const double server = s->counters.at("cpu_both_ends_us").value;
    const double echo = r->counters.at("cpu_both_ends_us").value;
    if (echo > 0)
        std::printf("one-row select       CPU of both ends, through ticketd / loopback echo: %.1fx\n",
                    server / echo);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RunLog& log) {
        printRatio(log, "one-row select", "SelectOneRowThroughTicketd", "loopback echo",
                   "LoopbackEchoOfSelectFrames");
        printRatio(log, "one-row select", "SelectOneRowThroughTicketd", "in-process",
                   "SelectOneRowInProcess");
        printCpuRatio(log);
        printRatio(log, "locked insert group", "LockedInsertGroupThroughTicketd", "in-process",
                   "LockedInsertGroupInProcess");
    });
}
