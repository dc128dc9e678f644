#pragma once

#include <QCborArray>
#include <QCborValue>
#include <QList>
#include <QString>

#include "common/money.h"
#include "sale/sold_ticket.h"

// The sale in one server call (SaleDesk), for desks far from the server: the server takes the
// seat lock, chooses the seats, writes the rows from the statement template and moves the day
// counters, and answers with the tickets it wrote.
struct RemoteSaleRequest {
    QString statementTemplate;  // the row insert with the placeholders of TicketRowValues
    int fullCount = 0;
    int halfCount = 0;
    Money fullPrice;
    Money halfPrice;
    int lockMode = 0;  // 0 record lock, 1 table lock
    int firstSeat = 1;
    int seatCount = 0;
    bool hold = false;
    int chosenSeat = 0;  // 0 sells by count
    QString travelDate;  // yyyy-mm-dd
    QString trip;
    qint64 firstSerial = 0;
    QString seller;
    QString stop;
    QString ticketNumberPrefix;  // mm dd of today, dd of the travel date
    QString lockDate;            // yy-mm-dd
    bool today = false;
};

// The 18 arguments in the server's order: texts as texts, counts, seats, flags and the serial as
// integers, prices as whole ten-thousandths of a yuan.
QCborArray RemoteSaleArguments(const RemoteSaleRequest& request);

// A ticket the server reports as written.
struct RemoteTicket {
    TicketKind kind = TicketKind::Full;
    int seat = 0;
    QString number;
    bool operator==(const RemoteTicket&) const = default;
};

// The server's reply: every line of exactly 15 characters, a kind (Q full, B half, L hold), two
// digits of seat and the twelve-character ticket number, is a ticket written; other lines are
// not.
QList<RemoteTicket> ParseRemoteSaleReply(const QCborValue& reply);
