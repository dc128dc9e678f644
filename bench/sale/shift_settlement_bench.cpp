// The settlement of a seller's shift with 2,000 unsettled tickets, as the seller's desk does it (the
// open shift and the totals read, both passwords checked, the one group that closes the shift and
// moves the tickets) through ticketd, against the same desk code answered in-process on the same
// engine: the same statements translated as the server translates them, the same password check,
// the group in one write transaction. Each run settles a fresh shift; the median of the runs is
// reported, and the ratio. Runs on SQLite, and on PostgreSQL where TICKETD_TEST_PG names a cluster.

#include <benchmark/benchmark.h>

#include <QCborArray>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "appserver/dialect/translator.h"
#include "appserver/engine/postgres/postgres_engine.h"
#include "appserver/engine/sqlite/sqlite_engine.h"
#include "appserver/operator_accounts.h"
#include "appserver/providers.h"
#include "appserver/result_shape.h"
#include "bench/support/bench_main.h"
#include "common/clock.h"
#include "common/sql.h"
#include "protocol/method_names.h"
#include "sale/shift_registration.h"
#include "sale/shift_settlement.h"
#include "server_access/server_error.h"
#include "shell/settings.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/server_fixture.h"

namespace {

constexpr int kTickets = 2000;
constexpr int kSeatsPerTrip = 40;
constexpr int kRepetitions = 5;
const QString kSeller = QStringLiteral("1001");
const QString kFinance = QStringLiteral("3001");
const QString kPassword = QStringLiteral("1234");

// The calls the settlement makes, answered by this process on its own connection to the database.
class InProcessServer final : public AppServer {
  public:
    InProcessServer(const ServerFixture& server)
        : db_(server.onPostgres() ? engine::PostgresEngine(server.postgresConninfo()).connect()
                                  : engine::SqliteEngine(server.databasePath()).connect()),
          translator_(server.onPostgres() ? dialect::Target::Postgres : dialect::Target::Sqlite) {}

    QCborValue call(const QString& method, const QCborArray& args) override {
        if (method == wire::method::Open && providers::runsCommandText(args.at(0).toString()))
            return shapeResult(run(args.at(1).toString())).toCbor();
        if (method == wire::method::CheckPassword)
            return operator_accounts::checkPassword(*db_, args.at(0).toString(), args.at(1).toString());
        if (method == wire::method::StatementGroup) {
            db_->beginImmediate();
            qint64 total = 0;
            try {
                for (const QCborValue& statement : args.at(0).toArray())
                    total += run(statement.toString()).rowsAffected;
                db_->commit();
            } catch (...) {
                db_->rollback();
                throw;
            }
            return total;
        }
        throw std::runtime_error("the settlement made a call this bench does not answer: " +
                                 method.toStdString());
    }

  private:
    engine::Result run(const QString& statement) {
        const dialect::Translated translated = translator_.translate(statement);
        return db_->executeDeskStatement(translated.sql, translated.parameters);
    }

    std::unique_ptr<engine::Connection> db_;
    dialect::Translator translator_;
};

// Passes the calls on and adds up the time the password checks take: the server hashes each one on
// purpose slowly, and the figures should show how much of a settlement that is.
class PasswordTimer final : public AppServer {
  public:
    explicit PasswordTimer(AppServer& server) : server_(server) {}
    QCborValue call(const QString& method, const QCborArray& args) override {
        if (method != wire::method::CheckPassword)
            return server_.call(method, args);
        QElapsedTimer timer;
        timer.start();
        QCborValue answer = server_.call(method, args);
        nanoseconds += timer.nsecsElapsed();
        return answer;
    }
    qint64 nanoseconds = 0;

