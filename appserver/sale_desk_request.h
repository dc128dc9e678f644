#pragma once

#include <QString>

#include "appserver/lock_table.h"
#include "appserver/method_call.h"
#include "common/money.h"

// The 18 arguments of SaleDesk, in the order the desks send them, each checked for its range and
// form.
struct SaleDeskRequest {
    static constexpr int kMostSeats = 60;

    QString statementTemplate;  // the row insert with the placeholders of TicketTemplate
    int fullCount = 0;
    int halfCount = 0;
    Money fullPrice;
    Money halfPrice;
    LockTable::Mode lockMode = LockTable::Mode::Record;
    int firstSeat = 1;  // the first seat on sale: seats are taken upward from 1, else downward to it
    int seatCount = 0;
    bool hold = false;
    int chosenSeat = 0;  // 0 sells by count
    QString travelDate;  // yyyy-mm-dd
    QString trip;
    qint64 firstSerial = 0;  // the paper serial of the first ticket sold
    QString seller;
    QString stop;
    QString ticketPrefix;  // mm dd of the sale and dd of travel, the start of every ticket number
    QString lockDate;      // yy-mm-dd of travel
    bool today = false;    // the travel date is the day of the sale

    // The arguments of the call; BadArguments naming the first one that is missing, out of its
    // range or ill formed.
    static SaleDeskRequest of(const MethodCall& call);

    // The key of the trip's seat lock, as the desks' own lock names it.
    QString lockKey() const { return lockDate + trip; }
};
