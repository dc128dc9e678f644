/*
 * Asks the condition, then waits 20 milliseconds between asks until it holds or the limit has
 * passed.
 */
#include "tests/support/wait_until.h"

#include <QElapsedTimer>

#include "shell/wait.h"

bool WaitUntil(const std::function<bool()>& done, int limitMs) {
    constexpr int kStepMs = 20;
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= limitMs)
            return false;
        WaitMillis(kStepMs);
    }
    return true;
}
