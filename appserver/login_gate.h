#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

// Keeps password guessing slow, and cheap for the server. Once an address, or an operator code,
// has failed a few logins, each further attempt from it waits for a turn: turns are spaced by a
// delay that doubles with every failure and with every attempt still waiting or being checked, so
// connections guessing side by side queue up just as one guessing in a row does, and an attempt
// whose turn is too far off is refused at once. Failures are forgotten a while after the last one;
// a login that succeeds clears its operator code. Desks that log in at once without failing are
// never held back. Apart from that only a few password hashes (each takes 19 MiB) are computed at
// once; a login that finds no free place in time is refused.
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

    // One admitted login attempt: it counts as failed unless succeeded() is called.
    class Attempt {
      public:
        Attempt(LoginGate& gate, QString address, QString code, Clock::time_point turn)
            : gate_(&gate), address_(std::move(address)), code_(std::move(code)), turn_(turn) {}
        Attempt(Attempt&& other) noexcept
            : gate_(std::exchange(other.gate_, nullptr)),
              address_(std::move(other.address_)),
              code_(std::move(other.code_)),
              turn_(other.turn_) {}
        Attempt& operator=(Attempt&&) = delete;
        ~Attempt();
        // When the attempt may be checked.
        Clock::time_point turn() const { return turn_; }
        void succeeded();

      private:
        friend class LoginGate;
        LoginGate* gate_;
        QString address_;
        QString code_;
        Clock::time_point turn_;
    };

    // An attempt for `code` from `address`, its turn taken; nothing, and the attempt not counted,
    // when its turn is more than the longest wait away. An empty code counts only against the
    // address (the code names no operator).
    std::optional<Attempt> admit(const QString& address, const QString& code,
                                 Clock::time_point now = Clock::now());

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

    // Who is logged in where. A connection that logs in is signed in under its operator code (a
    // second login on the same connection replaces the first); the answer names the desks where
    // that code is already at work on other connections of this server. A connection that ends
    // signs out.
    QStringList signIn(quint64 client, const QString& code, const QString& desk);
    void signOut(quint64 client);

  private:
    struct SignedIn {
        QString code;
        QString desk;
    };

    struct Attempts {
        int failures = 0;
        int pending = 0;  // admitted, not yet known to have failed or succeeded
        Clock::time_point last;
        Clock::time_point nextTurn;
    };
    static constexpr qsizetype kMaxRemembered = 4096;

    Clock::duration delayAfter(int attempts) const;
    void forgetOld(QHash<QString, Attempts>& table, Clock::time_point now);
    void finish(const Attempt& attempt, bool success);

    const Options options_;
    std::mutex mutex_;
    std::condition_variable changed_;
    QHash<QString, Attempts> byAddress_;
    QHash<QString, Attempts> byCode_;
    QHash<quint64, SignedIn> signedIn_;
    int hashesRunning_ = 0;
    bool stopped_ = false;
};
