/*
 * Names each fare class's column by the numeral at its enum position followed by 类价, and finds a
 * class from a name by comparing it with all six names.
 */
#include "route_network/fare_class.h"

QString FareClassColumn(FareClass fareClass) {
    static const QString numerals = QStringLiteral("一二三四五六");
    return numerals.at(static_cast<int>(fareClass)) + QStringLiteral("类价");
}

std::optional<FareClass> FareClassFromColumn(QStringView column) {
    for (FareClass fareClass : kFareClasses) {
        if (column == FareClassColumn(fareClass))
            return fareClass;
    }
    return std::nullopt;
}
