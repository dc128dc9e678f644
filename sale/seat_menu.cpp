/*
 * Each entry's flag follows from the seat state and the desk flags. For example, a held seat on a
 * chosen trip with no open shift may be removed but not sold.
 */
#include "sale/seat_menu.h"

SeatMenuEntries SeatMenuFor(const SeatMenuContext& context) {
    const bool free = context.seat == SeatState::Free;
    const bool held = context.seat == SeatState::Held;
    SeatMenuEntries entries;
    entries.sell = free && context.tripChosen;
    entries.hold = entries.sell;
    entries.sellHold = held && context.tripChosen && context.shiftOpen;
    entries.refund = context.tripEntered && !free;
    entries.information = entries.refund;
    entries.remove = (entries.refund && context.administrator) || (held && context.tripChosen);
    return entries;
}
