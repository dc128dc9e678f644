/*
 * Turns ticketd's command line into ServerOptions, or into the error text or help request that
 * stops start-up. parseServerOptions walks the arguments from the second on, since the first is
 * the program. Each option that names a value takes the next argument as that value. The helpers
 * in the anonymous namespace check ports, ADDR:PORT pairs and positive counts, and return nothing
 * on bad text. A repeated option keeps its last value, and the first error met ends the walk. Only
 * after every argument is read does it require exactly one of a SQLite file and a PostgreSQL
 * connection.
 */
#include "appserver/server_options.h"

#include "protocol/frame.h"

// The defaults named here are written out by hand, apart from the values that ServerOptions and
// parseServerOptions set, so changing a default means changing this text too.
const char* const kServerUsage =
    "Usage: ticketd (--db FILE | --pg CONNINFO) [--port N] [--listen ADDR:PORT] [--demo] [--init-admin "
    "CODE]\n"
    "               [--backup] [--quiet] [--max-connections N] [--lock-lease SECONDS]\n"
    "               [--lock-idle SECONDS] [--statement-timeout SECONDS] [--row-limit N] [--day-change]\n"
    "               [--allow-superuser] [--board ADDR:PORT]\n"
    "\n"
    "The application server of the bus-station ticketing system: owns the database, runs the\n"
    "statements that workstations send, keeps seat locks and relays messages between desks.\n"
    "\n"
    "  --db FILE            SQLite database file (created with every table when empty)\n"
    "  --pg CONNINFO        a PostgreSQL database instead (libpq conninfo, e.g. \"host=db "
    "dbname=station\");\n"
    "                       several servers may share it: locks, messages and the on-line list are shared\n"
    "  --port N             TCP port on 127.0.0.1 (default 7520; 0 picks a free port and prints it)\n"
    "  --listen ADDR:PORT   listen on another address\n"
    "  --demo               fill an empty database with a demo station\n"
    "  --init-admin CODE    create the administrator CODE (password from TICKETD_ADMIN_PASSWORD\n"
    "                       or the terminal)\n"
    "  --backup             this server keeps only a copy of the data; desks are told so\n"
    "  --quiet              no log lines on stderr\n"
    "  --max-connections N  refuse connections beyond N at once (default 128)\n"
    "  --lock-lease SECONDS roll back and free a seat lock held longer than this (default 30)\n"
    "  --lock-idle SECONDS  roll back and free a seat lock whose desk sends nothing for this long\n"
    "                       (default 5)\n"
    "  --statement-timeout SECONDS\n"
    "                       stop a statement that runs longer than this (default 30)\n"
    "  --row-limit N        refuse results of more than N rows (default 200000)\n"
    "  --day-change         turn the timetable to today when that is still due, then exit\n"
    "  --allow-superuser    run although the PostgreSQL role is a superuser or may bypass row\n"
    "                       security, create roles or reach the server's files and programs\n"
    "  --board ADDR:PORT    serve the hall's departure board (the trips being checked) as a web\n"
    "                       page on this address, e.g. 0.0.0.0:8080 (port 0 picks a free port)\n"
    "  --help               show this text\n";

