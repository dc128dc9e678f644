#include "appserver/postgres_relay_link.h"

#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <QStringList>

#include <set>
#include <stdexcept>

#include "appserver/relay.h"

namespace {

const char* const kChannel = "ticketd_relay";
// How often a server looks whether the others it heard of still run; one that was killed never
// says goodbye, and its desks leave the list at the next look.
constexpr int kLookForGoneServersMs = 3000;
// Fields of a notification: kind, sending server, then what the kind carries.
const QChar kSeparator(0x1f);

pg_conn* connectTo(const QString& conninfo) {
    pg_conn* connection = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(connection) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        PQfinish(connection);
        throw std::runtime_error(QStringLiteral("relay: cannot connect: %1").arg(message).toStdString());
    }
    return connection;
}

}  // namespace

PostgresRelayLink::PostgresRelayLink(const QString& conninfo, Relay& relay) : relay_(relay) {
    listener_ = connectTo(conninfo);
    sender_ = connectTo(conninfo);
    instance_ = static_cast<quint32>(PQbackendPID(listener_));
    PQclear(PQexec(listener_, "LISTEN ticketd_relay"));
    if (pipe(wake_) != 0)
        throw std::runtime_error("relay: no pipe");
    thread_ = std::thread([this] { listen(); });
    notify(QStringLiteral("H") + kSeparator + QString::number(instance_));
}

PostgresRelayLink::~PostgresRelayLink() {
    notify(QStringLiteral("L") + kSeparator + QString::number(instance_));
    const char byte = 0;
    [[maybe_unused]] const auto written = write(wake_[1], &byte, 1);
    thread_.join();
    close(wake_[0]);
    close(wake_[1]);
    PQfinish(listener_);
    PQfinish(sender_);
}

void PostgresRelayLink::publishOnline(const QList<Entry>& entries) {
    QStringList fields{QStringLiteral("L"), QString::number(instance_)};
    for (const Entry& entry : entries)
        fields << QString::number(entry.client) << entry.text;
    notify(fields.join(kSeparator));
}

void PostgresRelayLink::publishToEverybody(const QString& message) {
    notify(QStringList{QStringLiteral("E"), QString::number(instance_), message}.join(kSeparator));
}

void PostgresRelayLink::publishTo(quint64 client, const QString& message) {
    notify(
        QStringList{QStringLiteral("T"), QString::number(instance_), QString::number(client), message}.join(
            kSeparator));
}

// A notification longer than the database takes (8000 bytes) is lost; desks send short lines.
void PostgresRelayLink::notify(const QString& payload) {
    const QByteArray text = payload.toUtf8();
    const char* values[] = {kChannel, text.constData()};
    std::lock_guard guard(senderMutex_);
    PQclear(PQexecParams(sender_, "SELECT pg_notify($1, $2)", 2, nullptr, values, nullptr, nullptr, 0));
}

void PostgresRelayLink::listen() {
    for (;;) {
        pollfd waits[2] = {{PQsocket(listener_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = poll(waits, 2, kLookForGoneServersMs);
        if (ready < 0)
            continue;
        if (waits[1].revents != 0)
            return;
        if (ready == 0) {
            forgetGoneServers();
            continue;
        }
        if (PQconsumeInput(listener_) == 0)
            return;  // the database went away; the servers' sessions notice it too
        while (PGnotify* notification = PQnotifies(listener_)) {
            receive(QString::fromUtf8(notification->extra));
            PQfreemem(notification);
        }
    }
}

// A server's number is the process number of its listening connection, so a number that no
// connection of the database has any more is a server that is gone.
void PostgresRelayLink::forgetGoneServers() {
    if (heard_.empty())
        return;
    PGresult* result = PQexec(listener_, "SELECT pid FROM pg_stat_activity");
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
        std::set<quint32> running;
        for (int row = 0; row < PQntuples(result); ++row)
            running.insert(static_cast<quint32>(QByteArray(PQgetvalue(result, row, 0)).toUInt()));
        for (auto it = heard_.begin(); it != heard_.end();) {
            if (running.count(*it) != 0) {
                ++it;
                continue;
            }
            relay_.remoteOnline(*it, {});
            it = heard_.erase(it);
        }
    }
    PQclear(result);
}

void PostgresRelayLink::receive(const QString& payload) {
    const QStringList fields = payload.split(kSeparator);
    if (fields.size() < 2 || fields.at(1).toUInt() == instance_)
        return;
    const QString& kind = fields.at(0);
    const quint32 sender = fields.at(1).toUInt();
    heard_.insert(sender);
    if (kind == u"H") {
        relay_.republish();
    } else if (kind == u"L") {
        QList<Entry> entries;
        for (qsizetype i = 2; i + 1 < fields.size(); i += 2)
            entries.append(Entry{fields.at(i).toULongLong(), fields.at(i + 1)});
        relay_.remoteOnline(sender, entries);
    } else if (kind == u"E" && fields.size() == 3) {
        relay_.remoteToEverybody(fields.at(2));
    } else if (kind == u"T" && fields.size() == 4) {
        relay_.remoteTo(fields.at(2).toULongLong(), fields.at(3));
    }
}
