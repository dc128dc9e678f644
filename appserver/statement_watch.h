#pragma once

#include <QHash>

#include <atomic>
#include <mutex>
#include <thread>

#include "appserver/engine/engine.h"

// Ends the work of a request that nobody waits for any more: its desk hung up, or the server is
// stopping. A session runs each request on its own thread and cannot see its socket meanwhile, so
// one thread of the watch waits for the hang-up of every desk's socket, and interrupts that desk's
// statements while a request of it runs, until the request ends. The connection is not used again
// afterwards: the session ends, and closing the connection ends its transaction.
//
// A request costs the watch nothing but a mutex: the sockets are watched from the session's start
// (an epoll set, which holds no socket open), and the watching thread wakes only for a hang-up, a
// request that starts already interrupted, or the server's stop.
class StatementWatch {
  public:
    enum class Reason { None, HungUp, Stopping };

    StatementWatch();
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    class Request;

    // One desk's connection on `socket`, from construction to destruction.
    class Desk {
      public:
        Desk(StatementWatch& watch, qintptr socket, engine::Connection& db);
        ~Desk();
        Desk(const Desk&) = delete;
        Desk& operator=(const Desk&) = delete;

      private:
        friend class Request;
        StatementWatch& watch_;
        quint64 id_;
    };

    // One request being run for the desk, from construction to destruction.
    class Request {
      public:
        explicit Request(Desk& desk);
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
    struct Watched {
        engine::Connection* db = nullptr;
        bool hungUp = false;   // the desk closed its side (or the line broke)
        bool running = false;  // a request of the desk is being run
        Reason interruption = Reason::None;
    };

    void watch();
    void wake();

    mutable std::mutex mutex_;
    QHash<quint64, Watched> desks_;
    quint64 nextId_ = 0;
    std::atomic<bool> stopping_ = false;
    bool quitting_ = false;
    int wakeFd_ = -1;   // an eventfd that breaks the watching thread's wait
    int epollFd_ = -1;  // the desks' sockets and the eventfd
    std::thread thread_;
};
