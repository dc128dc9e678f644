/*
 * Wraps a single-shot QTimer: start arms it for the interval given at construction, and its
 * timeout runs the callback only when one is set.
 */
#include "printing/idle_timer.h"

QtIdleTimer::QtIdleTimer(int intervalMillis) {
    timer_.setSingleShot(true);
    timer_.setInterval(intervalMillis);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (callback_)
            callback_();
    });
}

void QtIdleTimer::setCallback(std::function<void()> callback) {
    callback_ = std::move(callback);
}

void QtIdleTimer::start() {
    timer_.start();
}

void QtIdleTimer::stop() {
    timer_.stop();
}

bool QtIdleTimer::isActive() const {
    return timer_.isActive();
}
