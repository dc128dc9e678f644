#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// Twelve-digit ticket numbers. Both forms begin with the month and day of the sale and the day of
// travel; a trip sold by seat adds its four-character code and the two-digit seat, a trip sold
// without seat numbers the first two characters of its code and a four-digit running number.

// A trip whose code begins with a letter (at or above "A") is sold without seat numbers.
bool IsNoSeatTrip(QStringView trip);

// mm dd of the sale and dd of travel: the first six characters of every ticket number.
QString TicketNumberPrefix(QDate soldOn, QDate travelDate);

// Sold on 9 December for the 10th, trip 0101, seat 5: "120910010105".
QString SeatTicketNumber(QDate soldOn, QDate travelDate, QStringView trip, int seat);
// Sold on 9 December for the 10th, trip A100, the 7th ticket of the day: "120910A10007".
QString NoSeatTicketNumber(QDate soldOn, QDate travelDate, QStringView trip, int runningNumber);

// The same from a prefix made already (the server gets it from the desk that sells).
QString SeatTicketNumber(QStringView prefix, QStringView trip, int seat);
QString NoSeatTicketNumber(QStringView prefix, QStringView trip, int runningNumber);
