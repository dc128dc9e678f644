/*
 * Starts ticketd as a child process for tests over SQLite or PostgreSQL, and makes and drops
 * PostgreSQL databases on the tests' cluster through libpq. A ServerFixture settles its engine,
 * gets a scratch database when on PostgreSQL without a shared one, then starts the server and
 * reads its stdout lines for the board and listening ports within a deadline. The port doubles as
 * the started flag: stop() zeroes it, restart() takes a new port and startAgainOnSamePort() reuses
 * lastPort_. Stderr gathers in log_ across calls, including just before a kill.
 */
#include "tests/support/server_fixture.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>

#include <libpq-fe.h>
#include <sys/resource.h>

namespace {

// Bounds both the start and each wait for the process to finish.
constexpr int kStartTimeoutMs = 30000;
const QString kListeningPrefix = QStringLiteral("ticketd listening on ");
const QString kBoardPrefix = QStringLiteral("ticketd board on ");

// The port of a line that ends in ADDR:PORT; 0 when there is none.
quint16 portAtEnd(const QString& line) {
    return static_cast<quint16>(line.mid(line.lastIndexOf(u':') + 1).toUInt());
}

// Runs one statement on the tests' cluster; the error text, empty when it ran.
QString runOnCluster(const QString& statement) {
    // Each call opens and closes its own connection with the conninfo from TICKETD_TEST_PG.
    PGconn* connection = PQconnectdb(postgresForTests().toUtf8().constData());
    QString error;
    if (PQstatus(connection) != CONNECTION_OK) {
        error = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    } else {
        PGresult* result = PQexec(connection, statement.toUtf8().constData());
        // Only PGRES_COMMAND_OK counts, so a statement that returns rows is reported as an error.
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
    }
    // PQfinish runs on every path, including a failed connection.
    PQfinish(connection);
    return error;
}

bool canConnect(const QString& conninfo) {
    PGconn* connection = PQconnectdb(conninfo.toUtf8().constData());
    const bool connected = PQstatus(connection) == CONNECTION_OK;
    PQfinish(connection);
    return connected;
}

// Tests that run side by side may both find the role missing: the one that loses the race is
// content with the other's.
const QString kCreateServerRole = QStringLiteral(
    "DO $$ BEGIN CREATE ROLE %1 LOGIN PASSWORD 'ticketd-tests'; "
    "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");

}  // namespace

QString serverProgram() {
    const QString buildDir = qEnvironmentVariable("TICKETS_BUILD_DIR");
    return (buildDir.isEmpty() ? QStringLiteral(".") : buildDir) + QStringLiteral("/appserver/ticketd");
}

bool testsRunOnPostgres() {
    // Case does not matter ("Postgres" counts); unset or any other value means SQLite.
    return qEnvironmentVariable("TICKETD_TEST_ENGINE").compare(u"postgres", Qt::CaseInsensitive) == 0;
}

QString postgresForTests() {
    return qEnvironmentVariable("TICKETD_TEST_PG");
}

