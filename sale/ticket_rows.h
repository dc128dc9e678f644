#pragma once

#include <QDateTime>
#include <QString>

#include "sale/sold_ticket.h"

class AppServer;
struct SaleTrip;

// What every 已售车票 row of one sale has in common.
struct TicketRowCommon {
    QString trip;
    QString route;
    QString travelDate;  // yyyy-mm-dd
    QString departure;   // hh:mm
    QString stop;
    QString seller;
    QString soldAt;  // yyyy-mm-dd hh:nn.ss
    QString bay;
    QString tripType;  // 直达 or 专线
    QString busName;
    QString shiftNumber;
    int insurance = 0;  // whole yuan, 0 without insurance

    static TicketRowCommon of(const SaleTrip& trip, const QString& seller, const QDateTime& soldAt,
                              const QString& shiftNumber, int insurance);
};

// The values that differ between the tickets of a sale, as they stand in the statement: literals
// for a row the desk writes, or the placeholders the server fills in for each ticket it writes.
struct TicketRowValues {
    QString number;
    QString seat;
    QString fare;
    QString flag;
    QString serial;

    static TicketRowValues of(const SoldTicket& ticket);
    // 'PH_NO' (票号 and 原票号), 'ZW_H' (座位号), PJ_JE (票价), 'BZ_S' (标志), LS_H (流水号).
    static TicketRowValues placeholders();
};

// The 24 columns of a sold ticket.
QString SaleRowInsert(const TicketRowCommon& common, const TicketRowValues& values);
// The 22 columns of a hold: no fare, no shift, no serial, and nothing to check at the gate.
QString HoldRowInsert(const TicketRowCommon& common, const TicketRowValues& values);

// The ticket is there as an open ticket of the seller: theirs, not settled and not refunded.
bool TicketIsOpen(AppServer& server, const QString& number, const QString& seller);
