#include "appserver/board/board_feed.h"

namespace board {

// Keeps the latest board list under one mutex and wakes waiting readers through the condition
// variable whenever a new version is published or the feed closes.
bool BoardFeed::publish(const QByteArray& json) {
    {
        const std::lock_guard lock(mutex_);
        // The version check lets the very first list through even when its JSON is empty; only a
        // repeat of the list already held is dropped.
        if (latest_.version != 0 && latest_.json == json)
            return false;
        latest_ = Snapshot{latest_.version + 1, json};
    }
    // Notified after the lock is released, so woken waiters need not block on it again.
    changed_.notify_all();
    return true;
}

BoardFeed::Snapshot BoardFeed::latest() const {
    const std::lock_guard lock(mutex_);
    return latest_;
}

std::optional<BoardFeed::Snapshot> BoardFeed::waitNewer(quint64 seenVersion, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return closed_ || latest_.version > seenVersion; });
    if (closed_ || latest_.version <= seenVersion)
        return std::nullopt;
    return latest_;
}

void BoardFeed::close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool BoardFeed::isClosed() const {
    const std::lock_guard lock(mutex_);
    return closed_;
}

}  // namespace board
