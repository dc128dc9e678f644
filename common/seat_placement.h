#pragma once

#include <QString>
#include <functional>

enum class TicketKind { Full, Half, Hold };

// 标志 of the ticket row: 全票, 半票 or 留位.
QString TicketKindText(TicketKind kind);

// What one sale asks of one trip, and how its seats are found. The desk selling under the trip's
// lock and the server's one-call sale place their tickets with the same walk.
struct SeatPlacement {
    int firstSeat = 1;     // 1 fills upward from seat 1; a later first seat fills downward to it
    int seatCount = 0;     // the bus's seats
    bool noSeats = false;  // a trip sold without seat numbers puts every ticket on seat 0
    int chosenSeat = 0;    // 0 places by the counts
    bool hold = false;
    int full = 0;
    int half = 0;

    // The counts as the sale writes them: a chosen seat is one ticket, a full one when full
    // tickets were asked for, else a half one.
    SeatPlacement asked() const;
    int total() const { return full + half; }
};

// Walks the seats of the sale: the chosen seat, or the next seat that `looksFree` in the filling
// direction, at most one seat per ticket asked and never past the bus's seats. `write` is called
// for each seat that `isFreeNow` confirms, full tickets first, then half ones (all holds for a
// hold); a seat it finds taken is skipped and costs its ticket.
void PlaceTickets(const SeatPlacement& placement, const std::function<bool(int seat)>& looksFree,
                  const std::function<bool(int seat)>& isFreeNow,
                  const std::function<void(int seat, TicketKind kind)>& write);
