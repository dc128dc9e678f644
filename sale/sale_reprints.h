#pragma once

#include <QString>
#include <optional>

#include "sale/pending_tickets.h"

class AppServer;
class Clock;
class Prompter;
class SaleDesk;
struct Session;
struct SystemParameters;

// What the void-ticket dialog offers: the count so far and at most one per pending ticket.
struct VoidTicketOffer {
    QString label;  // "当前废票:<n>张,确认增加:"
    int most = 1;
};

// The range of new serials offered for a reprint: the ticket's own, give or take the number of
// pending tickets.
struct SerialChoice {
    qint64 current = 0;
    qint64 lowest = 0;
    qint64 highest = 0;
};

// What a reprint left in the print job file for the kit to print.
struct ReprintOutcome {
    bool printJobWritten = false;
    QString message;  // the print job file could not be written
};

inline const QString kNoTicketReprintRight = QStringLiteral("对不起，你无客票重打权限！");
inline const QString kNoReprintRight = QStringLiteral("对不起，你无重打权限！");

// Spoilt paper and reprints of the seller's recent tickets: the shift's void count, a ticket printed
// again with a new paper serial (logged in 重打车票, its reprint count 'PID' raised) and an insurance
// slip printed again. The tickets are those of the desk's pending file. A failed server call throws
// ServerError.
class SaleReprints {
  public:
    SaleReprints(AppServer& server, Session& session, SaleDesk& desk, const SystemParameters& parameters,
                 const Clock& clock, Prompter& prompter);

    // Nothing when there are no pending tickets or no open shift.
    std::optional<VoidTicketOffer> voidTicketOffer() const;
    // Asks, adds `count` void tickets to the open shift and tells the new count; false when the
    // person said no.
    bool addVoidTickets(int count);

    // The pending ticket of the grid row; the last one for a row past the end; nothing when there
    // are no pending tickets.
    std::optional<PendingTicket> ticketAt(int row) const;
    // The operator may print and the ticket is still the seller's open ticket.
    bool mayReprint(const PendingTicket& ticket);
    bool confirmReprint(const PendingTicket& ticket);
    SerialChoice serialChoice(const PendingTicket& ticket) const;
    // Logs the reprint, gives the ticket its new serial and raises its reprint count, all or none;
    // then writes its line to the print job file for the ticket kit.
    ReprintOutcome reprint(const PendingTicket& ticket, qint64 newSerial);

    bool confirmInsuranceReprint(const PendingTicket& ticket);
    // The insurance slip's line to the print job file; nothing is written to the server.
    ReprintOutcome writeInsuranceLine(const PendingTicket& ticket);

  private:
    QStringList reprintFields(const PendingTicket& ticket) const;
    ReprintOutcome writeLine(const QStringList& fields);

    AppServer& server_;
    Session& session_;
    SaleDesk& desk_;
    const SystemParameters& parameters_;
    const Clock& clock_;
    Prompter& prompter_;
};
