#pragma once

#include <QDateTime>

// Where module logic reads the time of day, so a test can fix it.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The workstation's own clock.
class SystemClock final : public Clock {
  public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
