#pragma once

#include <QDate>
#include <QDateTime>

// Today's local date for each request without asking the time zone each time (which reads the
// zone's file): the date found is kept until the next local midnight, but for no longer than a
// second, so that a clock or zone that is set differently is seen at once.
class LocalToday {
  public:
    static constexpr qint64 kRecheckMs = 1000;

    // `now` in milliseconds since the epoch.
    QDate date(qint64 now = QDateTime::currentMSecsSinceEpoch());

  private:
    QDate date_;
    qint64 foundAt_ = 0;
    qint64 keptUntil_ = 0;  // exclusive
};
