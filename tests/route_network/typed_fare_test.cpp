/*
 * Checks how TypedFare reads a fare box. Blank text is zero, and a plain decimal from zero up to
 * kHighestTypedFare is a price; anything else gives std::nullopt.
 */
#include "route_network/typed_fare.h"

#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

namespace {

TEST(TypedFare, AnEmptyBoxIsZeroAndOnlyAmountsFromZeroToTheHighestFareArePrices) {
    struct Case {
        const char* text;
        std::optional<Money> price;
    };
    // Money counts 10000 units to the yuan: 12.5 is 125000 units and 0.0001 is one unit, so a
    // fifth decimal place is refused.
    const Case cases[] = {
        {"", Money()},
        {"  ", Money()},
        {"12", Money::fromYuan(12)},
        {" 12.5 ", Money::fromUnits(125000)},
        {"0.0001", Money::fromUnits(1)},
        {"99999", kHighestTypedFare},
        {"99999.0001", std::nullopt},
        {"-1", std::nullopt},
        {"12,5", std::nullopt},
        {"12.34567", std::nullopt},
        {"1e3", std::nullopt},
        {"12;drop", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedFare(QString::fromLatin1(c.text)), c.price) << '"' << c.text << '"';
}

}  // namespace
