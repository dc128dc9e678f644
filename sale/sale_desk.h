#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "common/money.h"
#include "sale/pending_tickets.h"
#include "sale/sale_refund.h"
#include "sale/sale_transaction.h"
#include "sale/sale_trip.h"
#include "sale/seat_map.h"
#include "sale/seller_shift.h"
#include "sale/travel_date.h"
#include "sale/trip_list.h"
#include "server_access/server_error.h"

class AppServer;
class Clock;
class Prompter;
struct Session;
struct SystemParameters;

// What the desk window shows when it opens.
struct DeskOpening {
    QString caption;
    bool insuranceAvailable = false;  // 加收费用 is not 0: the insurance switch works and starts on "√"
    QString fareFloatText;            // "<票价浮动>%"
};

struct TripListing {
    int count = 0;
    QString message;  // said when no trip is listed
};

// Where the trip set-up leaves the desk.
struct TripSetUp {
    enum class Focus { Stop, Date, Trip, FullCount };
    Focus focus = Focus::Stop;
    QString message;        // a message to show before moving on
    bool sellable = false;  // seats are left and the trip still sells today: 售出 and 留位 work
    std::optional<ServerError> failure;
};

// Said when a sale is asked for before a trip is set up, or again before the next one is.
inline const QString kChooseTripFirst = QStringLiteral("请先选定车次！");

// The sale desk without its window: the travel date, the trip list of a destination, the chosen
// trip with its seat map and fares, the counts, and the sales with what they leave behind. The
// window reads its controls, calls one of these and shows what comes back. A call that reaches the
// server and has no failure in its answer throws ServerError when the server cannot be asked.
class SaleDesk {
  public:
    static inline const QString kTripListFileName = QStringLiteral("trip-list.cbor");

    // shiftNumber: the seller's open shift as the admission found it, empty for none. The desk's
    // rights are those of session.module.
    SaleDesk(AppServer& server, Session& session, const SystemParameters& parameters, const Clock& clock,
             Prompter& prompter, const QString& programFolder, const QString& shiftNumber);

    // Reads the seller's counters and pending tickets, starts an empty trip list for today.
    DeskOpening open();
    // Keeps the pending tickets on disk.
    void close();

    TravelDate chooseTravelDate(QDate chosen);
    const TravelDate& travelDate() const { return travelDate_; }

    // Lists the trips of the travel date to the destination; no trip is chosen afterwards.
    TripListing listTrips(const QString& stopCode, const QString& stopName, TripFilter filter);
    // Takes the trip list's current row as the trip to sell: paints its seat map, checks that it
    // still sells today and loads its fares.
    TripSetUp setUpTrip();
    // Paints the seat map of the chosen trip again from the server (another desk sold).
    void reloadSeatMap();

    const std::optional<SaleTrip>& trip() const { return trip_; }
    // The fares of the chosen trip; nothing before a trip is set up.
    const std::optional<TripFares>& fares() const { return fares_; }

    TicketCounts limitCounts(TicketCounts counts) const;
    // What the counts cost at the trip's fares; 0 before a trip is set up.
    Money subtotal(TicketCounts counts) const;

    // 售出: sells by the counts (the request's seat and hold are not used).
    SaleResult sellByCount(const SaleRequest& request);
    // A seat chosen on the map: asks whether to sell it and sells it as one ticket.
    SaleResult sellSeat(int seat, const SaleRequest& request);
    // The sale transaction on the chosen trip as asked, seat and hold included, without the
    // desk's checks of shift and rights.
    SaleResult sell(const SaleRequest& request);

    // The money of every sale since the desk opened or the total was cleared.
    Money runningTotal() const { return runningTotal_; }
    void clearRunningTotal() { runningTotal_ = Money(); }

    SeatMap& seatMap() { return seatMap_; }
    TripList& tripList() { return tripList_; }
    PendingTickets& pendingTickets() { return pending_; }
    const SellerShift& shift() const { return shift_; }
    SellerShift& shift() { return shift_; }
    // Refunds of this desk's seller; the refund rate stays while the desk is open.
    SaleRefund& refund() { return refund_; }
    const QString& printJobPath() const { return printJobPath_; }

  private:
    std::optional<QString> saleRefusal() const;

    AppServer& server_;
    Session& session_;
    const SystemParameters& parameters_;
    const Clock& clock_;
    Prompter& prompter_;
    QString shiftNumber_;
    QString printJobPath_;
    SellerShift shift_;
    TravelDate travelDate_;
    QString stopCode_;
    QString stopName_;
    TripList tripList_;
    SeatMap seatMap_;
    PendingTickets pending_;
    std::optional<SaleTrip> trip_;
    std::optional<TripFares> fares_;
    bool sellable_ = false;
    Money runningTotal_;
    SaleTransaction transaction_;
    SaleRefund refund_;
};
