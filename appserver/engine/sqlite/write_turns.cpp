/*
 * Gives the writers of one file in this process their turns in the order they asked. ofFile()
 * keeps a registry of one WriteTurns per absolute path. take() draws a ticket and waits until no
 * turn is out and its ticket heads the queue. giveBack() frees the turn and wakes every waiter so
 * the new head can proceed.
 */
#include "appserver/engine/sqlite/write_turns.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

namespace engine {

std::shared_ptr<WriteTurns> WriteTurns::ofFile(const QString& path) {
    if (path.isEmpty() || path == u":memory:" || path.startsWith(u"file:"))
        return nullptr;
    static std::mutex registryMutex;
    static std::map<QString, std::weak_ptr<WriteTurns>> registry;
    const QString key = QFileInfo(path).absoluteFilePath();
    const std::lock_guard guard(registryMutex);
    // The registry holds weak pointers, so turns last only while some connection holds them, and
    // an expired entry is replaced.
    std::shared_ptr<WriteTurns> turns = registry[key].lock();
    if (!turns) {
        turns = std::make_shared<WriteTurns>();
        registry[key] = turns;
    }
    return turns;
}

bool WriteTurns::take(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    waiting_.push_back(ticket);
    const bool granted =
        changed_.wait_for(lock, patience, [&] { return !taken_ && waiting_.front() == ticket; });
    // The ticket leaves the queue whether or not the turn came, so a writer that gave up never
    // blocks the ones behind it.
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), ticket));
    if (granted) {
        taken_ = true;
        return true;
    }
    lock.unlock();
    changed_.notify_all();  // the writer behind this one may be first now
    return false;
}

void WriteTurns::giveBack() {
    {
        const std::lock_guard guard(mutex_);
        taken_ = false;
    }
    changed_.notify_all();
}

int WriteTurns::waiting() {
    const std::lock_guard guard(mutex_);
    return static_cast<int>(waiting_.size());
}

}  // namespace engine
