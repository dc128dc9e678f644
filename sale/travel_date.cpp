/*
 * Clamps the chosen travel date into the sale window and labels it.
 */
#include "sale/travel_date.h"

#include <algorithm>

#include "route_network/lunar_calendar.h"

TravelDate ChooseTravelDate(QDate chosen, QDate today, int daysAheadOnSale) {
    TravelDate travel;
    // A negative advance-sale count is treated as 0, so the window is today alone.
    travel.date = std::clamp(chosen, today, today.addDays(std::max(daysAheadOnSale, 0)));
    travel.isToday = travel.date == today;
    travel.saleKind = travel.isToday ? QStringLiteral("(当天)") : QStringLiteral("(预售)");
    travel.calendarLabel = TravelDateLabel(travel.date);
    return travel;
}
