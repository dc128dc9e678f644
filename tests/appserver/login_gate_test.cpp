/*
 * Checks how LoginGate throttles failed logins and limits hash slots. admit counts each attempt
 * against both the address and the operator code, and an attempt never marked succeeded counts as
 * a failure. Past the free failures, each attempt gets a turn after the one before, with gaps that
 * double up to a cap. Attempts whose turn lies beyond the longest wait are refused. A success
 * clears its code's count, old failures are forgotten, and stop ends every wait and slot.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "appserver/login_gate.h"

namespace {

using namespace std::chrono_literals;
using Clock = LoginGate::Clock;

const Clock::time_point kStart{};
const QString kDesk = QStringLiteral("10.0.0.7");
const QString kCode = QStringLiteral("1001");
// Marks a refused attempt in the list of waits; no granted turn is that far off.
constexpr Clock::duration kRefused = Clock::duration::max();

// The waits of a run of failing attempts from one address for one code: first `inARow` attempts,
// each sent as soon as the one before has failed, then `sideBySide` attempts sent at once.
std::vector<Clock::duration> waitsOfGuessing(LoginGate& gate, int inARow, int sideBySide) {
    std::vector<Clock::duration> waits;
    Clock::time_point now = kStart;
    for (int i = 0; i < inARow; ++i) {
        const auto attempt = gate.admit(kDesk, kCode, now);
        waits.push_back(attempt ? attempt->turn() - now : kRefused);
        if (attempt)
            now = attempt->turn();
    }
    // Side-by-side attempts are kept here rather than dropped, so all of them stay outstanding
    // while the rest are admitted.
    std::vector<LoginGate::Attempt> waiting;
    for (int i = 0; i < sideBySide; ++i) {
        auto attempt = gate.admit(kDesk, kCode, now);
        waits.push_back(attempt ? attempt->turn() - now : kRefused);
        if (attempt)
            waiting.push_back(std::move(*attempt));
    }
    return waits;
}

TEST(LoginGate, AttemptsPastTheFreeFailuresQueueForTurnsThatDoubleApart) {
    // Trace of the second run: after three free failures the turns stack 0.5, 0.5+1=1.5, +2=3.5,
    // +4=7.5, +8=15.5 s. The next turn would be 31.5 s away, past the longest wait, so it and the
    // one after are refused.
    const struct {
        const char* what;
        int inARow;
        int sideBySide;
        std::vector<Clock::duration> waits;
    } runs[] = {
        {"in a row", 10, 0, {0s, 0s, 0s, 500ms, 1s, 2s, 4s, 8s, 16s, 16s}},
        {"side by side after three failures",
         3,
         7,
         {0s, 0s, 0s, 500ms, 1500ms, 3500ms, 7500ms, 15500ms, kRefused, kRefused}},
        {"side by side without a failure", 0, 8, {0s, 0s, 0s, 0s, 0s, 0s, 0s, 0s}},
    };
    for (const auto& run : runs) {
        LoginGate gate;
        EXPECT_EQ(waitsOfGuessing(gate, run.inARow, run.sideBySide), run.waits) << run.what;
    }
}

TEST(LoginGate, TheLongestDelayBoundsEachStepAndRefusedAttemptsAreNotCounted) {
    // The turns below bear out this reading of the options: one free failure, a first step of 1 s,
    // steps capped at 2 s, and no turn more than 5 s away. Turns come 1, 3 and 5 s out, and the 7
    // s one is refused until the clock reaches 2 s.
    LoginGate gate(LoginGate::Options{1, 1s, 2s, 5s, std::chrono::minutes(15), 4, 0ms});
    gate.admit(kDesk, kCode, kStart);
    std::vector<LoginGate::Attempt> waiting;
    for (const auto turn : {kStart + 1s, kStart + 3s, kStart + 5s}) {
        auto attempt = gate.admit(kDesk, kCode, kStart);
        ASSERT_TRUE(attempt);
        EXPECT_EQ(attempt->turn(), turn);
        waiting.push_back(std::move(*attempt));
    }
    EXPECT_FALSE(gate.admit(kDesk, kCode, kStart)) << "7 s away";
    EXPECT_FALSE(gate.admit(kDesk, kCode, kStart));
    const auto next = gate.admit(kDesk, kCode, kStart + 2s);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->turn(), kStart + 7s) << "the refused ones took no turn";
}

TEST(LoginGate, AddressesAndCodesAreCountedApartAndForgotten) {
    LoginGate gate;
    const QString otherDesk = QStringLiteral("10.0.0.8");
    const QString otherCode = QStringLiteral("1002");
    // Four failures from one address for one code go past the free ones for both the address and
    // the code.
    for (int i = 0; i < 4; ++i)
        gate.admit(kDesk, kCode, kStart);
    const auto turnOf = [&](const QString& address, const QString& code, Clock::time_point now) {
        return gate.admit(address, code, now)->turn();
    };
    EXPECT_GT(turnOf(kDesk, otherCode, kStart), kStart) << "the address is held back for any code";
    EXPECT_GT(turnOf(otherDesk, kCode, kStart), kStart) << "the code is held back from any address";
    EXPECT_EQ(turnOf(otherDesk, otherCode, kStart), kStart);
    EXPECT_EQ(turnOf(otherDesk, QString(), kStart), kStart) << "an unknown code counts for the address";

    const auto later = kStart + std::chrono::minutes(16);
    EXPECT_EQ(turnOf(kDesk, kCode, later), later) << "failures long past are forgotten";
}

TEST(LoginGate, ASuccessClearsItsCodeButNotTheFailuresOfItsAddress) {
    LoginGate gate;
    for (int i = 0; i < 2; ++i)
        gate.admit(kDesk, kCode, kStart);
    for (int i = 0; i < 10; ++i) {
        auto attempt = gate.admit(kDesk, kCode, kStart);
        ASSERT_EQ(attempt->turn(), kStart) << "desks that log in are never held back";
        // Each success clears the code's count, while the address keeps its two earlier failures.
        attempt->succeeded();
    }
    // A third failure of the address, under a new code; the next attempt, under yet another code,
    // is past the free failures.
    gate.admit(kDesk, QStringLiteral("1002"), kStart);
    EXPECT_GT(gate.admit(kDesk, QStringLiteral("1003"), kStart)->turn(), kStart)
        << "the address has failed three times";
    EXPECT_EQ(gate.admit(QStringLiteral("10.0.0.8"), kCode, kStart)->turn(), kStart)
        << "the code's failures went with its success";
}

TEST(LoginGate, OnlySoManyHashesAtOnceAndStopEndsEveryWait) {
    LoginGate gate(LoginGate::Options{3, 500ms, 16s, 30s, std::chrono::minutes(15), 2, 0ms});
    {
        auto first = gate.takeHashSlot();
        auto second = gate.takeHashSlot();
        ASSERT_TRUE(first && second);
        EXPECT_FALSE(gate.takeHashSlot());
        // The slot is moved out and the optional reset, yet the moved-to object still holds the
        // place until the block ends.
        const auto moved = std::move(*first);
        first.reset();
        EXPECT_FALSE(gate.takeHashSlot()) << "a moved place is still taken";
    }
    EXPECT_TRUE(gate.takeHashSlot()) << "places are given back";

    // Four failures past the three free ones give the next attempt a turn in the future, so
    // waitUntil would block if stop had not been called.
    for (int i = 0; i < 4; ++i)
        gate.admit(kDesk, kCode);
    const auto attempt = gate.admit(kDesk, kCode);
    ASSERT_TRUE(attempt);
    gate.stop();
    // After stop, waitUntil returns false instead of waiting for the turn, and no hash slot is
    // handed out.
    EXPECT_FALSE(gate.waitUntil(attempt->turn()));
    EXPECT_FALSE(gate.takeHashSlot());
}

}  // namespace
