#pragma once

#include <QString>

#include "sale/sale_transaction.h"

class AppServer;
class Prompter;
class SaleDesk;
struct Session;

// Said when a seat's row is asked for and the seat has none.
inline const QString kNoSuchTicket = QStringLiteral("无此售票记录！");

// What the desk does with one seat of the chosen trip beyond selling it: holding seats for a named
// holder, selling a held seat, deleting a seat's ticket or hold and telling what the seat holds.
// Messages and questions go through the prompter; a failed server call throws ServerError.
class SeatActions {
  public:
    SeatActions(AppServer& server, Session& session, SaleDesk& desk, Prompter& prompter);

    // 留位(L) may go on to its dialog: the operator may hold and the trip has seat numbers.
    // Otherwise the person was told why not.
    bool mayHoldByCount();
    // Holds `count` seats in the usual order for the operator.
    SaleResult holdByCount(int count, const SaleRequest& desk);
    // Holds one free seat of the trip; nothing happens for a seat that is not free or not on the
    // bus, or without the right to hold.
    SaleResult holdSeat(int seat, const SaleRequest& desk);
    // Turns the seat's hold into one ticket at the desk's fares (full while the full count is above
    // 0, else half). The hold goes first; when the sale then finds the seat taken, the seat is free.
    SaleResult sellHeldSeat(int seat, const SaleRequest& desk);
    // Asks, then deletes the seat's ticket or hold, lowers the seat counters and drops the ticket
    // from the pending file. The map is read again whatever the answer.
    void deleteSeatRow(int seat);
    // Tells what the seat's live row is.
    void showSeat(int seat);

  private:
    struct SeatRow;
    std::optional<SeatRow> findRow(int seat, const QString& condition);
    void removeRow(const SeatRow& row, const QString& condition);

    AppServer& server_;
    Session& session_;
    SaleDesk& desk_;
    Prompter& prompter_;
};
