#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace engine {

// The writers of one SQLite file in this process, let in one at a time in the order they asked.
// SQLite's own wait for its write lock sleeps in steps that grow to 100 ms and lets in whoever
// tries at the moment the lock is free, so with many desks writing, a writer that has waited a
// while keeps losing to fresh ones and some sales take hundreds of times as long as the rest.
// A connection takes its turn here before it asks SQLite for the write lock and gives it back
// when its write ends; SQLite's lock stays what keeps the file consistent.
class WriteTurns {
  public:
    // The turns of the file at `path`, shared by every connection of this process to it; none for
    // an in-memory database.
    static std::shared_ptr<WriteTurns> ofFile(const QString& path);

    // Waits for this writer's turn; false when it did not come within `patience`.
    bool take(std::chrono::milliseconds patience);
    void giveBack();
    // How many writers wait for their turn now.
    int waiting();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::uint64_t> waiting_;  // tickets in the order they were drawn
    std::uint64_t nextTicket_ = 0;
    bool taken_ = false;
};

}  // namespace engine
