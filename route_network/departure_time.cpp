#include "route_network/departure_time.h"

namespace {

// Digits 0 to 9 only: a time written in other digits would not compare with the others as text.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

std::optional<int> twoDigits(QStringView text) {
    if (!isDigit(text.at(0)) || !isDigit(text.at(1)))
        return std::nullopt;
    return (text.at(0).unicode() - u'0') * 10 + (text.at(1).unicode() - u'0');
}

}  // namespace

std::optional<int> DepartureMinutes(QStringView text) {
    if (text.size() != 5 || text.at(2) != u':')
        return std::nullopt;
    const std::optional<int> hour = twoDigits(text.first(2));
    const std::optional<int> minute = twoDigits(text.sliced(3));
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return *hour * 60 + *minute;
}
