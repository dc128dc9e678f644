/*
 * Derives half and full fares from each other by a percentage, rounds them to the station's
 * precision, and formats amounts for the sheet.
 */
#include "gate/sheet_prices.h"

Money RoundedSheetPrice(Money price, int fareDecimals) {
    // Any fareDecimals other than 0 rounds to a tenth. e.g. a full fare of 25 at 50 percent scales
    // to 12.5, which with 0 decimals rounds up to 13.
    return fareDecimals == 0 ? price.halfUpToYuan() : price.halfUpToTenth();
}

Money HalfPriceOf(Money full, int halfFarePercent, int fareDecimals) {
    return RoundedSheetPrice(full.scaled(halfFarePercent, 100), fareDecimals);
}

Money FullPriceOf(Money half, int halfFarePercent, int fareDecimals) {
    if (halfFarePercent <= 0)
        return Money();
    return RoundedSheetPrice(half.scaled(100, halfFarePercent), fareDecimals);
}

QString SheetMoneyText(Money amount) {
    return amount.halfUpToCent().toFixedText().chopped(2);
}
