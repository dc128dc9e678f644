/*
 * Checks when a trip is on sale. TripOfferedOn weighs a trip's sale times, a day rule, a travel
 * date, the current moment and a stop-sale margin in minutes, and TripSaleTimesOf fills those sale
 * times from a timetable record.
 */
#include "route_network/trip_offer.h"

#include <gtest/gtest.h>

#include "protocol/dataset.h"
#include "server_access/record_view.h"
#include "tests/support/qt_print.h"

namespace {

// With an 08:00 departure and the clock at 07:58, today's date is refused because of the margin,
// and an earlier date is refused as well; a later date is judged by the day rule alone.
TEST(TripOfferedOn, TodayByTheCutoffLaterDaysByTheRule) {
    const TripSaleTimes trip{QStringLiteral("08:00"), false, 0, QStringLiteral("开")};
    const QDateTime now(QDate(2008, 5, 7), QTime(7, 58));
    const std::pair<QDate, bool> cases[] = {
        {QDate(2008, 5, 7), false},  // off sale since 07:57
        {QDate(2008, 5, 6), false},  // the past
        {QDate(2008, 5, 12), true},  // Monday
        {QDate(2008, 5, 13), false},
    };
    for (const auto& [date, offered] : cases) {
        // Streaming the date names the case that failed.
        EXPECT_EQ(TripOfferedOn(trip, u"C1,3,5", date, now, kDefaultStopSaleMinutes), offered)
            << date.toString(Qt::ISODate).toStdString();
    }
    // Under rule "E" with a 3-minute margin, at 07:00 the 08:00 trip is still on sale today, yet
    // the next day is not offered.
    EXPECT_TRUE(TripOfferedOn(trip, u"E", QDate(2008, 5, 7), QDateTime(QDate(2008, 5, 7), QTime(7, 0)), 3));
    EXPECT_FALSE(TripOfferedOn(trip, u"E", QDate(2008, 5, 8), QDateTime(QDate(2008, 5, 7), QTime(7, 0)), 3));
}

TEST(TripSaleTimesOf, ReadsTheTimetableRow) {
    const QList<wire::Field> fields = {{QStringLiteral("发车时间"), wire::FieldType::Text},
                                       {QStringLiteral("末班车"), wire::FieldType::Bool},
                                       {QStringLiteral("加售分钟"), wire::FieldType::Integer},
                                       {QStringLiteral("状态"), wire::FieldType::Text}};
    const QList<QVariant> cells = {QStringLiteral("23:50"), true, qint64(10), QStringLiteral("开")};
    // RecordView pairs each field with the cell at the same position, so the two lists must stay
    // in the same order.
    const TripSaleTimes trip = TripSaleTimesOf(RecordView(fields, cells));
    EXPECT_EQ(trip.departureTime, u"23:50");
    EXPECT_TRUE(trip.lastBus);
    EXPECT_EQ(trip.extraMinutes, 10);
    EXPECT_EQ(trip.todayState, u"开");
}

}  // namespace
