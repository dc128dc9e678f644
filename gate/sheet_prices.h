#pragma once

#include <QString>

#include "common/money.h"

// How the station rounds a price it derives: to whole yuan, or to one decimal when the station
// sells fares with a decimal (小数位 1). Exact halves go up.
Money RoundedSheetPrice(Money price, int fareDecimals);

// The half price of a full one by the station's half-fare rate (半票率, percent), and the full
// price of a half one, both rounded as above. A rate of 0 gives no full price (0).
Money HalfPriceOf(Money full, int halfFarePercent, int fareDecimals);
Money FullPriceOf(Money half, int halfFarePercent, int fareDecimals);

// An amount as the sheet shows and stores it: two decimals, "1234.50".
QString SheetMoneyText(Money amount);
