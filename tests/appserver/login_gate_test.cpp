#include <gtest/gtest.h>

#include "appserver/login_gate.h"

namespace {

using namespace std::chrono_literals;
using Clock = LoginGate::Clock;

const Clock::time_point kStart{};
const QString kDesk = QStringLiteral("10.0.0.7");
const QString kCode = QStringLiteral("1001");

constexpr Clock::duration kRefused = Clock::duration::max();

// The wait before each of a run of attempts, all failing, from one address for one code; each
// attempt arrives `spacing` after the previous one.
std::vector<Clock::duration> waitsOfFailingRun(LoginGate& gate, int attempts, Clock::duration spacing) {
    std::vector<Clock::duration> waits;
    Clock::time_point now = kStart;
    for (int i = 0; i < attempts; ++i, now += spacing) {
        const auto turn = gate.admit(kDesk, kCode, now);
        waits.push_back(turn ? *turn - now : kRefused);
    }
    return waits;
}

TEST(LoginGate, AttemptsPastTheFreeOnesQueueForTurnsThatDoubleApart) {
    const struct {
        const char* what;
        Clock::duration spacing;
        std::vector<Clock::duration> waits;
    } runs[] = {
        {"side by side", 0s, {0s, 0s, 0s, 500ms, 1500ms, 3500ms, 7500ms, 15500ms, kRefused, kRefused}},
        {"every half second", 500ms, {0s, 0s, 0s, 0s, 500ms, 2000ms, 5500ms, 13000ms, 28500ms}},
        {"slower than the delays", 20s, {0s, 0s, 0s, 0s, 0s, 0s, 0s, 0s}},
    };
    for (const auto& run : runs) {
        LoginGate gate;
        EXPECT_EQ(waitsOfFailingRun(gate, static_cast<int>(run.waits.size()), run.spacing), run.waits)
            << run.what;
    }
}

TEST(LoginGate, TheLongestDelayBoundsEachStepAndRefusedAttemptsAreNotCounted) {
    LoginGate gate(LoginGate::Options{1, 1s, 2s, 5s, std::chrono::minutes(15), 4, 0ms});
    EXPECT_EQ(gate.admit(kDesk, kCode, kStart), kStart);
    EXPECT_EQ(gate.admit(kDesk, kCode, kStart), kStart + 1s);
    EXPECT_EQ(gate.admit(kDesk, kCode, kStart), kStart + 3s);
    EXPECT_EQ(gate.admit(kDesk, kCode, kStart), kStart + 5s);
    EXPECT_FALSE(gate.admit(kDesk, kCode, kStart)) << "7 s away";
    EXPECT_FALSE(gate.admit(kDesk, kCode, kStart));
    EXPECT_EQ(gate.admit(kDesk, kCode, kStart + 2s), kStart + 7s) << "the refused ones took no turn";
}

TEST(LoginGate, AddressesAndCodesAreCountedApartAndForgotten) {
    LoginGate gate;
    const QString otherDesk = QStringLiteral("10.0.0.8");
    const QString otherCode = QStringLiteral("1002");
    for (int i = 0; i < 4; ++i)
        gate.admit(kDesk, kCode, kStart);

    EXPECT_GT(*gate.admit(kDesk, otherCode, kStart), kStart) << "the address is held back for any code";
    EXPECT_GT(*gate.admit(otherDesk, kCode, kStart), kStart) << "the code is held back from any address";
    EXPECT_EQ(gate.admit(otherDesk, otherCode, kStart), kStart);
    EXPECT_EQ(gate.admit(otherDesk, QString(), kStart), kStart) << "an unknown code counts for the address";

    const auto later = kStart + std::chrono::minutes(16);
    EXPECT_EQ(gate.admit(kDesk, kCode, later), later) << "failures long past are forgotten";
}

TEST(LoginGate, ASuccessClearsItsCodeAndTakesItsAttemptOffTheAddress) {
    LoginGate gate;
    for (int i = 0; i < 2; ++i)
        gate.admit(kDesk, kCode, kStart);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(gate.admit(kDesk, kCode, kStart), kStart) << "desks that log in are never held back";
        gate.recordSuccess(kDesk, kCode);
    }
    gate.admit(kDesk, QStringLiteral("1002"), kStart);
    EXPECT_GT(*gate.admit(kDesk, QStringLiteral("1003"), kStart), kStart)
        << "the two failures before stay counted against the address";
}

TEST(LoginGate, OnlySoManyHashesAtOnceAndStopEndsEveryWait) {
    LoginGate gate(LoginGate::Options{3, 500ms, 16s, 30s, std::chrono::minutes(15), 2, 0ms});
    {
        auto first = gate.takeHashSlot();
        auto second = gate.takeHashSlot();
        ASSERT_TRUE(first && second);
        EXPECT_FALSE(gate.takeHashSlot());
        const auto moved = std::move(*first);
        first.reset();
        EXPECT_FALSE(gate.takeHashSlot()) << "a moved place is still taken";
    }
    EXPECT_TRUE(gate.takeHashSlot()) << "places are given back";

    for (int i = 0; i < 4; ++i)
        gate.admit(kDesk, kCode);
    const auto turn = gate.admit(kDesk, kCode);
    ASSERT_TRUE(turn);
    gate.stop();
    EXPECT_FALSE(gate.waitUntil(*turn));
    EXPECT_FALSE(gate.takeHashSlot());
}

}  // namespace
