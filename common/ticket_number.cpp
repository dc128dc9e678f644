#include "common/ticket_number.h"

#include "common/format_stamp.h"

bool IsNoSeatTrip(QStringView trip) {
    return !trip.isEmpty() && trip.front() >= u'A';
}

QString TicketNumberPrefix(QDate soldOn, QDate travelDate) {
    return ZeroPad(soldOn.month(), 2) + ZeroPad(soldOn.day(), 2) + ZeroPad(travelDate.day(), 2);
}

QString SeatTicketNumber(QDate soldOn, QDate travelDate, QStringView trip, int seat) {
    return TicketNumberPrefix(soldOn, travelDate) + trip.left(4).toString() + ZeroPad(seat, 2);
}

QString NoSeatTicketNumber(QDate soldOn, QDate travelDate, QStringView trip, int runningNumber) {
    return TicketNumberPrefix(soldOn, travelDate) + trip.left(2).toString() + ZeroPad(runningNumber, 4);
}
