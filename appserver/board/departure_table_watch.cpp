/*
 * Runs one background thread that reads the checking trips every kInterval and publishes them. The
 * thread opens its connection lazily and drops it after a failure, so the next round connects
 * again. stop() sets stopping_ and interrupts a running select under the same mutex that guards
 * swapping the connection in, then wakes and joins the thread. A failure is logged once, and a
 * success is logged after it, until the next failure.
 */
#include "appserver/board/departure_table_watch.h"

#include "appserver/board/board_feed.h"
#include "appserver/board/checking_trips.h"
#include "appserver/event_log.h"

namespace board {

DepartureTableWatch::DepartureTableWatch(engine::Engine& engine, BoardFeed& feed, EventLog& log)
    : engine_(engine), feed_(feed), log_(log) {}

DepartureTableWatch::~DepartureTableWatch() {
    stop();
}

void DepartureTableWatch::start() {
    thread_ = std::thread([this] { run(); });
}

void DepartureTableWatch::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        if (db_)
            db_->interrupt();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void DepartureTableWatch::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        readOnce();
        lock.lock();
        // The predicate ends the wait at once for a stop() that came while reading, instead of
        // after kInterval.
        wake_.wait_for(lock, kInterval, [this] { return stopping_; });
    }
    lock.unlock();
    dropConnection();
}

void DepartureTableWatch::readOnce() {
    try {
        if (!db_) {
            auto db = engine_.connect();
            db->setStatementTimeout(kStatementTimeout);
            // Connecting is done without the lock and only the swap-in is locked, so stop() can
            // reach the connection to interrupt it.
            const std::lock_guard lock(mutex_);
            db_ = std::move(db);
        }
        feed_.publish(readCheckingTrips(*db_));
        if (failing_)
            log_.write(QStringLiteral("board: reading the departure table again"));
        failing_ = false;
    } catch (const std::exception& error) {
        if (isStopping())
            return;  // stop() interrupted the select
        if (!failing_) {
            log_.write(QStringLiteral("board: cannot read the departure table: %1")
                           .arg(QString::fromUtf8(error.what())));
        }
        failing_ = true;
        dropConnection();
    }
}

bool DepartureTableWatch::isStopping() {
    const std::lock_guard lock(mutex_);
    return stopping_;
}

void DepartureTableWatch::dropConnection() {
    // The lock_guard is declared after db, so the lock is released first and the old connection is
    // closed outside it.
    std::unique_ptr<engine::Connection> db;
    const std::lock_guard lock(mutex_);
    db.swap(db_);
}

}  // namespace board
