/*
 * Derives a ticket's full and half fare from the station's fare rules, and picks which class fare
 * serves as the full fare and as the printed guide price.
 */
#include "sale/ticket_fares.h"

namespace {

// Trunc((1 + percent/100) × amount + 0.5) in yuan, computed exactly in units.
Money floated(Money amount, int percent) {
    // Adding 50 yuan-hundredths before the truncating division rounds an exact half up: 12 yuan at
    // +10% is 1320 plus 50 yuan-hundredths in units, which divides down to 13 yuan.
    const int64_t hundredths = amount.units() * (100 + percent) + 50 * Money::kUnitsPerYuan;
    return Money::fromYuan(hundredths / (100 * Money::kUnitsPerYuan));
}

}  // namespace

Money FullFareOf(const ClassFares& fares, QStringView fareClassColumn) {
    return fares[FareClassFromColumn(fareClassColumn).value_or(FareClass::First)];
}

Money GuidePriceOf(const ClassFares& fares, QStringView fareClassColumn) {
    const Money sixth = fares[FareClass::Sixth];
    return sixth != Money() ? sixth : FullFareOf(fares, fareClassColumn);
}

TicketFares ComputeTicketFares(Money fullFare, const FareRules& rules) {
    TicketFares fares{fullFare, fullFare.scaled(rules.halfFarePercent, 100)};
    if (!fares.half.isWholeYuan())
        fares.half = rules.fareDecimals == 1 ? fares.half.ceilToHalfYuan() : fares.half.ceilToYuan();
    // Floating runs after the half-fare rounding, so it moves the already rounded half fare.
    if (rules.fareFloatPercent != 0) {
        fares.full = floated(fares.full, rules.fareFloatPercent);
        fares.half = floated(fares.half, rules.fareFloatPercent);
    }
    return fares;
}
