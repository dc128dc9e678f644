#pragma once

#include <QString>

#include "common/money.h"
#include "sale/ticket_fares.h"

// How many full and half tickets a sale asks for.
struct TicketCounts {
    int full = 1;
    int half = 0;

    int total() const { return full + half; }
    bool operator==(const TicketCounts&) const = default;
};

// The counts a trip can take: neither below 0, and together no more than the bus's seats nor the
// 60 seats of the map; the half count gives way first.
TicketCounts LimitTicketCounts(TicketCounts counts, int seatCount);

// What the counts cost at the fares.
Money Subtotal(TicketCounts counts, const TicketFares& fares);

// An amount with two decimals, as the desk shows money: "25.00", "-3.50".
QString TwoDecimals(Money amount);

// "应找回:<received - amount>元"; "应找回:0.00元" when nothing was received.
QString ChangeDueText(Money received, Money amount);
