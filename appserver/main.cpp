/*
 * Starts the ticket server. It parses the options, picks the SQLite or PostgreSQL engine and
 * prepares the database, then either exits after a one-off day change or builds the shared
 * services and serves. Everything placed in ServerContext is a local declared before the Listener,
 * so it outlives the sessions. The exit status is 0 for help, a finished day change or a stop, 2
 * for bad options, and 1 when preparing, linking, binding the board or listening fails.
 */
#include <QCoreApplication>
#include <QDate>

#include <cstdio>

#include "appserver/board/departure_board.h"
#include "appserver/database_setup.h"
#include "appserver/day_change.h"
#include "appserver/dialect/translator.h"
#include "appserver/engine/postgres/postgres_engine.h"
#include "appserver/engine/sqlite/sqlite_engine.h"
#include "appserver/event_log.h"
#include "appserver/listener.h"
#include "appserver/lock_table.h"
#include "appserver/operator_accounts.h"
#include "appserver/postgres_relay_link.h"
#include "appserver/relay.h"
#include "appserver/schema/catalogue.h"
#include "appserver/server_options.h"
#include "appserver/stop_signals.h"
#include "appserver/terminal_password.h"

namespace {

void printError(const QString& text) {
    // The text is converted to the local 8-bit encoding so it shows as the terminal expects.
    std::fprintf(stderr, "ticketd: %s\n", text.toLocal8Bit().constData());
}

std::optional<QString> administratorPassword(const QString& code) {
    // The environment variable, when set and non-empty, is used instead of asking at the terminal,
    // so no terminal is needed then.
    const QByteArray fromEnvironment = qgetenv("TICKETD_ADMIN_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return QString::fromUtf8(fromEnvironment);
    return readPasswordFromTerminal(QStringLiteral("Password for %1: ").arg(code));
}

void createAdministrator(engine::Connection& db, const QString& code) {
    const std::optional<QString> password = administratorPassword(code);
    // A missing or empty password throws; main() catches it and exits with status 1 before
    // serving.
    if (!password || password->isEmpty())
        throw std::runtime_error("the administrator needs a password");
    const auto existing = operator_accounts::find(db, code);
    // An existing account keeps its non-empty name, otherwise the code is used as the name; the
    // password is set either way.
    const QString name = existing && !existing->name.isEmpty() ? existing->name : code;
    operator_accounts::createOrUpdate(db, {code, name, operator_accounts::kAdministratorRole, {}}, *password);
}

void printDemoLogins(const QList<database_setup::DemoLogin>& logins) {
    if (logins.isEmpty())
        return;
    // Printed on stderr, leaving stdout for the lines that report the server ready; main() skips
    // this when quiet is set.
    std::fputs("ticketd: demo station created; log in with one of these operators:\n", stderr);
    for (const auto& login : logins) {
        std::fprintf(stderr, "  code %-6s password %-10s %s (%s)\n", login.code.toUtf8().constData(),
                     login.password.toUtf8().constData(), login.name.toUtf8().constData(),
                     login.role.toUtf8().constData());
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    // Qt's own event dispatcher rather than GLib's, which wakes itself through an eventfd whenever
    // a socket notifier is switched on or off: twice for every reply a session writes.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication application(argc, argv);
    // Help is answered before the options are checked; unusable options exit with status 2 and the
    // usage text.
    const ParsedOptions parsed = parseServerOptions(QCoreApplication::arguments());
    if (parsed.helpRequested) {
        std::fputs(kServerUsage, stdout);
        return 0;
    }
    if (!parsed.options) {
        printError(parsed.error);
        std::fputs(kServerUsage, stderr);
        return 2;
    }
    const ServerOptions& options = *parsed.options;

    EventLog log(options.quiet);
    // A PostgreSQL connection string selects PostgreSQL; without one, the SQLite file at the
    // database path is used.
    const bool onPostgres = !options.postgresConninfo.isEmpty();
    std::unique_ptr<engine::Engine> engineOwner;
    if (onPostgres)
        engineOwner = std::make_unique<engine::PostgresEngine>(options.postgresConninfo);
    else
        engineOwner = std::make_unique<engine::SqliteEngine>(options.databasePath);
    engine::Engine& engine = *engineOwner;
    const QString databaseName =
        onPostgres ? QStringLiteral("the PostgreSQL database") : options.databasePath;
    dialect::Translator translation(onPostgres ? dialect::Target::Postgres : dialect::Target::Sqlite);
    // The date is read once, so demo data, the recorded day and a day-change-only run all use the
    // same day, even across midnight.
    const QDate today = QDate::currentDate();
    try {
        const auto db = engine.connect();
        // Extra privileges stop the start unless a superuser was allowed; the error begins with
        // what was found.
        if (const QString excess = database_setup::excessPrivileges(*db);
            !excess.isEmpty() && !options.allowSuperuser) {
            throw std::runtime_error(QStringLiteral("%1; ticketd needs only a role of its own that owns its "
                                                    "tables (see the README), or --allow-superuser")
                                         .arg(excess)
                                         .toStdString());
        }
        const database_setup::Preparation prepared = database_setup::prepare(*db);
        const qint64 previousVersion = prepared.previousVersion;
        for (const QString& warning : prepared.warnings)
            log.write(QStringLiteral("warning: ") + warning);
        // A previous version of 0 is not reported as an upgrade; only a lower non-zero version is.
        if (previousVersion != 0 && previousVersion < schema::Version()) {
            log.write(QStringLiteral("database upgraded from schema version %1 to %2")
                          .arg(previousVersion)
                          .arg(schema::Version()));
        }
        if (options.demo) {
            const auto logins = database_setup::fillDemoStationWhenEmpty(*db, translation, today);
            if (!options.quiet)
                printDemoLogins(logins);
        }
        if (!options.initialAdministrator.isEmpty())
            createAdministrator(*db, options.initialAdministrator);
        // This runs before the day-change-only branch returns, so it happens on every start.
        day_change::recordTodayWhenNeverChanged(*db, today);
        if (options.dayChangeOnly) {
            const day_change::Outcome outcome = day_change::changeDayIfDue(*db, translation, today);
            std::fputs(outcome == day_change::Outcome::Changed
                           ? "ticketd: timetable turned to today\n"
                           : "ticketd: the day change was already done today\n",
                       stdout);
            // A day-change-only run exits here without building the relay or the listener.
            return 0;
        }
    } catch (const std::exception& error) {
        printError(
            QStringLiteral("cannot prepare %1: %2").arg(databaseName, QString::fromUtf8(error.what())));
        return 1;
    }

    Relay relay(Relay::Options{options.backup});
    // Servers on one PostgreSQL database share the on-line list and pass messages between them.
    std::unique_ptr<PostgresRelayLink> relayLink;
    // A link that cannot be made exits with status 1; the relay is attached only once the link
    // exists.
    if (onPostgres) {
        try {
            relayLink = std::make_unique<PostgresRelayLink>(options.postgresConninfo, relay);
        } catch (const std::exception& error) {
            printError(QString::fromUtf8(error.what()));
            return 1;
        }
        relay.attach(relayLink.get());
    }
    LockTable locks{std::chrono::seconds(options.lockLeaseSeconds)};
    // Desks reload the timetable they show once it has turned to the new day.
    DayChangeWatch dayChange([&relay] { relay.announce(QStringLiteral("Refleshdb_stabus")); });
    StatementWatch statements;
    LoginGate logins;
    ServerContext context{engine,
                          translation,
                          relay,
                          locks,
                          log,
                          dayChange,
                          statements,
                          logins,
                          SessionLimits{std::chrono::seconds(options.lockIdleSeconds), options.rowLimit,
                                        std::chrono::seconds(options.statementTimeoutSeconds)}};
    std::unique_ptr<DepartureBoard> board;
    if (options.board) {
        board = std::make_unique<DepartureBoard>(engine, log);
        // A board that cannot start exits with status 1 before the listener is created.
        if (!board->start(options.board->address, options.board->port)) {
            printError(QStringLiteral("cannot serve the departure board on %1:%2: %3")
                           .arg(options.board->address.toString())
                           .arg(options.board->port)
                           .arg(board->errorString()));
            return 1;
        }
        // Before the listening line, which tells whoever started this server that it is ready.
        std::fprintf(stdout, "ticketd board on %s:%u\n",
                     options.board->address.toString().toUtf8().constData(),
                     static_cast<unsigned>(board->port()));
    }
    Listener listener(context, options.maxConnections);
    // SIGTERM and SIGINT: no new desks or viewers, open groups rolled back, running statements
    // stopped, exit 0.
    StopSignals stopSignals;
    // The board stops first, then the listener stops taking desks and winds down its sessions.
    QObject::connect(&stopSignals, &StopSignals::received, &listener, [&](int signalNumber) {
        log.write(QStringLiteral("signal %1: stopping").arg(signalNumber));
        if (board)
            board->stop();
        listener.stopServing();
    });
    // The event loop quits only once the last session has ended, which stopServing() signals
    // through stopped().
    QObject::connect(&listener, &Listener::stopped, &application, &QCoreApplication::quit);
    if (!listener.listen(options.address, options.port)) {
        printError(QStringLiteral("cannot listen on %1:%2: %3")
                       .arg(options.address.toString())
                       .arg(options.port)
                       .arg(listener.errorString()));
        return 1;
    }
    // Printed only after listen() succeeds, with the address and port actually bound, so a port of
    // 0 shows the one the system chose.
    std::fprintf(stdout, "ticketd listening on %s:%u\n",
                 listener.serverAddress().toString().toUtf8().constData(),
                 static_cast<unsigned>(listener.serverPort()));
    // Flushed so a reader on a pipe sees the line before the event loop starts.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