  private:
    AppServer& server_;
};

// The demo station on one engine, with the administrator's desk to set each run up.
struct Station {
    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<LoggedInDesk> admin;
    QString failure;
};

Station& stationOn(ServerFixture::Engine engine) {
    static std::map<ServerFixture::Engine, Station> stations;
    Station& station = stations[engine];
    if (station.server)
        return station;
    station.server = std::make_unique<ServerFixture>(ServerFixture::Options{.demo = true, .engine = engine});
    if (!station.server->started()) {
        station.failure =
            station.server->skipReason().isEmpty() ? station.server->failure() : station.server->skipReason();
        return station;
    }
    station.admin = std::make_unique<LoggedInDesk>(*station.server, ServerFixture::kAdminCode,
                                                   ServerFixture::kAdminPassword);
    return station;
}

// Leaves the seller with one open shift and kTickets unsettled tickets in it, and nothing settled
// from earlier runs, so that every run starts from the same rows.
void setUpShift(AppServer& admin) {
    admin.executeGroup({
        QStringLiteral("delete from 已售车票 where 售票员=") + sqlText(kSeller),
        QStringLiteral("delete from 已售车票_往日"),
        QStringLiteral("delete from 现金管理 where 当班人=") + sqlText(kSeller),
        QStringLiteral(
            "insert into 现金管理 (当班日期,当班人,上班时间,下班时间,交班人,接班人,转入现金,类型,已结,"
            "起始票号1,起始票号2,废票数,保险费) values('2040-01-01',") +
            sqlText(kSeller) + QStringLiteral(",'08:00','未知','开班登记','未知',200,'首班',0,100001,0,0,0)"),
    });
    const QString shift =
        admin
            .open(QStringLiteral("QueryPV"),
                  QStringLiteral("select 结算号 from 现金管理 where 已结=0 and 当班人=") + sqlText(kSeller))
            .rows.value(0)
            .value(0)
            .toString();
    QStringList tickets;
    for (int n = 0; n < kTickets; ++n) {
        const QString date = QDate(2040, 1, 1).addDays(n / kSeatsPerTrip).toString(Qt::ISODate);
        tickets.append(
            QStringLiteral(
                "insert into 已售车票 (票号,车次,行车方向,到站,类型,乘车日期,乘车时间,座位号,数量,票价,"
                "售票员,标志,检票员,售出时间,PID,已结账,结算号,流水号,保险额) values(") +
            sqlText(QStringLiteral("S%1").arg(n, 6, 10, QLatin1Char('0'))) +
            QStringLiteral(",'0001','广州班','广州','专线',") + sqlText(date) + QStringLiteral(",'06:30',") +
            sqlText(QString::number(n % kSeatsPerTrip + 1).rightJustified(2, u'0')) +
            QStringLiteral(",1,25.5,") + sqlText(kSeller) +
            QStringLiteral(",'全票','未知','2040-01-01 08:00.00','0',0,") + shift + u',' +
            sqlInt(100001 + n) + QStringLiteral(",0)"));
    }
    admin.executeGroup(tickets);
}

// What the seller and the finance clerk type when the figures agree.
SettlementEntry agreedEntry(const ShiftRegistration& shift) {
    return SettlementEntry{shift.proposedNumbers(), kFinance,       kPassword, kPassword,
                           shift.cashDue(),         shift.cashDue()};
}

enum class Route { Ticketd, InProcess };

void SettleShift(benchmark::State& state, ServerFixture::Engine engine, Route route) {
    Station& station = stationOn(engine);
    if (!station.failure.isEmpty()) {
        state.SkipWithError(station.failure.toUtf8().constData());
        return;
    }
    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("Tickets.conf")));
    const SystemClock clock;
    LoggedInDesk seller(*station.server, kSeller, kPassword);
    InProcessServer inProcess(*station.server);
    PasswordTimer server(route == Route::Ticketd ? static_cast<AppServer&>(seller.server) : inProcess);
    for (auto _ : state) {
        setUpShift(station.admin->server);
        server.nanoseconds = 0;
        ShiftRegistration registration(server, seller.prompter, clock, settings, kSeller);
        QElapsedTimer timer;
        timer.start();
        registration.load();
        const ShiftSettlement::Outcome outcome =
            ShiftSettlement(registration).settle(agreedEntry(registration));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["password_checks_ms"] = double(server.nanoseconds) / 1e6;
        if (outcome != ShiftSettlement::Outcome::Settled || registration.totals().soldCount != kTickets) {
            state.SkipWithError(
                (QStringLiteral("not settled: ") + seller.prompter.errors.join(u'\n')).toUtf8().constData());
            return;
        }
    }
}

void repeated(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(SettleShift, Sqlite_InProcess, ServerFixture::Engine::Sqlite, Route::InProcess)
    ->Apply(repeated);
BENCHMARK_CAPTURE(SettleShift, Sqlite_Ticketd, ServerFixture::Engine::Sqlite, Route::Ticketd)
    ->Apply(repeated);
BENCHMARK_CAPTURE(SettleShift, Postgres_InProcess, ServerFixture::Engine::Postgres, Route::InProcess)
    ->Apply(repeated);
BENCHMARK_CAPTURE(SettleShift, Postgres_Ticketd, ServerFixture::Engine::Postgres, Route::Ticketd)
    ->Apply(repeated);

// The median run of a case, or nothing when it did not run.
const bench::RunLog::Run* median(const bench::RunLog& log, const std::string& name) {
    return log.find("SettleShift/" + name + "/iterations:1/repeats:" + std::to_string(kRepetitions) +
                    "/manual_time_median");
}

double passwordChecksMs(const bench::RunLog::Run& run) {
    const auto found = run.counters.find("password_checks_ms");
    return found == run.counters.end() ? 0 : double(found->second);
}

void printRatios(const bench::RunLog& log) {
    for (const std::string engine : {"Sqlite", "Postgres"}) {
        const bench::RunLog::Run* inProcess = median(log, engine + "_InProcess");
        const bench::RunLog::Run* ticketd = median(log, engine + "_Ticketd");
        if (!inProcess || !ticketd) {
            std::printf("%s: not run\n", engine.c_str());
            continue;
        }
        const double throughServer = ticketd->GetAdjustedRealTime();
        const double alone = inProcess->GetAdjustedRealTime();
        std::printf(
            "%s, settling a shift of %d tickets (median of %d runs): through ticketd %.1f ms, "
            "in-process %.1f ms, ticketd / in-process %.2fx\n",
            engine.c_str(), kTickets, kRepetitions, throughServer, alone, throughServer / alone);
        const double serverChecks = passwordChecksMs(*ticketd);
        const double ownChecks = passwordChecksMs(*inProcess);
        std::printf(
            "  without the two password checks (%.1f ms and %.1f ms): %.1f ms against %.1f ms, %.2fx\n",
            serverChecks, ownChecks, throughServer - serverChecks, alone - ownChecks,
            (throughServer - serverChecks) / (alone - ownChecks));
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, printRatios);
}
