/*
 * Builds the statement that clears a trip's IC卡号 and 停刷.
 */
#include "route_network/trip_card.h"

#include "common/sql.h"

QString CancelTripCard(QStringView tripCode) {
    return QStringLiteral("update 站台客车 set IC卡号='',停刷=0 where 车次=") + sqlText(tripCode);
}
