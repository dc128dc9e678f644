#pragma once

#include <QDate>
#include <QString>

#include "tests/support/server_fixture.h"

namespace bench {

// The sold tickets of a station: every seat of each trip, sold the day before it runs, on today
// and the days ahead and on the past days before, the past ones checked, departed and settled.
struct TicketHistory {
    const char* name;
    int daysAhead;  // today included
    int tripsAhead;
    int pastDays;
    int pastTrips;

    qint64 rows() const;
};

inline constexpr int kSeatsSold = 50;

// The day the gate checks on, fixed, so that a kept database fits whatever day the bench runs.
QDate GateToday();
// Trip n (from 1) by its code: "0001".
QString TripCode(int trip);
// The number of a seat's ticket.
QString TicketNumber(QDate travel, int trip, int seat);

// A database of every station table holding the history, made once straight through the engine
// (the rows, then the indexes, in one transaction) and kept for later runs under a name that
// changes with the schema and the history. Where it is, the SQLite file or the PostgreSQL
// conninfo; empty when it cannot be had, with `failure` saying why.
QString KeptHistoryDatabase(ServerFixture::Engine engine, const TicketHistory& history, QString& failure);

}  // namespace bench
