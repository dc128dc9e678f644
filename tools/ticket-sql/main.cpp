// ticket-sql: a command-line client of ticketd for administrators.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>

#include "protocol/frame.h"
#include "server_access/server_error.h"
#include "server_access/tcp_app_server.h"
#include "tools/ticket-sql/sql_console.h"
#include "tools/ticket-sql/tty_password.h"

namespace {

// Code 2 means the tool never got as far as running a statement: bad options, no password, or a
// failed connection or login. Code 1 means at least one statement failed; this holds even under
// --keep-going.
enum ExitCode { Success = 0, StatementFailed = 1, CannotStart = 2 };

// The variable only has to be set, not non-empty, so an empty value is sent as the password and no
// prompt appears.
const char kPasswordVariable[] = "TICKET_SQL_PASSWORD";

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ticket-sql"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs statements on ticketd: from the arguments, or from standard input one per line.\n"
        "A select prints its rows as tab-separated values with a header line; other statements\n"
        "print \"N rows affected\". \\call METHOD ARG... calls a server method; quote a text that\n"
        "looks like a number ('8003'). The password is asked for on the terminal unless\n"
        "TICKET_SQL_PASSWORD is set."));
    parser.addHelpOption();
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Server host (127.0.0.1)."),
                                        QStringLiteral("H"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Server port (%1).").arg(wire::kDefaultPort),
                                        QStringLiteral("P"), QString::number(wire::kDefaultPort));
    const QCommandLineOption userOption(
        QStringLiteral("user"), QStringLiteral("Operator code to log in with."), QStringLiteral("CODE"));
    const QCommandLineOption keepGoingOption(
        QStringLiteral("keep-going"), QStringLiteral("Go on with the next statement after a failure."));
    parser.addOptions({hostOption, portOption, userOption, keepGoingOption});
    parser.addPositionalArgument(QStringLiteral("statement"), QStringLiteral("Statements to run, in order."),
                                 QStringLiteral("[statement...]"));
    parser.process(app);

    // The user option has no default, so its presence is checked here.
    if (!parser.isSet(userOption)) {
        err << "ticket-sql: --user CODE is required\n";
        return CannotStart;
    }
    // toUInt rejects text that is not a number. "70000" parses, but it is refused here because the
    // port is then narrowed to quint16.
    bool portIsNumber = false;
    const uint port = parser.value(portOption).toUInt(&portIsNumber);
    if (!portIsNumber || port > 65535) {
        err << "ticket-sql: --port needs a port number\n";
        return CannotStart;
    }

    TcpAppServer server;
    // Both connecting and logging in throw ServerError, and either failure ends the run with code
    // 2.
    try {
        server.connectTo(parser.value(hostOption), static_cast<quint16>(port));
        const QString user = parser.value(userOption);
        if (qEnvironmentVariableIsSet(kPasswordVariable)) {
            server.login(user, qEnvironmentVariable(kPasswordVariable));
        } else {
            // An empty result means there is no terminal to read from.
            const auto typed = readPasswordFromTty(QStringLiteral("Password for %1: ").arg(user));
            if (!typed) {
                err << "ticket-sql: no terminal to ask for the password; set " << kPasswordVariable << '\n';
                return CannotStart;
            }
            server.login(user, *typed);
        }
    } catch (const ServerError& e) {
        err << "ticket-sql: " << e.message() << '\n';
        return CannotStart;
    }

    SqlConsole console(server, out);
    const bool keepGoing = parser.isSet(keepGoingOption);
    int exitCode = Success;
    // Returns whether to go on: true after a success, and after a failure the value of
    // --keep-going. Any failure sets the exit code, and the code stays set for the rest of the
    // run.
    const auto runLine = [&](const QString& line) {
        try {
            console.run(line);
            return true;
        } catch (const ServerError& e) {
            // invalid_argument covers errors the console raises itself, as opposed to errors the
            // server reports.
            err << e.message() << '\n';
        } catch (const std::invalid_argument& e) {
            err << "ticket-sql: " << e.what() << '\n';
        }
        // err is flushed so the failure message comes out before the next statement's output.
        err.flush();
        exitCode = StatementFailed;
        return keepGoing;
    };

    const QStringList statements = parser.positionalArguments();
    // Statements given as arguments take precedence, and standard input is read only when there
    // are none. Each input line, blank ones included, goes to the console as one statement.
    if (!statements.isEmpty()) {
        for (const QString& statement : statements) {
            if (!runLine(statement))
                break;
        }
    } else {
        QTextStream in(stdin);
        QString line;
        // readLineInto returns false at the end of input, which ends the loop.
        while (in.readLineInto(&line)) {
            if (!runLine(line))
                break;
        }
    }
    return exitCode;
}
