/*
 * Turns the station's timetable to a new day at most once per day, even for servers that share one
 * database. ticketd_day_change holds the last day turned to. changeDayIfDue reads it under its own
 * lock key, and when it lies behind today it works out each trip's state, resets the per-day
 * columns, refills 发车表 from the open trips and records today, all in one transaction.
 * recordTodayWhenNeverChanged writes today into an empty table, so a fresh database is not turned
 * at its first request.
 */
#include "appserver/day_change.h"

#include "appserver/engine/write_transaction.h"
#include "common/open_stop_rule.h"
#include "common/sql.h"

namespace day_change {

namespace {

const QString kOpen = QStringLiteral("开");
const QString kStopped = QStringLiteral("停");

std::optional<QDate> lastChangeDay(engine::Connection& db) {
    const engine::Result result = db.execute(QStringLiteral("SELECT max(day) FROM ticketd_day_change"));
    // max() over an empty table yields a NULL row, read as never changed.
    if (result.rows.isEmpty() || result.rows.first().first().isNull())
        return std::nullopt;
    // Text that is not an ISO date gives an invalid QDate, which changeDayIfDue treats like no day
    // at all.
    return QDate::fromString(result.rows.first().first().toString(), Qt::ISODate);
}

void recordDay(engine::Connection& db, const QDate& day) {
    // Delete then insert keeps a single row.
    db.execute(QStringLiteral("DELETE FROM ticketd_day_change"));
    db.execute(QStringLiteral("INSERT INTO ticketd_day_change (day) VALUES (") +
               sqlText(day.toString(Qt::ISODate)) + QStringLiteral(")"));
}

// Statements here are written in the desks' dialect and translated before they run.
engine::Result run(engine::Connection& db, dialect::Translator& translation, const QString& statement) {
    const dialect::Translated translated = translation.translate(statement);
    return db.execute(translated.sql, translated.parameters);
}

// 状态 of every trip whose rule says otherwise for `day` than its state on `lastDay`.
void setTripStates(engine::Connection& db, dialect::Translator& translation, const QDate& lastDay,
                   const QDate& day) {
    const engine::Result trips =
        run(db, translation, QStringLiteral("select 车次,状态,开停条件 from 站台客车"));
    for (const QList<QVariant>& trip : trips.rows) {
        const QString code = trip.at(0).toString();
        const QString state = trip.at(1).toString();
        const QString newState =
            TripRunsOnDate(trip.at(2).toString(), state, lastDay, day) ? kOpen : kStopped;
        // Only trips whose state actually changes are written.
        if (newState != state) {
            run(db, translation,
                QStringLiteral("update 站台客车 set 状态=") + sqlText(newState) +
                    QStringLiteral(" where 车次=") + sqlText(code));
        }
    }
}

void turnTimetable(engine::Connection& db, dialect::Translator& translation, const QDate& lastDay,
                   const QDate& day) {
    setTripStates(db, translation, lastDay, day);
    // Applies to every trip, open or stopped.
    run(db, translation, QStringLiteral("update 站台客车 set 加售分钟=0, 进站客车=默认客车"));
    run(db, translation, QStringLiteral("delete from 发车表"));
    run(db, translation,
        QStringLiteral("insert into 发车表 (车次,线路名称,类型,发车时间,停靠站台,检票,检票口) "
                       "select 车次,线路名称,类型,发车时间,停靠站台,") +
            sqlText(u"否") + QStringLiteral(",检票口 from 站台客车 where 状态=") + sqlText(kOpen));
}

template <typename Work>
auto inTransaction(engine::Connection& db, Work work) {
    // Servers sharing one database turn the day one at a time; the second finds it done.
    constexpr qint64 kDayChangeKey = 0x7469636b65740002;
    engine::WriteTransaction transaction(db);
    db.lockForTransaction(kDayChangeKey);
    auto result = work();
    transaction.commit();
    return result;
}

}  // namespace

void prepareTable(engine::Connection& db) {
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ticketd_day_change (day TEXT NOT NULL)"));
}

void recordTodayWhenNeverChanged(engine::Connection& db, const QDate& today) {
    inTransaction(db, [&] {
        const bool neverChanged = !lastChangeDay(db);
        if (neverChanged)
            recordDay(db, today);
        return neverChanged;
    });
}

Outcome changeDayIfDue(engine::Connection& db, dialect::Translator& translation, const QDate& today) {
    return inTransaction(db, [&] {
        const std::optional<QDate> lastDay = lastChangeDay(db);
        if (!lastDay || !lastDay->isValid()) {
            // Records today without turning the timetable, so the next day is the first one
            // turned.
            recordDay(db, today);
            return Outcome::AlreadyDone;
        }
        // A stored day equal to today, or later after a clock set back, changes nothing.
        if (*lastDay >= today)
            return Outcome::AlreadyDone;
        turnTimetable(db, translation, *lastDay, today);
        recordDay(db, today);
        return Outcome::Changed;
    });
}

}  // namespace day_change
