/*
 * Keeps attempt counts per address and per operator code under one mutex. admit() takes a turn and
 * raises the pending counts, and the returned Attempt reports back through finish() on succeeded()
 * or on destruction. The same mutex and condition variable serve waitUntil(), the hash slots and
 * stop(), so stop() wakes every waiter.
 */
#include "appserver/login_gate.h"

#include <algorithm>

std::optional<LoginGate::Attempt> LoginGate::admit(const QString& address, const QString& code,
                                                   Clock::time_point now) {
    std::lock_guard guard(mutex_);
    forgetOld(byAddress_, now);
    forgetOld(byCode_, now);
    QList<std::pair<QHash<QString, Attempts>*, QString>> keys{{&byAddress_, address}};
    if (!code.isEmpty())
        keys.append({&byCode_, code});
    // The turn is the latest nextTurn among keys already past the free failures; keys still under
    // them cause no delay.
    Clock::time_point turn = now;
    for (const auto& [table, key] : std::as_const(keys)) {
        const auto found = table->constFind(key);
        if (found != table->cend() && found->failures >= options_.freeFailures)
            turn = std::max(turn, found->nextTurn);
    }
    // The attempt is refused before anything is counted, so a refused attempt adds no pending
    // count.
    if (turn - now > options_.longestWait)
        return std::nullopt;
    for (const auto& [table, key] : std::as_const(keys)) {
        auto found = table->find(key);
        if (found == table->end()) {
            // Beyond this many the table does not grow: a newcomer is still bounded by the hash places.
            if (table->size() >= kMaxRemembered)
                continue;
            found = table->insert(key, Attempts{0, 0, now, now});
        }
        ++found->pending;
        found->last = now;
        // Pending attempts count toward the delay. With three free failures, three failures and
        // this attempt pending, delayAfter(4) is 1 s, so the next attempt's turn is a second after
        // this one.
        if (found->failures >= options_.freeFailures)
            found->nextTurn = turn + delayAfter(found->failures + found->pending);
    }
    return Attempt(*this, address, code, turn);
}

LoginGate::Attempt::~Attempt() {
    if (gate_)
        gate_->finish(*this, false);
}

void LoginGate::Attempt::succeeded() {
    if (gate_)
        std::exchange(gate_, nullptr)->finish(*this, true);
}

void LoginGate::finish(const Attempt& attempt, bool success) {
    std::lock_guard guard(mutex_);
    for (auto* table : {&byAddress_, &byCode_}) {
        const QString& key = table == &byAddress_ ? attempt.address_ : attempt.code_;
        const auto found = table->find(key);
        if (found == table->end())
            continue;
        found->pending = std::max(found->pending - 1, 0);
        if (success)
            continue;
        ++found->failures;
        // Counting from the turn rather than from now keeps an entry remembered until after a
        // queued attempt's turn.
        found->last = std::max(found->last, attempt.turn_);
        found->nextTurn = std::max(found->nextTurn, attempt.turn_ + delayAfter(found->failures));
    }
    if (success)
        byCode_.remove(attempt.code_);
}

bool LoginGate::waitUntil(Clock::time_point time) {
    std::unique_lock lock(mutex_);
    // The predicate sends a spurious or unrelated wake-up back to waiting; reaching the time
    // returns true.
    changed_.wait_until(lock, time, [this] { return stopped_; });
    return !stopped_;
}

LoginGate::HashSlot::~HashSlot() {
    if (!gate_)
        return;
    {
        std::lock_guard guard(gate_->mutex_);
        --gate_->hashesRunning_;
    }
    // The notify comes after the mutex is released, so threads waiting in takeHashSlot() recheck
    // the count.
    gate_->changed_.notify_all();
}

std::optional<LoginGate::HashSlot> LoginGate::takeHashSlot() {
    std::unique_lock lock(mutex_);
    const bool free = changed_.wait_for(
        lock, options_.hashWait, [this] { return stopped_ || hashesRunning_ < options_.concurrentHashes; });
    // The predicate also holds once the gate stops, so stopped_ is checked apart from the timeout.
    if (!free || stopped_)
        return std::nullopt;
    ++hashesRunning_;
    return HashSlot(*this);
}

void LoginGate::stop() {
    {
        std::lock_guard guard(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

LoginGate::Clock::duration LoginGate::delayAfter(int attempts) const {
    if (attempts < options_.freeFailures)
        return Clock::duration::zero();
    // Doublings are capped at 20 to keep the shift small. With the defaults, 3 attempts wait 500
    // ms, 5 wait 2 s, and 8 or more are held at 16 s.
    const int doublings = std::min(attempts - options_.freeFailures, 20);
    return std::min<Clock::duration>(options_.firstDelay * (1ll << doublings), options_.longestDelay);
}

void LoginGate::forgetOld(QHash<QString, Attempts>& table, Clock::time_point now) {
    table.removeIf([&](const auto& entry) {
        // Entries with an attempt still pending are kept, so finish() can find them.
        return entry.value().pending == 0 && now - entry.value().last > options_.forgetAfter &&
               now >= entry.value().nextTurn;
    });
}

QStringList LoginGate::signIn(quint64 client, const QString& code, const QString& desk) {
    std::lock_guard guard(mutex_);
    signedIn_.insert(client, SignedIn{code, desk});
    QStringList others;
    for (auto it = signedIn_.cbegin(); it != signedIn_.cend(); ++it) {
        if (it.key() != client && it->code == code)
            others << it->desk;
    }
    return others;
}

void LoginGate::signOut(quint64 client) {
    std::lock_guard guard(mutex_);
    signedIn_.remove(client);
}
