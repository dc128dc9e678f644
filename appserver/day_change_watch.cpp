/*
 * Before each request, compares today with the Julian day last found done and, only when they
 * differ, runs day_change::changeDayIfDue, logging the outcome and calling the callback when this
 * server turned the day.
 */
#include "appserver/day_change_watch.h"

#include "appserver/day_change.h"

void DayChangeWatch::beforeRequest(engine::Connection& db, dialect::Translator& translation, EventLog& log,
                                   const QDate& today) {
    // Inside an open transaction the change would share the desk's group, so it is left for a
    // later request.
    if (doneDay_.load() == today.toJulianDay() || db.inTransaction())
        return;
    try {
        const bool turned =
            day_change::changeDayIfDue(db, translation, today) == day_change::Outcome::Changed;
        // Stored after success, whether this server turned the day or found it done; a failure
        // leaves it unset, so the next request tries again.
        doneDay_.store(today.toJulianDay());
        if (turned) {
            log.write(QStringLiteral("timetable turned to %1").arg(today.toString(Qt::ISODate)));
            if (dayTurned_)
                dayTurned_();
        }
    } catch (const std::exception& error) {
        log.write(QStringLiteral("day change to %1 failed: %2")
                      .arg(today.toString(Qt::ISODate), QString::fromUtf8(error.what())));
    }
}
