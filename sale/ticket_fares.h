#pragma once

#include <QStringView>

#include "common/money.h"
#include "route_network/fare_class.h"

// The station's rules for a ticket's price.
struct FareRules {
    int halfFarePercent = 50;  // 半票率
    int fareDecimals = 1;      // 小数位: 1 allows half fares ending in .5
    int fareFloatPercent = 0;  // 票价浮动, may be negative
};

struct TicketFares {
    Money full;
    Money half;
    bool operator==(const TicketFares&) const = default;
};

// The fare of a trip's class, by its 票价类型: "二类价" … "六类价" pick that class; anything else,
// 一类价 included, picks 一类价.
Money FullFareOf(const ClassFares& fares, QStringView fareClassColumn);

// The guide price printed on the ticket: 六类价 when it is not 0, else the trip's full fare.
Money GuidePriceOf(const ClassFares& fares, QStringView fareClassColumn);

// The full and half fare of a ticket. The half fare is the full fare scaled by the half-fare rate,
// raised to the next half yuan (the next whole yuan when the station sells no half yuan); a fare
// float then moves both by its percentage to whole yuan, an exact half rounded up.
TicketFares ComputeTicketFares(Money fullFare, const FareRules& rules);