namespace {

// A later dbname or user in a conninfo overrides an earlier one.
QString conninfoOf(const QString& database, PostgresScratchDatabase::Owner owner) {
    QString conninfo = postgresForTests() + QStringLiteral(" dbname=") + database;
    if (owner == PostgresScratchDatabase::Owner::Server) {
        conninfo +=
            QStringLiteral(" user=%1 password=ticketd-tests").arg(PostgresScratchDatabase::kServerRole);
    }
    return conninfo;
}

// Makes the database on the tests' cluster; the error, empty when it was made.
QString createDatabase(const QString& name, PostgresScratchDatabase::Owner owner) {
    if (postgresForTests().isEmpty())
        return QStringLiteral("TICKETD_TEST_PG is not set");
    QString error;
    if (owner == PostgresScratchDatabase::Owner::Server)
        error = runOnCluster(kCreateServerRole.arg(PostgresScratchDatabase::kServerRole));
    if (error.isEmpty()) {
        // The name goes in unquoted; the names made here are lower-case letters, digits and
        // underscores.
        error = runOnCluster(owner == PostgresScratchDatabase::Owner::Server
                                 ? QStringLiteral("CREATE DATABASE %1 OWNER %2")
                                       .arg(name, PostgresScratchDatabase::kServerRole)
                                 : QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    return error;
}

}  // namespace

PostgresScratchDatabase::PostgresScratchDatabase(Owner owner) {
    // The process id keeps names apart between test processes and the counter, shared by every
    // instance in the process, within one: pid 4242's second database is ticketd_test_4242_2.
    static QAtomicInt counter;
    name_ = QStringLiteral("ticketd_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    const QString error = createDatabase(name_, owner);
    if (!error.isEmpty()) {
        failure_ = QStringLiteral("cannot create database %1: %2").arg(name_, error);
        return;
    }
    // conninfo_ stays empty on failure, which the destructor takes as nothing to drop.
    conninfo_ = conninfoOf(name_, owner);
}

QString keptPostgresDatabase(const QString& name, QString& failure) {
    const QString error = createDatabase(name, PostgresScratchDatabase::Owner::Server);
    const QString conninfo = conninfoOf(name, PostgresScratchDatabase::Owner::Server);
    // A database that an earlier run made cannot be made again, and is there to connect to.
    if (!error.isEmpty() && !canConnect(conninfo)) {
        failure = QStringLiteral("cannot create database %1: %2").arg(name, error);
        return {};
    }
    return conninfo;
}

PostgresScratchDatabase::~PostgresScratchDatabase() {
    if (!conninfo_.isEmpty())
        runOnCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
}

ServerFixture::ServerFixture() : ServerFixture(Options{}) {}

ServerFixture::ServerFixture(Options options) : options_(std::move(options)) {
    // FromEnvironment defers to TICKETD_TEST_ENGINE; Sqlite never uses PostgreSQL.
    onPostgres_ = options_.engine == Engine::Postgres ||
                  (options_.engine == Engine::FromEnvironment && testsRunOnPostgres());
    if (onPostgres_ && postgresForTests().isEmpty()) {
        skipReason_ = QStringLiteral("no PostgreSQL cluster for the tests (TICKETD_TEST_PG is not set)");
        // The failure repeats the skip reason, so a test that does not check skipReason() still
        // sees why there is no server.
        failure_ = skipReason_;
        return;
    }
    // A shared database is used as given, so no scratch one is made or dropped.
    if (onPostgres_ && options_.sharedPostgres.isEmpty()) {
        scratch_ = std::make_unique<PostgresScratchDatabase>(PostgresScratchDatabase::Owner::Server);
        if (!scratch_->failure().isEmpty()) {
            failure_ = scratch_->failure();
            return;
        }
    }
    if (!folder_.isValid()) {
        failure_ = QStringLiteral("cannot create a temporary folder");
        return;
    }
    // The result is not kept: started() reads port_, which stays 0 when start() fails.
    start();
}

QString ServerFixture::postgresConninfo() const {
    if (!options_.sharedPostgres.isEmpty())
        return options_.sharedPostgres;
    return scratch_ ? scratch_->conninfo() : QString();
}

ServerFixture::~ServerFixture() {
    stop();
}

QString ServerFixture::databasePath() const {
    if (!options_.sqliteFile.isEmpty())
        return options_.sqliteFile;
    return folder_.filePath(QStringLiteral("station.db"));
}

QString ServerFixture::serverLog() {
    if (process_)
        log_ += QString::fromUtf8(process_->readAllStandardError());
    return log_;
}

bool ServerFixture::restart() {
    stop();
    // start() with no port binds a new free port, so clients must reconnect to port().
    return start();
}

bool ServerFixture::startAgainOnSamePort() {
    stop();
    // lastPort_ survives stop(), which clears only port_ and boardPort_.
    return start(lastPort_);
}

void ServerFixture::stop() {
    if (!process_)
        return;
    // Stderr is read before the kill so the log outlives the process.
    serverLog();
    process_->kill();
    process_->waitForFinished(kStartTimeoutMs);
    process_.reset();
    // Zeroing the port makes started() false until the next start.
    port_ = 0;
    boardPort_ = 0;
}

int ServerFixture::terminate() {
    if (!process_)
        return -1;
    process_->terminate();
    const bool stopped = process_->waitForFinished(kStartTimeoutMs);
    serverLog();
    const int exitCode =
        stopped && process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
    // stop() kills a server that did not stop in time and clears the ports.
    stop();
    return exitCode;
}

bool ServerFixture::start(quint16 port) {
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The administrator password reaches the server through its environment, not its arguments.
    environment.insert(QStringLiteral("TICKETD_ADMIN_PASSWORD"), kAdminPassword);
    process_->setProcessEnvironment(environment);
    if (const qint64 bytes = options_.addressSpaceBytes) {
        // The modifier runs in the child before the program is loaded, so only ticketd gets the
        // limit; soft and hard limits are equal, so it cannot raise them.
        process_->setChildProcessModifier([bytes] {
            const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
            setrlimit(RLIMIT_AS, &limit);
        });
    }
    QStringList arguments{onPostgres_ ? QStringLiteral("--pg") : QStringLiteral("--db"),
                          onPostgres_ ? postgresConninfo() : databasePath(), QStringLiteral("--port"),
                          QString::number(port), QStringLiteral("--quiet")};
    if (options_.testAdministrator)
        arguments << QStringLiteral("--init-admin") << kAdminCode;
    if (options_.demo)
        arguments.append(QStringLiteral("--demo"));
    // Extra arguments come last, after --quiet and the administrator and demo options.
    arguments.append(options_.extraArguments);
    process_->start(serverProgram(), arguments);
    if (!process_->waitForStarted(kStartTimeoutMs)) {
        failure_ = QStringLiteral("cannot start %1: %2").arg(serverProgram(), process_->errorString());
        return false;
    }
    // One deadline covers every line read, not each line.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // The board's line, when it serves one, comes before the listening line.
    for (;;) {
        while (!process_->canReadLine()) {
            if (deadline.hasExpired() || process_->state() != QProcess::Running) {
                // A short wait lets an exiting server finish before its stderr goes into the
                // failure.
                process_->waitForFinished(1000);
                failure_ = QStringLiteral("ticketd did not report its port: %1").arg(serverLog());
                return false;
            }
            // The wait is held to the time left on the deadline and to at least 1 ms.
            process_->waitForReadyRead(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)));
        }
        const QString line = QString::fromUtf8(process_->readLine()).trimmed();
        if (line.startsWith(kBoardPrefix)) {
            boardPort_ = portAtEnd(line);
            // The board port is kept and reading goes on to the listening line.
            continue;
        }
        // Any other line ends the start as failed.
        if (!line.startsWith(kListeningPrefix)) {
            failure_ = QStringLiteral("unexpected line from ticketd: ") + line;
            return false;
        }
        port_ = portAtEnd(line);
        lastPort_ = port_;
        // A listening line without a readable port counts as not started.
        if (port_ == 0)
            failure_ = QStringLiteral("no port in: ") + line;
        return port_ != 0;
    }
}
