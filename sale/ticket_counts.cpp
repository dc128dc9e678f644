/*
 * Helpers a sale uses to cap ticket counts at a trip's seats, price the counts, and show money and
 * the change due.
 */
#include "sale/ticket_counts.h"

#include <algorithm>

#include "sale/seat_map.h"

TicketCounts LimitTicketCounts(TicketCounts counts, int seatCount) {
    const int most = std::clamp(seatCount, 0, SeatMap::kSeats);
    counts.full = std::clamp(counts.full, 0, most);
    // The half count takes only what the full count leaves: with 40 seats, 35 full and 10 half
    // become 35 and 5.
    counts.half = std::clamp(counts.half, 0, most - counts.full);
    return counts;
}

Money Subtotal(TicketCounts counts, const TicketFares& fares) {
    return fares.full * counts.full + fares.half * counts.half;
}

QString TwoDecimals(Money amount) {
    return amount.toCentText();
}

QString ChangeDueText(Money received, Money amount) {
    const Money change = received == Money() ? Money() : received - amount;
    return QStringLiteral("应找回:") + TwoDecimals(change) + QStringLiteral("元");
}
