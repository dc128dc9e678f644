// Sale-like locked groups (lock the trip, insert the ticket, count the seat, unlock) through a real
// ticketd from several desks at once, on SQLite and on PostgreSQL; prints PostgreSQL's groups per
// second over SQLite's. PostgreSQL runs where TICKETD_TEST_PG names a cluster (make test starts
// one; scripts/pg-test-cluster starts one by hand).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QTcpSocket>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "protocol/frame.h"
#include "protocol/message.h"
#include "tests/support/server_fixture.h"

namespace {

constexpr int kSeatsPerTrip = 60;
constexpr int kDesks = 4;

class Desk {
  public:
    bool connectTo(const QString& host, quint16 port) {
        socket_.connectToHost(host, port);
        return socket_.waitForConnected(30000) &&
               call(QStringLiteral("Login"), {ServerFixture::kAdminCode, ServerFixture::kAdminPassword}).ok;
    }

    wire::Reply call(const QString& method, const QCborArray& arguments) {
        socket_.write(wire::encodeFrame(wire::Request{nextId_++, method, arguments}.toCbor()));
        for (;;) {
            if (const auto frame = reader_.next()) {
                const auto reply = frame->message ? wire::Reply::fromCbor(*frame->message) : std::nullopt;
                return reply ? *reply
                             : wire::Reply::failure(0, wire::ErrorCode::Internal, QStringLiteral("bad"));
            }
            if (!socket_.waitForReadyRead(30000))
                return wire::Reply::failure(0, wire::ErrorCode::Internal, QStringLiteral("no reply"));
            reader_.append(socket_.readAll());
        }
    }

  private:
    QTcpSocket socket_;
    wire::FrameReader reader_;
    qint64 nextId_ = 1;
};

// Each desk sells on a trip of its own, so the desks contend for the database, not for a lock.
QString tripOf(int desk) {
    return QStringLiteral("80%1").arg(desk, 2, 10, QLatin1Char('0'));
}

QString insertTicket(int desk, qint64 serial) {
    const QDate travelDate = QDate(2008, 5, 7).addDays(serial / kSeatsPerTrip);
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
    const int desk = state.thread_index();
    Desk client;
    if (!client.connectTo(station.server->host(), station.server->port())) {
        state.SkipWithError("cannot log in");
        return;
    }
    const QString key = QStringLiteral("08-05-07") + tripOf(desk);
    const QString count =
        QStringLiteral("update desklist set ssum=ssum+1 where date0+ccno='08-05-07%1'").arg(tripOf(desk));
    client.call(QStringLiteral("CheckDacc"), {QStringLiteral("08-05-07"), tripOf(desk)});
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

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (!run.error_occurred && rate != run.counters.end())
                groupsPerSecond_[run.benchmark_name()] = rate->second;
        }
    }

    void printRatio() const {
        double sqlite = 0;
        double postgres = 0;
        for (const auto& [name, rate] : groupsPerSecond_) {
            if (name.find("/Sqlite") != std::string::npos)
                sqlite = rate;
            if (name.find("/Postgres") != std::string::npos)
                postgres = rate;
        }
        if (sqlite > 0 && postgres > 0)
            std::printf("locked sale groups, %d desks: PostgreSQL / SQLite = %.2fx (%.0f vs %.0f groups/s)\n",
                        kDesks, postgres / sqlite, postgres, sqlite);
        else
            std::printf("locked sale groups: no ratio (PostgreSQL needs TICKETD_TEST_PG)\n");
    }

  private:
    std::map<std::string, double> groupsPerSecond_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("TICKETS_BUILD_DIR"))
        qputenv("TICKETS_BUILD_DIR", TICKETS_BUILD_DIR);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
