#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "common/money.h"

// The highest fare a person may type; raises of it stay far inside the exact integer range.
inline constexpr Money kHighestTypedFare = Money::fromYuan(99999);

// The price typed into a fare box: an empty box is 0; nothing for a text that is not an amount
// from 0 to kHighestTypedFare with at most four decimals.
std::optional<Money> TypedFare(QStringView text);

// The refusal of a box (named by its label) whose text is not a price.
QString TypedFareRefusal(const QString& label, const QString& text);
