#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "common/money.h"
#include "sale/sold_ticket.h"
#include "sale/ticket_counts.h"
#include "server_access/server_error.h"

class AppServer;
class Clock;
class PendingTickets;
class SeatMap;
struct SaleTrip;
struct SellerShift;
struct Session;
struct SystemParameters;
struct TripFares;

// Local: the desk takes the seat lock and writes every row itself. Remote: one SaleDesk call does
// the whole sale on the server.
enum class SaleMode { Local, Remote };

// The mode a desk starts in: remote when the server's host is written with a "." (an address or a
// name outside the station's own network), local for a plain machine name.
SaleMode SaleModeForHost(const QString& host);

struct SaleRequest {
    int seat = 0;  // 0 sells by the counts; a seat number sells exactly that seat
    bool hold = false;
    TicketCounts counts;
    bool insurance = false;  // the tickets carry the insurance fee and get an insurance slip
    Money received;          // what the passenger handed over; 0 when nothing was typed
    SaleMode mode = SaleMode::Local;
};

// What a sale did and what the desk shows about it.
struct SaleResult {
    int requested = 0;
    int fullWritten = 0;  // holds count here
    int halfWritten = 0;
    QList<SoldTicket> tickets;
    Money amount;        // what the written tickets cost
    QString resultLine;  // "要求:5张,实售:3张" ("实留" for holds); empty when the sale did not start
    QString timeTaken;   // "用时:0.12秒"
    QString changeDue;   // "应找回:25.00元"
    QString notice;      // a corner notice: the lock was refused, or nothing was written
    QString message;     // a message box: a sale still running, the print job not written
    std::optional<ServerError> failure;  // a server call failed; nothing of the sale stands

    int written() const { return fullWritten + halfWritten; }
    bool anyWritten() const { return written() > 0; }
};

// Sells or holds seats on the desk's trip. In local mode the seat lock on the travel date and trip
// is taken, the seat map read again under it, every seat tested in the database just before its
// row is written, the day counter (and, for today, the departure table's sold count) moved, and the
// lock released whatever happened; everything written under the lock stands or falls together.
// Tickets that stand go to the pending-ticket file and the print job file; the seat map shows them.
class SaleTransaction {
  public:
    SaleTransaction(AppServer& server, Session& session, const SystemParameters& parameters,
                    const Clock& clock, SellerShift& shift, SeatMap& seatMap, PendingTickets& pending,
                    QString printJobPath);

    SaleResult sell(const SaleTrip& trip, const TripFares& fares, const SaleRequest& request);

  private:
    struct Batch;

    bool sellLocally(const SaleTrip& trip, Batch& batch);
    void writeTickets(const SaleTrip& trip, Batch& batch);
    void writeTicket(const SaleTrip& trip, int seat, TicketKind kind, Money fare, Batch& batch);
    void sellRemotely(const SaleTrip& trip, Batch& batch);
    bool seatIsFree(const SaleTrip& trip, int seat);
    bool ticketIsOpen(const QString& number);
    void record(const SaleTrip& trip, const TripFares& fares, const Batch& batch, SaleResult& result);
    void keepWhatStands(const SaleTrip& trip, Batch& batch);
    void sendSaleOrder(const SaleTrip& trip, const Batch& batch);

    AppServer& server_;
    Session& session_;
    const SystemParameters& parameters_;
    const Clock& clock_;
    SellerShift& shift_;
    SeatMap& seatMap_;
    PendingTickets& pending_;
    QString printJobPath_;
};

// The answer to a sale asked for while the last one is still being processed.
inline const QString kSaleStillRunning = QStringLiteral("上一售票作业仍在处理中，请稍后两秒！");
