#pragma once

#include <functional>

// Keeps the event loop running until `done` holds or the limit passes; whether it held. `done` is
// asked once at the start and then every few milliseconds, never again once it held.
bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000);
