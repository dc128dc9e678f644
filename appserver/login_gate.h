#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

// Keeps password guessing slow, and cheap for the server. An attempt counts against its address and
// its operator code as failed until it succeeds. Once either has a few of those, each further
// attempt waits for a turn: turns are spaced by a delay that doubles with every attempt, so
// connections guessing side by side queue up just as one guessing in a row does, and an attempt
// whose turn is too far off is refused at once. Failures are forgotten a while after the last one.
// Apart from that only a few password hashes (each takes 19 MiB) are computed at once; a login that
// finds no free place in time is refused.
// Waiting holds no lock that other connections need; stop() ends every wait.
class LoginGate {
  public:
    using Clock = std::chrono::steady_clock;
    struct Options {
        int freeFailures = 3;  // failures before the first delay
        std::chrono::milliseconds firstDelay{500};
        std::chrono::milliseconds longestDelay{16000};
        std::chrono::milliseconds longestWait{30000};  // a turn further off is refused
        std::chrono::minutes forgetAfter{15};
        int concurrentHashes = 4;
        std::chrono::milliseconds hashWait{10000};
    };

    LoginGate() : LoginGate(Options{}) {}
    explicit LoginGate(Options options) : options_(options) {}

    // The time at which an attempt for `code` from `address` may be checked, its turn now taken;
    // nothing, and the attempt not counted, when that is more than the longest wait away. An empty
    // code counts only against the address (the code names no operator).
    std::optional<Clock::time_point> admit(const QString& address, const QString& code,
                                           Clock::time_point now = Clock::now());
    // The admitted attempt succeeded: it no longer counts against its address, and its code starts
    // afresh.
    void recordSuccess(const QString& address, const QString& code);

    // False when the gate was stopped before the time came.
    bool waitUntil(Clock::time_point time);

    // A place to compute one password hash; given back when it goes away.
    class HashSlot {
      public:
        explicit HashSlot(LoginGate& gate) : gate_(&gate) {}
        HashSlot(HashSlot&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {}
        HashSlot& operator=(HashSlot&&) = delete;
        ~HashSlot();

      private:
        LoginGate* gate_;
    };
    // Waits for a free place up to the hash wait; nothing when none came free or the gate stopped.
    std::optional<HashSlot> takeHashSlot();

    void stop();

  private:
    struct Attempts {
        int count = 0;  // failed, or not yet known to have succeeded
        Clock::time_point last;
        Clock::time_point nextTurn;
    };
    static constexpr qsizetype kMaxRemembered = 4096;

    Clock::duration delayAfter(int attempts) const;
    void forgetOld(QHash<QString, Attempts>& table, Clock::time_point now);

    const Options options_;
    std::mutex mutex_;
    std::condition_variable changed_;
    QHash<QString, Attempts> byAddress_;
    QHash<QString, Attempts> byCode_;
    int hashesRunning_ = 0;
    bool stopped_ = false;
};
