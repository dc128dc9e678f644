/*
 * Builds twelve-character ticket numbers from a date prefix, part of the trip code and a
 * zero-padded seat or running number; the date overloads only make the prefix and pass it on.
 */
#include "common/ticket_number.h"

#include "common/format_stamp.h"

bool IsNoSeatTrip(QStringView trip) {
    // Any first character at or above 'A', not only a letter, marks a trip sold without seat
    // numbers.
    return !trip.isEmpty() && trip.front() >= u'A';
}

QString TicketNumberPrefix(QDate soldOn, QDate travelDate) {
    return ZeroPad(soldOn.month(), 2) + ZeroPad(soldOn.day(), 2) + ZeroPad(travelDate.day(), 2);
}

QString SeatTicketNumber(QDate soldOn, QDate travelDate, QStringView trip, int seat) {
    return SeatTicketNumber(TicketNumberPrefix(soldOn, travelDate), trip, seat);
}

QString NoSeatTicketNumber(QDate soldOn, QDate travelDate, QStringView trip, int runningNumber) {
    return NoSeatTicketNumber(TicketNumberPrefix(soldOn, travelDate), trip, runningNumber);
}

QString SeatTicketNumber(QStringView prefix, QStringView trip, int seat) {
    return prefix.toString() + trip.left(4).toString() + ZeroPad(seat, 2);
}

QString NoSeatTicketNumber(QStringView prefix, QStringView trip, int runningNumber) {
    // Only two characters of the trip are kept, leaving room for four digits: running number 7
    // becomes "0007".
    return prefix.toString() + trip.left(2).toString() + ZeroPad(runningNumber, 4);
}
