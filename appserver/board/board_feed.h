#pragma once

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace board {

// The latest list of trips being checked (as JSON), handed from the thread that reads it to the
// threads that send it to viewers. Each new list gets the next version; one equal to the list before
// it is no news and is dropped.
class BoardFeed {
  public:
    struct Snapshot {
        quint64 version = 0;  // 0: no list read yet
        QByteArray json;
    };

    // Makes `json` the latest list unless it equals the one there; whether it did.
    bool publish(const QByteArray& json);
    Snapshot latest() const;
    // The latest list once its version is above `seenVersion`; nothing when `wait` passed first or
    // the feed was closed.
    std::optional<Snapshot> waitNewer(quint64 seenVersion, std::chrono::milliseconds wait);
    // Wakes every waiter for good: the board is stopping.
    void close();
    bool isClosed() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Snapshot latest_;
    bool closed_ = false;
};

}  // namespace board
