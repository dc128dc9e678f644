#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

// An address to listen on, as --listen and --board take it.
struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

struct ServerOptions {
    static constexpr int kDefaultMaxConnections = 128;

    QString databasePath;
    QString postgresConninfo;  // set: the database is this PostgreSQL database, not a SQLite file
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 7520;
    bool demo = false;
    QString initialAdministrator;  // operator code, empty when none is to be created
    bool quiet = false;
    bool backup = false;
    bool dayChangeOnly = false;   // run the day change when due and exit instead of serving
    bool allowSuperuser = false;  // serve although the PostgreSQL role may do more than it needs
    int maxConnections = kDefaultMaxConnections;
    int lockLeaseSeconds = 30;
    int lockIdleSeconds = 5;
    int statementTimeoutSeconds = 30;
    qint64 rowLimit = 200000;
    // The hall's departure board, served over HTTP on an address of its own; none when not set.
    std::optional<ListenAddress> board;
};

// The options of ticketd's command line, or the text that explains what is wrong with it.
struct ParsedOptions {
    std::optional<ServerOptions> options;
    QString error;
    bool helpRequested = false;
};
ParsedOptions parseServerOptions(const QStringList& arguments);

extern const char* const kServerUsage;
