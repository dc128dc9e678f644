#pragma once

#include <QDate>
#include <QString>

#include "sale/ticket_fares.h"
#include "sale/trip_list.h"

class AppServer;

// The trip the desk sells on after the trip set-up: the listed trip, the travel date and the
// destination, which every ticket of a sale carries.
struct SaleTrip {
    QDate travelDate;
    QString stopCode;
    QString stopName;
    TripListEntry listed;  // firstSeat already as the desk uses it (FirstSeatOnSale)

    static SaleTrip of(const TripListEntry& listed, QDate travelDate, const QString& stopCode,
                       const QString& stopName);

    const QString& trip() const { return listed.trip; }
    int seatCount() const { return listed.seats; }
    int firstSeat() const { return listed.firstSeat; }
    bool sellsWithoutSeats() const;
    bool isExpress() const;
    // The travel date as yy-mm-dd: the day counter's date and the start of the seat lock's key.
    QString lockDate() const;
    QString lockKey() const { return lockDate() + trip(); }
    // 类型 of the ticket row: "直达" for an express, else "专线".
    QString ticketTripType() const;
    // The bus as the desk shows it and the pending ticket keeps it: "<bus>" or "<bus> 直达车".
    QString busText() const;
};

// The fares of the trip's tickets to the destination on the travel date.
struct TripFares {
    ClassFares classFares;
    Money full;
    Money half;
    Money guide;  // 指导价
};

// The destination's fares for the travel date (its festival row when the date has one), the class
// of the trip's 票价类型, and the full and half fare by the station's rules. A destination without
// fares sells at 0.
TripFares LoadTripFares(AppServer& server, const SaleTrip& trip, const FareRules& rules);
