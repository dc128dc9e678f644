#include "appserver/locked_group.h"

namespace {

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

LockedGroup::LockedGroup(LockTable& locks, engine::Connection& db, quint64 owner)
    : locks_(locks), db_(db), owner_(owner) {}

LockedGroup::~LockedGroup() {
    abandon();
}

bool LockedGroup::lock(LockTable::Mode mode, const QString& key, LockTable::Clock::time_point now) {
    expireIfDue(now);
    if (expired_)
        return false;
    const bool heldAlready = held_.contains(Slot{mode, key});
    if (!locks_.tryLock(owner_, mode, key, now))
        return false;
    if (!heldAlready && !lockAcrossServers(Slot{mode, key})) {
        locks_.unlock(owner_, mode, key);
        return false;
    }
    if (held_.isEmpty()) {
        try {
            db_.beginImmediate();
        } catch (const engine::StatementError&) {
            locks_.unlock(owner_, mode, key);
            releaseAcrossServers(Slot{mode, key});
            return false;
        }
        leaseEnd_ = now + locks_.lease();
        failure_.clear();
    }
    held_.insert(Slot{mode, key});
    return true;
}

LockedGroup::UnlockOutcome LockedGroup::unlock(LockTable::Mode mode, const QString& key) {
    expireIfDue();
    if (expired_) {
        expired_ = false;
        return UnlockOutcome{
            true, QStringLiteral(
                      "the lock was held longer than its lease of %1 ms; its statements were rolled back")
                      .arg(locks_.lease().count())};
    }
    if (!held_.remove(Slot{mode, key}))
        return UnlockOutcome{};
    locks_.unlock(owner_, mode, key);
    releaseAcrossServers(Slot{mode, key});
    if (!held_.isEmpty())
        return UnlockOutcome{true, {}};
    const QString failure = failure_;
    try {
        finish(failure.isEmpty());
    } catch (const engine::StatementError& error) {
        db_.rollback();
        return UnlockOutcome{
            true, QStringLiteral("the locked group could not be committed (%1); it was rolled back")
                      .arg(QString::fromUtf8(error.what()))};
    }
    if (!failure.isEmpty()) {
        return UnlockOutcome{
            true, QStringLiteral("a statement of the locked group failed (%1); the group was rolled back")
                      .arg(failure)};
    }
    return UnlockOutcome{true, {}};
}

QString LockedGroup::refusal() const {
    if (expired_) {
        return QStringLiteral(
                   "the lock was held longer than its lease of %1 ms and its statements were rolled back; "
                   "unlock first")
            .arg(locks_.lease().count());
    }
    if (!failure_.isEmpty()) {
        return QStringLiteral(
                   "an earlier statement of this locked group failed (%1); unlock rolls the group back")
            .arg(failure_);
    }
    return {};
}

void LockedGroup::noteFailure(const QString& error) {
    if (active() && failure_.isEmpty())
        failure_ = error;
}

bool LockedGroup::expireIfDue(LockTable::Clock::time_point now) {
    if (!active() || !leaseEnd_ || now < *leaseEnd_)
        return false;
    abandon();
    expired_ = true;
    return true;
}

void LockedGroup::abandon() {
    if (!active())
        return;
    for (const Slot& slot : std::as_const(held_)) {
        locks_.unlock(owner_, slot.mode, slot.key);
        releaseAcrossServers(slot);
    }
    held_.clear();
    try {
        finish(false);
    } catch (const engine::StatementError&) {
        // The connection is failing as well; SQLite drops the transaction with the handle.
    }
}

void LockedGroup::finish(bool commit) {
    leaseEnd_.reset();
    failure_.clear();
    if (db_.inTransaction()) {
        if (commit) {
            db_.commit();
        } else {
            db_.rollback();
        }
    }
    releaseDeferred();
}

bool LockedGroup::lockAcrossServers(const Slot& slot) {
    try {
        if (slot.mode == LockTable::Mode::Table)
            return db_.tryLockAcrossServers(keyNumber(kTableKey), false);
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
    QList<QPair<qint64, bool>> holds{{keyNumber(kTableKey), slot.mode == LockTable::Mode::Record}};
    if (slot.mode == LockTable::Mode::Record)
        holds.append({keyNumber(slot.key), false});
    for (const auto& [key, shared] : holds) {
        try {
            db_.releaseAcrossServers(key, shared);
        } catch (const engine::StatementError&) {
            deferredReleases_.append({key, shared});
        }
    }
}

void LockedGroup::releaseDeferred() {
    const auto pending = std::exchange(deferredReleases_, {});
    for (const auto& [key, shared] : pending) {
        try {
            db_.releaseAcrossServers(key, shared);
        } catch (const engine::StatementError&) {
            // The connection is failing; the database frees its locks when it closes.
        }
    }
}
