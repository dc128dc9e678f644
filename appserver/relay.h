#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>

#include "appserver/relay_link.h"

// The message relay between desks. Desks cannot be called, so every message waits in the
// addressee's queue until its next poll hands it out, one message per poll.
class Relay {
  public:
    static constexpr int kQueueLimit = 1000;  // a desk that stops polling loses its oldest messages

    struct Options {
        bool backup = false;  // this server only keeps a copy of the data
    };
    // Who sends a text, as the server knows from the login.
    struct Sender {
        QString entry;  // 〖code〗name, as the on-line list shows it; empty before login
        bool administrator = false;
    };
    // A text the sender may not send: orders to quit, shut down or set the clock, the backup
    // server's notice and the other texts desks act on are the administrator's (or the server's).
    class Refused : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };
    explicit Relay(Options options);

    // From here on the on-line list and the messages cross to the other servers on the database.
    void attach(RelayLink* link);

    // What the other servers say, from the link's thread.
    void remoteOnline(quint32 instance, const QList<RelayLink::Entry>& entries);
    void remoteToEverybody(const QString& message);
    void remoteTo(quint64 client, const QString& message);
    void republish();  // a server joined and wants everybody's part of the list

    void connect(quint64 client);
    void disconnect(quint64 client);

    // The reply to one Send_Get_Data text from this client; throws Refused for a text the sender
    // may not send, and then nothing was relayed.
    QString handle(quint64 client, const Sender& sender, const QString& text);
    // A message of the server's own to every desk on line, on every server.
    void announce(const QString& message);
    // What a desk reported of its own work (a sale): every other desk on line, on every server,
    // gets it to bring its seat maps up to date.
    void passOn(quint64 sender, const QString& report);

  private:
    using Entry = RelayLink::Entry;  // text: 〖code〗name; client: this server's number or another's
    struct Mailbox {
        std::deque<QString> pending;
        QList<quint64> lastListSeen;  // who stood at each position of the last list handed out
    };

    QString nextFor(quint64 client);
    void post(quint64 client, const QString& message);
    void announceOnlineList(bool publish = true);
    void sendToEverybody(quint64 sender, const QString& message);
    void sendToPosition(quint64 sender, const QString& position, const QString& message);
    void addToOnlineList(quint64 client, const QString& entry);

    quint64 global(quint64 client) const;
    bool isLocal(quint64 client) const;
    QList<Entry> everyOnline() const;  // every server's entries, by server
    QList<Entry> ownOnline() const;    // this server's entries, by their numbers across servers
    void postAnywhere(quint64 client, const QString& message);

    const Options options_;
    RelayLink* link_ = nullptr;
    std::map<quint32, QList<Entry>> remoteOnline_;
    std::mutex mutex_;
    QHash<quint64, Mailbox> mailboxes_;
    QList<Entry> online_;
};