namespace {

// Parsed as unsigned; 0 is accepted because it asks for a free port, while anything above 65535,
// e.g. 70000, gives nothing.
std::optional<quint16> portOf(const QString& text) {
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

// ADDR:PORT, with an IPv6 address in brackets: [::1]:7520.
std::optional<ListenAddress> listenAddressOf(const QString& text) {
    // The last colon splits, so the colons of an IPv6 address stay in the host: "[::1]:7520" has
    // its last colon at 5, giving port 7520 and host "[::1]", which loses its brackets below. A
    // colon at 0, or none at all, leaves no port, so ":7520" and "7520" are refused.
    const qsizetype colon = text.lastIndexOf(u':');
    const auto port = colon > 0 ? portOf(text.mid(colon + 1)) : std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    // QHostAddress takes only a literal address, so a host name is null here and refused.
    const QHostAddress address(host);
    if (!port || address.isNull())
        return std::nullopt;
    return ListenAddress{address, *port};
}

// Read as int, so text beyond its range fails like any non-number; zero and negatives are refused,
// and the value is widened to qint64 so the row limit can take it.
std::optional<qint64> positiveNumber(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    return number;
}

}  // namespace

ParsedOptions parseServerOptions(const QStringList& arguments) {
    ServerOptions options;
    // The wire protocol's default port replaces the struct's own initial value, and --port or
    // --listen may replace it again.
    options.port = wire::kDefaultPort;
    const auto failure = [](const QString& error) { return ParsedOptions{std::nullopt, error, false}; };
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments.at(i);
        // Help wins over anything still to come, even an unknown option or a missing --db/--pg,
        // but not over an error already met earlier in the walk.
        if (name == QLatin1String("--help") || name == QLatin1String("-h"))
            return ParsedOptions{std::nullopt, {}, true};
        const bool takesValue =
            name == QLatin1String("--db") || name == QLatin1String("--pg") ||
            name == QLatin1String("--port") || name == QLatin1String("--listen") ||
            name == QLatin1String("--init-admin") || name == QLatin1String("--max-connections") ||
            name == QLatin1String("--lock-lease") || name == QLatin1String("--lock-idle") ||
            name == QLatin1String("--statement-timeout") || name == QLatin1String("--row-limit") ||
            name == QLatin1String("--board");
        // An option that wants a value but comes last fails here rather than reading past the
        // list. The value is taken with ++i so it is never read as an option name: --db --demo
        // stores "--demo" as the file.
        if (takesValue && i + 1 >= arguments.size())
            return failure(name + QStringLiteral(" needs a value"));
        const QString value = takesValue ? arguments.at(++i) : QString();
        if (name == QLatin1String("--db")) {
            options.databasePath = value;
        } else if (name == QLatin1String("--pg")) {
            if (value.isEmpty())
                return failure(QStringLiteral("--pg needs a connection text"));
            options.postgresConninfo = value;
        } else if (name == QLatin1String("--port")) {
            const auto port = portOf(value);
            if (!port)
                return failure(QStringLiteral("--port needs a number from 0 to 65535"));
            options.port = *port;
        } else if (name == QLatin1String("--listen")) {
            const auto listen = listenAddressOf(value);
            if (!listen)
                return failure(QStringLiteral("--listen needs ADDR:PORT"));
            options.address = listen->address;
            options.port = listen->port;
        } else if (name == QLatin1String("--board")) {
            // The board keeps an address and port of its own and leaves the workstation listener
            // as it is.
            options.board = listenAddressOf(value);
            if (!options.board)
                return failure(QStringLiteral("--board needs ADDR:PORT"));
        } else if (name == QLatin1String("--init-admin")) {
            if (value.isEmpty())
                return failure(QStringLiteral("--init-admin needs an operator code"));
            options.initialAdministrator = value;
        } else if (name == QLatin1String("--max-connections")) {
            bool ok = false;
            // Same positive rule as positiveNumber, checked inline after the field is written; a
            // refusal returns no options, so the bad value never leaves.
            options.maxConnections = value.toInt(&ok);
            if (!ok || options.maxConnections < 1)
                return failure(QStringLiteral("--max-connections needs a positive number"));
        } else if (name == QLatin1String("--lock-lease")) {
            bool ok = false;
            options.lockLeaseSeconds = value.toInt(&ok);
            if (!ok || options.lockLeaseSeconds < 1)
                return failure(QStringLiteral("--lock-lease needs a positive number"));
        } else if (name == QLatin1String("--lock-idle")) {
            const auto seconds = positiveNumber(value);
            if (!seconds)
                return failure(QStringLiteral("--lock-idle needs a positive number"));
            options.lockIdleSeconds = static_cast<int>(*seconds);
        } else if (name == QLatin1String("--statement-timeout")) {
            const auto seconds = positiveNumber(value);
            if (!seconds)
                return failure(QStringLiteral("--statement-timeout needs a positive number"));
            options.statementTimeoutSeconds = static_cast<int>(*seconds);
        } else if (name == QLatin1String("--row-limit")) {
            const auto rows = positiveNumber(value);
            if (!rows)
                return failure(QStringLiteral("--row-limit needs a positive number"));
            options.rowLimit = *rows;
        } else if (name == QLatin1String("--demo")) {
            options.demo = true;
        } else if (name == QLatin1String("--quiet")) {
            options.quiet = true;
        } else if (name == QLatin1String("--backup")) {
            options.backup = true;
        } else if (name == QLatin1String("--day-change")) {
            options.dayChangeOnly = true;
        } else if (name == QLatin1String("--allow-superuser")) {
            options.allowSuperuser = true;
        } else {
            return failure(QStringLiteral("unknown option ") + name);
        }
    }
    // Equal emptiness means neither or both were given; either way start-up is refused.
    if (options.databasePath.isEmpty() == options.postgresConninfo.isEmpty())
        return failure(QStringLiteral("one of --db FILE and --pg CONNINFO is required"));
    return ParsedOptions{options, {}, false};
}
