#pragma once

#include "sale/seat_map.h"

// Which entries of a seat's pop-up menu work: 1 售出, 2 留位, 3 售留位, 4 退票, 5 删除, 6 信息.
struct SeatMenuEntries {
    bool sell = false;
    bool hold = false;
    bool sellHold = false;
    bool refund = false;
    bool remove = false;
    bool information = false;
    bool operator==(const SeatMenuEntries&) const = default;
};

// What the desk knows when a seat's menu opens.
struct SeatMenuContext {
    SeatState seat = SeatState::Free;
    bool tripChosen = false;   // a trip is set up and 售出 works
    bool tripEntered = false;  // the trip field holds a code
    bool shiftOpen = false;
    bool administrator = false;
};

// A free seat sells or holds on a chosen trip; a held one sells with a shift open; a taken seat
// can be refunded and shown once a trip is entered. The administrator may delete what can be
// refunded, and anybody may delete a hold on a chosen trip.
SeatMenuEntries SeatMenuFor(const SeatMenuContext& context);
