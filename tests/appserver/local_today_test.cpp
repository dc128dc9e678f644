/*
 * Checks that LocalToday::date gives the local calendar date of a millisecond timestamp, and that
 * nothing it keeps from an earlier call delays a change of day or a clock jump.
 */
#include <gtest/gtest.h>

#include <QTime>

#include "appserver/local_today.h"
#include "tests/support/qt_print.h"

namespace {

// QDateTime built from a date and a time alone is in local time, the zone the expected dates are
// in.
qint64 at(const QDate& date, const QTime& time) {
    return QDateTime(date, time).toMSecsSinceEpoch();
}

const QDate kDay(2026, 3, 14);

TEST(LocalToday, TurnsAtMidnightEvenWithinASecondOfTheLastLookUp) {
    LocalToday today;
    EXPECT_EQ(today.date(at(kDay, QTime(23, 59, 59, 500))), kDay);
    EXPECT_EQ(today.date(at(kDay, QTime(23, 59, 59, 999))), kDay);
    EXPECT_EQ(today.date(at(kDay.addDays(1), QTime(0, 0))), kDay.addDays(1));
}

TEST(LocalToday, AClockSetBackOrForwardIsSeenAtOnce) {
    LocalToday today;
    const qint64 noon = at(kDay, QTime(12, 0));
    EXPECT_EQ(today.date(noon), kDay);
    EXPECT_EQ(today.date(at(kDay.addDays(-1), QTime(12, 0))), kDay.addDays(-1));
    EXPECT_EQ(today.date(at(kDay.addDays(5), QTime(12, 0))), kDay.addDays(5));
}

}  // namespace
