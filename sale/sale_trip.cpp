/*
 * Builds the desk's sale trip from a listed trip and answers what a sale asks of it: whether it
 * sells without seat numbers, whether it is an express, and the date and key of its seat lock.
 * LoadTripFares looks up the destination's class fares for the travel date and derives the ticket
 * fares from them.
 */
#include "sale/sale_trip.h"

#include "common/format_stamp.h"
#include "common/ticket_number.h"
#include "route_network/fare_lookup.h"

SaleTrip SaleTrip::of(const TripListEntry& listed, QDate travelDate, const QString& stopCode,
                      const QString& stopName) {
    SaleTrip trip{travelDate, stopCode, stopName, listed};
    // Replaces the listed first seat, so firstSeat() already gives the seat the desk starts
    // selling from.
    trip.listed.firstSeat = FirstSeatOnSale(listed.firstSeat, listed.seats);
    return trip;
}

bool SaleTrip::sellsWithoutSeats() const {
    return IsNoSeatTrip(trip());
}

bool SaleTrip::isExpress() const {
    return listed.kind == u"直达";
}

QString SaleTrip::lockDate() const {
    return FormatStamp(stamp::ShortDate, travelDate.startOfDay());
}

QString SaleTrip::ticketTripType() const {
    return isExpress() ? QStringLiteral("直达") : QStringLiteral("专线");
}

QString SaleTrip::busText() const {
    return isExpress() ? listed.busName + QStringLiteral(" 直达车") : listed.busName;
}

TripFares LoadTripFares(AppServer& server, const SaleTrip& trip, const FareRules& rules) {
    TripFares fares;
    // A missing fare set becomes an empty ClassFares, and the full and guide fares are read from
    // that.
    fares.classFares = FaresForTravelDate(server, trip.travelDate, trip.stopCode).value_or(ClassFares{});
    fares.full = FullFareOf(fares.classFares, trip.listed.fareClass);
    fares.guide = GuidePriceOf(fares.classFares, trip.listed.fareClass);
    // The looked-up full fare is only the input: it is replaced by the rules' full fare, while the
    // guide price stays as looked up.
    const TicketFares computed = ComputeTicketFares(fares.full, rules);
    fares.full = computed.full;
    fares.half = computed.half;
    return fares;
}
