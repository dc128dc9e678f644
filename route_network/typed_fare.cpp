/*
 * Turns the text of a fare box into a price, with a blank box meaning zero, and builds the message
 * for a box it refuses.
 */
#include "route_network/typed_fare.h"

std::optional<Money> TypedFare(QStringView text) {
    if (text.trimmed().isEmpty())
        return Money();
    const std::optional<Money> price = Money::parse(text);
    if (!price || *price < Money() || *price > kHighestTypedFare)
        return std::nullopt;
    return price;
}

QString TypedFareRefusal(const QString& label, const QString& text) {
    return QStringLiteral("%1“%2”不是有效的票价，请输入0至99999之间的金额，如：12.5").arg(label, text);
}
