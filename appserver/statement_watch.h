#pragma once

#include <QHash>

#include <atomic>
#include <mutex>
#include <thread>

#include "appserver/engine/engine.h"

// Ends the work of a request that nobody waits for any more: its desk hung up, or the server is
// stopping. A session runs each request on its own thread and cannot see its socket meanwhile, so
// one thread of the watch looks at the sockets of every connection that is running a request, and
// interrupts that connection's statements until the request ends. The connection is not used
// again afterwards: the session ends, and closing the connection ends its transaction.
class StatementWatch {
  public:
    enum class Reason { None, HungUp, Stopping };

    StatementWatch();
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    // One request being run for the desk on `socket`, from construction to destruction.
    class Request {
      public:
        Request(StatementWatch& watch, qintptr socket, engine::Connection& db);
        ~Request();
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;
        // Why the request's statements were interrupted, if they were.
        Reason interruption() const;

      private:
        StatementWatch& watch_;
        quint64 id_;
    };

    // Interrupts every running request; requests that start later are the sessions' to refuse.
    void stopAll();
    bool stopping() const { return stopping_; }

  private:
    struct Running {
        qintptr socket = -1;
        engine::Connection* db = nullptr;
        Reason interruption = Reason::None;
    };

    void watch();
    void wake();

    mutable std::mutex mutex_;
    QHash<quint64, Running> running_;
    quint64 nextId_ = 0;
    std::atomic<bool> stopping_ = false;
    bool quitting_ = false;
    int wakeFd_ = -1;  // an eventfd that breaks the watching thread's wait
    std::thread thread_;
};
