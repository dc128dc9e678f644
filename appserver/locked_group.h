#pragma once

#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

#include "appserver/engine/engine.h"
#include "appserver/lock_table.h"

// The statements one connection sends between a granted lock and its unlock. The first granted lock
// opens a write transaction; the last unlock commits it, or rolls it back when a statement in
// between failed. A lease that runs out, a desk that sends nothing for the idle limit, or a dropped
// connection rolls it back too: a desk that hangs does not keep the write lock for long.
// Servers sharing one database see each other's locks through the engine: a record key is an
// exclusive hold on the key's hash and a shared hold on the table's, a table lock an exclusive
// hold on the table's, so two servers never grant the same key.
// Every lock the group took stays taken until its transaction has ended, an unlocked key included:
// a desk that gets the key must find the seat as the committed group left it.
class LockedGroup {
  public:
    using Clock = LockTable::Clock;
    static constexpr std::chrono::seconds kDefaultIdleLimit{5};

    LockedGroup(LockTable& locks, engine::Connection& db, quint64 owner,
                std::chrono::milliseconds idleLimit = kDefaultIdleLimit);
    ~LockedGroup();
    LockedGroup(const LockedGroup&) = delete;
    LockedGroup& operator=(const LockedGroup&) = delete;

    bool lock(LockTable::Mode mode, const QString& key, Clock::time_point now = Clock::now());

    struct UnlockOutcome {
        bool released = false;
        QString rollbackReason;  // set when the group was rolled back instead of committed
    };
    UnlockOutcome unlock(LockTable::Mode mode, const QString& key);

    bool active() const { return !held_.isEmpty(); }
    // Why statements cannot run now (an earlier one failed, or the group expired); empty when they can.
    QString refusal() const;
    void noteFailure(const QString& error);
    // The desk was heard from: the idle limit counts from now.
    void touch(Clock::time_point now = Clock::now());
    // When the group expires unless the desk is heard from first; nothing while no lock is held.
    std::optional<Clock::time_point> deadline() const;
    // Rolls back and frees every lock when the lease or the idle limit has run out; true when it did.
    bool expireIfDue(Clock::time_point now = Clock::now());
    // The connection is going away: roll back and free every lock.
    void abandon();

  private:
    struct Slot {
        LockTable::Mode mode;
        QString key;
        bool operator==(const Slot&) const = default;
    };
    friend size_t qHash(const Slot& slot, size_t seed) {
        return qHash(slot.key, seed) ^ static_cast<size_t>(slot.mode);
    }

    // Ends the transaction, then frees every lock of the group.
    void finish(bool commit);
    void releaseAll();
    // The same lock for the servers sharing the database; false when one of them holds it.
    bool lockAcrossServers(const Slot& slot);
    void releaseAcrossServers(const Slot& slot);

    LockTable& locks_;
    engine::Connection& db_;
    const quint64 owner_;
    const std::chrono::milliseconds idleLimit_;
    QSet<Slot> held_;
    QSet<Slot> unlocked_;  // given back by the desk, freed when the transaction ends
    std::optional<Clock::time_point> leaseEnd_;
    Clock::time_point lastHeard_;
    QString failure_;  // the first failed statement of the group
    QString expiry_;   // why the group was rolled back on its own; the owner's next unlock reports it
};
