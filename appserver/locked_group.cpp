/*
 * Runs one connection's lock group. lock() takes the local table lock and a matching hold in the
 * engine, and the first grant opens an immediate transaction. unlock() parks each key until the
 * last one, then commits or rolls back and frees every hold at once. Both first call
 * expireIfDue(), so a lapsed lease or idle limit rolls the group back before anything else
 * happens. The reason waits in expiry_ for the owner's next unlock.
 */
#include "appserver/locked_group.h"

#include "appserver/statement_failure.h"

namespace {

// The table-wide hold uses one fixed key, hashed like record keys: record locks hold it shared,
// and table locks hold it exclusively.
const QString kTableKey = QStringLiteral("\x01table");

// FNV-1a over the key's UTF-8 bytes: the same number in every server. Two keys that share a
// number only refuse each other now and then; they are never both granted.
qint64 keyNumber(const QString& key) {
    quint64 hash = 14695981039346656037ull;
    for (const char byte : key.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    return static_cast<qint64>(hash);
}

}  // namespace

LockedGroup::LockedGroup(LockTable& locks, engine::Connection& db, quint64 owner,
                         std::chrono::milliseconds idleLimit)
    : locks_(locks), db_(db), owner_(owner), idleLimit_(idleLimit) {}

LockedGroup::~LockedGroup() {
    abandon();
}

bool LockedGroup::lock(LockTable::Mode mode, const QString& key, Clock::time_point now) {
    // Once expired, the group refuses every lock until unlock() hands over expiry_.
    expireIfDue(now);
    if (!expiry_.isEmpty())
        return false;
    const Slot slot{mode, key};
    // A slot taken earlier in this group, even one unlocked since, still has its hold across
    // servers, so only a new slot asks the other servers.
    const bool heldAlready = held_.contains(slot) || unlocked_.contains(slot);
    if (!locks_.tryLock(owner_, mode, key, now))
        return false;
    if (!heldAlready && !lockAcrossServers(slot)) {
        locks_.unlock(owner_, mode, key);
        return false;
    }
    // Only the first lock of a group opens the transaction and starts the lease; later locks do
    // not extend it.
    if (held_.isEmpty()) {
        try {
            db_.beginImmediate();
        } catch (const engine::StatementError&) {
            locks_.unlock(owner_, mode, key);
            releaseAcrossServers(slot);
            return false;
        }
        leaseEnd_ = now + locks_.lease();
        failure_.clear();
    }
    unlocked_.remove(slot);
    held_.insert(slot);
    lastHeard_ = now;
    return true;
}

LockedGroup::UnlockOutcome LockedGroup::unlock(LockTable::Mode mode, const QString& key) {
    expireIfDue();
    if (!expiry_.isEmpty())
        return UnlockOutcome{true, std::exchange(expiry_, {})};
    const Slot slot{mode, key};
    if (!held_.remove(slot))
        return UnlockOutcome{};
    // The key is kept in unlocked_ rather than freed, so no other desk gets it before the
    // transaction ends.
    unlocked_.insert(slot);
    if (!held_.isEmpty())
        return UnlockOutcome{true, {}};
    // The failure is copied first because finish() clears failure_ through releaseAll().
    const QString failure = failure_;
    try {
        finish(failure.isEmpty());
    } catch (const engine::StatementError& error) {
        // A throwing commit skips releaseAll(), so the sets are still full and abandon() rolls
        // back and frees them.
        abandon();
        return UnlockOutcome{true, QStringLiteral("锁定期间的操作未能提交（%1），已全部撤销。")
                                       .arg(statement_failure::messageFor(error))};
    }
    if (!failure.isEmpty()) {
        return UnlockOutcome{true, QStringLiteral("锁定期间有语句执行失败（%1），已全部撤销。").arg(failure)};
    }
    return UnlockOutcome{true, {}};
}

QString LockedGroup::refusal() const {
    if (!expiry_.isEmpty())
        return expiry_ + QStringLiteral("请先解锁。");
    if (!failure_.isEmpty())
        return QStringLiteral("锁定期间已有语句执行失败（%1），解锁时将全部撤销。").arg(failure_);
    return {};
}

void LockedGroup::noteFailure(const QString& error) {
    // Only the first failure of an open group is kept; with no lock held, the call does nothing.
    if (active() && failure_.isEmpty())
        failure_ = error;
}

void LockedGroup::touch(Clock::time_point now) {
    lastHeard_ = now;
}

std::optional<LockedGroup::Clock::time_point> LockedGroup::deadline() const {
    if (!active() || !leaseEnd_)
        return std::nullopt;
    // For example, with a 30 s lease begun at t=0 and a 5 s idle limit, a desk last heard at t=20
    // s is due at t=25 s, and one heard at t=27 s is due at t=30 s.
    return std::min(*leaseEnd_, lastHeard_ + idleLimit_);
}

bool LockedGroup::expireIfDue(Clock::time_point now) {
    const auto due = deadline();
    if (!due || now < *due)
        return false;
    // The reason is chosen before abandon(), which resets leaseEnd_; the idle reason applies only
    // while the lease has not yet run out.
    const QString reason =
        now >= *leaseEnd_
            ? QStringLiteral("锁定超过 %1 毫秒的时限，锁定期间的操作已撤销。").arg(locks_.lease().count())
            : QStringLiteral("锁定期间 %1 毫秒没有收到本台的请求，操作已撤销，锁已释放。")
                  .arg(idleLimit_.count());
    abandon();
    expiry_ = reason;
    return true;
}

void LockedGroup::abandon() {
    if (held_.isEmpty() && unlocked_.isEmpty())
        return;
    try {
        finish(false);
    } catch (const engine::StatementError&) {
        // The connection is failing as well: the engine drops the transaction with it.
        releaseAll();
    }
}

void LockedGroup::finish(bool commit) {
    if (db_.inTransaction()) {
        if (commit) {
            db_.commit();
        } else {
            db_.rollback();
        }
    }
    releaseAll();
}

void LockedGroup::releaseAll() {
    // Unlocked slots still hold their locks, so they are merged in and freed in the same pass;
    // expiry_ is left for the owner to collect.
    held_.unite(unlocked_);
    for (const Slot& slot : std::as_const(held_)) {
        locks_.unlock(owner_, slot.mode, slot.key);
        releaseAcrossServers(slot);
    }
    held_.clear();
    unlocked_.clear();
    leaseEnd_.reset();
    failure_.clear();
}

bool LockedGroup::lockAcrossServers(const Slot& slot) {
    try {
        if (slot.mode == LockTable::Mode::Table)
            return db_.tryLockAcrossServers(keyNumber(kTableKey), false);
        // A record lock takes the table key shared first, so a table lock on another server blocks
        // it, then takes the record key exclusively; if the record key is taken, the shared table
        // hold is given back.
        if (!db_.tryLockAcrossServers(keyNumber(kTableKey), true))
            return false;
        if (db_.tryLockAcrossServers(keyNumber(slot.key), false))
            return true;
        db_.releaseAcrossServers(keyNumber(kTableKey), true);
    } catch (const engine::StatementError&) {
        // A failed transaction refuses even this; the lock is not granted.
    }
    return false;
}

void LockedGroup::releaseAcrossServers(const Slot& slot) {
    // The table key is released shared for a record slot and exclusive for a table slot, and a
    // record slot also releases its own key; each release has its own catch, so one failure does
    // not skip the other.
    QList<QPair<qint64, bool>> holds{{keyNumber(kTableKey), slot.mode == LockTable::Mode::Record}};
    if (slot.mode == LockTable::Mode::Record)
        holds.append({keyNumber(slot.key), false});
    for (const auto& [key, shared] : holds) {
        try {
            db_.releaseAcrossServers(key, shared);
        } catch (const engine::StatementError&) {
            // The connection is failing; the database frees its locks when it closes.
        }
    }
}
