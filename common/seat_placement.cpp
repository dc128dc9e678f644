/*
 * Names ticket kinds and walks a bus's seats for one sale. asked normalises the request first,
 * then PlaceTickets finds each seat through looksFree, confirms it through isFreeNow and hands it
 * to write with its kind. The callbacks hold all access to seat state, so the same walk runs over
 * a desk's cached seat map or over the server's rows.
 */
#include "common/seat_placement.h"

QString TicketKindText(TicketKind kind) {
    switch (kind) {
        case TicketKind::Full:
            return QStringLiteral("全票");
        case TicketKind::Half:
            return QStringLiteral("半票");
        case TicketKind::Hold:
            break;
    }
    // Hold falls out of the switch, and so does any value outside the three kinds, giving 留位.
    return QStringLiteral("留位");
}

SeatPlacement SeatPlacement::asked() const {
    SeatPlacement placement = *this;
    // A chosen seat always sells exactly one ticket: full 3, half 2 becomes full 1, half 0, and
    // full 0, half 2 becomes full 0, half 1.
    if (chosenSeat != 0) {
        placement.full = full >= 1 ? 1 : 0;
        placement.half = 1 - placement.full;
    }
    return placement;
}

void PlaceTickets(const SeatPlacement& request, const std::function<bool(int seat)>& looksFree,
                  const std::function<bool(int seat)>& isFreeNow,
                  const std::function<void(int seat, TicketKind kind)>& write) {
    const SeatPlacement placement = request.asked();
    // Only a first seat of exactly 1 walks upward; any other first seat walks down from the last
    // seat to it.
    const bool upward = placement.firstSeat == 1;
    const auto nextFree = [&](int from) {
        if (upward) {
            int seat = from;
            while (seat <= placement.seatCount && !looksFree(seat))
                ++seat;
            return seat;
        }
        int seat = from;
        while (seat >= placement.firstSeat && !looksFree(seat))
            --seat;
        return seat;
    };
    int cursor = upward ? 1 : placement.seatCount;
    // For a hold, every ticket counts down this one counter, so the loop ends once all holds are
    // written.
    int fullLeft = placement.hold ? placement.total() : placement.full;
    for (int attempt = 1; attempt <= placement.total() && attempt <= placement.seatCount; ++attempt) {
        int seat = 0;
        bool found = true;
        // Without seat numbers, seat stays 0 and found stays true, so isFreeNow(0) alone decides
        // each ticket.
        if (!placement.noSeats && placement.chosenSeat != 0) {
            seat = placement.chosenSeat;
        } else if (!placement.noSeats) {
            seat = nextFree(cursor);
            found = seat >= placement.firstSeat && seat <= placement.seatCount;
            cursor = upward ? seat + 1 : seat - 1;
        }
        // A seat that looked free but is refused here writes nothing, yet the attempt is used:
        // three tickets asked and one seat refused writes two.
        if (found && isFreeNow(seat)) {
            if (placement.hold) {
                --fullLeft;
                write(seat, TicketKind::Hold);
            } else if (fullLeft > 0) {
                --fullLeft;
                write(seat, TicketKind::Full);
            } else {
                write(seat, TicketKind::Half);
            }
        }
        if (placement.hold && fullLeft == 0)
            break;
        // Stops once the walk has reached or passed its last seat; upward, a search that found
        // nothing returns seatCount + 1 and so ends the loop.
        if (!placement.noSeats && (upward ? seat >= placement.seatCount : placement.firstSeat >= seat))
            break;
    }
}
