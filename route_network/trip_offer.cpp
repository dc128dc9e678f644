/*
 * Decides whether a trip can be sold for a travel date: for today it follows today's sale times,
 * for a past date never, and for a future date the open/stop rule.
 */
#include "route_network/trip_offer.h"

#include "common/open_stop_rule.h"
#include "server_access/record_view.h"

bool TripOfferedOn(const TripSaleTimes& trip, QStringView openStopRule, QDate travelDate,
                   const QDateTime& now, int stopSaleMinutes) {
    const QDate today = now.date();
    if (travelDate == today)
        return TripOnSaleToday(trip, stopSaleMinutes, now.time());
    if (travelDate < today)
        return false;
    return TripRunsOnDate(openStopRule, trip.todayState, today, travelDate);
}

TripSaleTimes TripSaleTimesOf(const RecordView& timetableRow) {
    // Braced initialisation fills TripSaleTimes in its declared member order, so these four values
    // must follow that order.
    return {timetableRow.text(QStringLiteral("发车时间")), timetableRow.boolean(QStringLiteral("末班车")),
            static_cast<int>(timetableRow.integer(QStringLiteral("加售分钟"))),
            timetableRow.text(QStringLiteral("状态"))};
}
