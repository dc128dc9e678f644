#include "route_network/festival_fares.h"

namespace {

// A price in ten-thousandths times (100 + percent) counts millionths of a yuan.
constexpr int64_t kPercentUnitsPerYuan = 100 * Money::kUnitsPerYuan;

}  // namespace

Money RaisedFare(Money price, int percent) {
    const int64_t scaled = price.units() * (100 + percent) + kPercentUnitsPerYuan / 2;
    return Money::fromYuan(scaled / kPercentUnitsPerYuan);
}
