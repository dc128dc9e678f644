// What a desk pays for going through ticketd: a one-row select and a locked insert group, over
// loopback to a real server, against the same statements run in-process on the same engine.
// Prints the two ratios at the end.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

#include "appserver/database_setup.h"
#include "appserver/dialect/translator.h"
#include "appserver/engine/sqlite/sqlite_engine.h"
#include "bench/support/bench_main.h"
#include "bench/support/desk.h"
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
    bench::Desk desk;
    bool ready = false;

    ThroughServer() {
        if (!server.started() || !desk.connectTo(server.host(), server.port()))
            return;
        ready = desk.logIn() && desk.call(QStringLiteral("ExeSql1"), {kSeedBus}).ok &&
                desk.call(QStringLiteral("ExeSql1"), {kSeedCounter}).ok;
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
    for (auto _ : state) {
        const wire::Reply reply =
            server.desk.call(QStringLiteral("Open"), {QStringLiteral("QueryPV"), kSelectOneRow});
        if (!reply.ok)
            state.SkipWithError("select failed");
        benchmark::DoNotOptimize(reply);
    }
}

void SelectOneRowInProcess(benchmark::State& state) {
    InProcess& local = inProcess();
    for (auto _ : state)
        benchmark::DoNotOptimize(local.run(kSelectOneRow));
}

void LockedInsertGroupThroughTicketd(benchmark::State& state) {
    ThroughServer& server = throughServer();
    if (!server.ready) {
        state.SkipWithError("ticketd did not start");
        return;
    }
    for (auto _ : state) {
        const bool granted = server.desk.call(QStringLiteral("lock"), {0, kLockKey}).result.toBool();
        const bool inserted =
            server.desk.call(QStringLiteral("ExeSql1"), {insertTicket(nextTicketSerial())}).ok;
        const bool counted = server.desk.call(QStringLiteral("ExeSql1"), {kCountSale}).ok;
        const bool committed = server.desk.call(QStringLiteral("unlock"), {0, kLockKey}).ok;
        if (!granted || !inserted || !counted || !committed)
            state.SkipWithError("locked group failed");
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
BENCHMARK(LockedInsertGroupThroughTicketd);
BENCHMARK(LockedInsertGroupInProcess);

// Prints how many times the in-process time per iteration the same work takes through ticketd.
void printRatio(const bench::RunLog& log, const char* what, const std::string& server,
                const std::string& local) {
    const auto* s = log.find(server);
    const auto* l = log.find(local);
    if (!s || !l || s->iterations <= 0 || l->iterations <= 0 || l->GetAdjustedRealTime() <= 0)
        return;
    std::printf("%-20s through ticketd / in-process: %.1fx\n", what,
                s->GetAdjustedRealTime() / l->GetAdjustedRealTime());
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RunLog& log) {
        printRatio(log, "one-row select", "SelectOneRowThroughTicketd", "SelectOneRowInProcess");
        printRatio(log, "locked insert group", "LockedInsertGroupThroughTicketd",
                   "LockedInsertGroupInProcess");
    });
}
