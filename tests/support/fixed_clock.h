#pragma once

#include "common/clock.h"

// A clock that shows what the test set.
class FixedClock final : public Clock {
  public:
    QDateTime moment;
    QDateTime now() const override { return moment; }
};
