#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "appserver/relay_link.h"

struct pg_conn;
class Relay;

// The relay across servers on one PostgreSQL database, by LISTEN/NOTIFY on one channel: each
// server announces its part of the on-line list, broadcasts and addressed messages; a thread of
// its own hands what the others say to the relay. A server that joins asks the others for their
// parts of the list.
class PostgresRelayLink : public RelayLink {
  public:
    PostgresRelayLink(const QString& conninfo, Relay& relay);
    ~PostgresRelayLink() override;
    PostgresRelayLink(const PostgresRelayLink&) = delete;
    PostgresRelayLink& operator=(const PostgresRelayLink&) = delete;

    quint32 instance() const override { return instance_; }
    void publishOnline(const QList<Entry>& entries) override;
    void publishToEverybody(const QString& message) override;
    void publishTo(quint64 client, const QString& message) override;

  private:
    void notify(const QString& payload);
    void listen();
    void receive(const QString& payload);
    void forgetGoneServers();

    Relay& relay_;
    pg_conn* listener_ = nullptr;
    pg_conn* sender_ = nullptr;
    std::mutex senderMutex_;
    quint32 instance_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::set<quint32> heard_;  // the other servers, touched by the listening thread only
};
