/*
 * Recomputes the date only when `now` falls outside [foundAt_, keptUntil_), so a clock set
 * backwards forces a fresh lookup as well.
 */
#include "appserver/local_today.h"

#include <QTime>

QDate LocalToday::date(qint64 now) {
    if (now < foundAt_ || now >= keptUntil_) {
        date_ = QDateTime::fromMSecsSinceEpoch(now).date();
        foundAt_ = now;
        const qint64 midnight = QDateTime(date_.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
        keptUntil_ = qMin(midnight, now + kRecheckMs);
    }
    return date_;
}
