#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "appserver/engine/engine.h"

class EventLog;

namespace board {

class BoardFeed;

// A thread with a database connection of its own that reads the trips being checked a few times a
// second and publishes the list to the feed, which passes it on only when it changed. Reading the
// database rather than hooking the statements this server runs also sees what another ticketd on
// the same PostgreSQL database changed. One small select on a table of today's trips.
class DepartureTableWatch {
  public:
    static constexpr std::chrono::milliseconds kInterval{400};
    static constexpr std::chrono::milliseconds kStatementTimeout{5000};

    DepartureTableWatch(engine::Engine& engine, BoardFeed& feed, EventLog& log);
    ~DepartureTableWatch();
    DepartureTableWatch(const DepartureTableWatch&) = delete;
    DepartureTableWatch& operator=(const DepartureTableWatch&) = delete;

    void start();
    // Stops the select that runs now, if any, and waits for the thread.
    void stop();

  private:
    void run();
    void readOnce();
    bool isStopping();
    void dropConnection();

    engine::Engine& engine_;
    BoardFeed& feed_;
    EventLog& log_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool failing_ = false;                    // touched by the thread only
    std::unique_ptr<engine::Connection> db_;  // replaced under mutex_, used by the thread only
};

}  // namespace board
