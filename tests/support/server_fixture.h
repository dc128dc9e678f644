#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The server tests run on SQLite, or on PostgreSQL when TICKETD_TEST_ENGINE=postgres; then
// TICKETD_TEST_PG holds the conninfo of a cluster where the tests may create databases (make test
// starts a throwaway one). Without it the PostgreSQL runs are skipped.
bool testsRunOnPostgres();
QString postgresForTests();

// The ticketd under test.
QString serverProgram();

// A fresh PostgreSQL database on the tests' cluster, dropped when this goes away. The cluster's
// own role owns it, or ticketd's: a role that may log in and nothing more, as a station makes one.
class PostgresScratchDatabase {
  public:
    static inline const QString kServerRole = QStringLiteral("ticketd_server");
    enum class Owner { Cluster, Server };

    explicit PostgresScratchDatabase(Owner owner = Owner::Cluster);
    ~PostgresScratchDatabase();
    PostgresScratchDatabase(const PostgresScratchDatabase&) = delete;
    PostgresScratchDatabase& operator=(const PostgresScratchDatabase&) = delete;

    QString failure() const { return failure_; }
    QString conninfo() const { return conninfo_; }

  private:
    QString name_;
    QString conninfo_;
    QString failure_;
};

// A database of the tests' cluster that later runs find again, for rows that take minutes to make:
// owned by ticketd's role as above, made when missing and never dropped. Its conninfo as that role,
// or empty with `failure` saying why.
QString keptPostgresDatabase(const QString& name, QString& failure);

// A real ticketd for a test: started on a free loopback port with a database in a temporary
// folder (or a fresh PostgreSQL database that ticketd's own role owns, see above), stopped
// (killed) when the fixture goes away.
// Every server gets the administrator kAdminCode with kAdminPassword unless told otherwise; `demo`
// also fills the demo station, whose operators and passwords are those of schema::DemoOperators().
class ServerFixture {
  public:
    static inline const QString kAdminCode = QStringLiteral("9999");
    static inline const QString kAdminPassword = QStringLiteral("test-admin-password");

    enum class Engine { FromEnvironment, Sqlite, Postgres };
    struct Options {
        bool demo = false;
        QStringList extraArguments = {};  // e.g. --backup
        Engine engine = Engine::FromEnvironment;
        // On PostgreSQL: a database made already, another fixture's for a second server on it or a
        // kept one (see above).
        QString sharedPostgres = {};
        bool testAdministrator = true;
        // When set, the server runs with this much address space (RLIMIT_AS), to run out of memory.
        qint64 addressSpaceBytes = 0;
        // On SQLite: a database file of the caller's (rows made beforehand) instead of a fresh one.
        QString sqliteFile = {};
    };

    ServerFixture();
    explicit ServerFixture(Options options);
    ~ServerFixture();
    ServerFixture(const ServerFixture&) = delete;
    ServerFixture& operator=(const ServerFixture&) = delete;

    // False when the server did not come up; failure() then says why.
    bool started() const { return port_ != 0; }
    QString failure() const { return failure_; }

    // Set when the fixture is to run on PostgreSQL but no cluster is there: the test should skip.
    QString skipReason() const { return skipReason_; }
    bool onPostgres() const { return onPostgres_; }
    // The PostgreSQL database the server runs on.
    QString postgresConninfo() const;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return port_; }
    // The departure board's port, when the server was started with --board; else 0.
    quint16 boardPort() const { return boardPort_; }
    QString databasePath() const;  // the SQLite file
    qint64 processId() const { return process_ ? process_->processId() : 0; }
    // What the server wrote on stderr so far.
    QString serverLog();

    // Kills the server and starts it again on the same database (a new port).
    bool restart();
    // Starts the server again, after stop(), on the same database and the port it had.
    bool startAgainOnSamePort();
    void stop();
    // Asks the server to stop (SIGTERM) and waits for it; its exit code, or -1 when it crashed or
    // did not stop in time.
    int terminate();

  private:
    // Port 0: any free port.
    bool start(quint16 port = 0);

    Options options_;
    bool onPostgres_ = false;
    QString skipReason_;
    std::unique_ptr<PostgresScratchDatabase> scratch_;
    QTemporaryDir folder_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    quint16 lastPort_ = 0;  // the port of the last start, for a start on the same port
    quint16 boardPort_ = 0;
    QString failure_;
    QString log_;
};
