/*
 * Reads a stop's six class fares from the server, trying the festival table row keyed by the
 * travel date's digits plus the stop code before the ordinary fare table row. Both lookups go
 * through one helper that takes only the first row of the query result, so a key matching several
 * rows yields the first one.
 */
#include "route_network/fare_lookup.h"

#include "common/format_stamp.h"
#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"

namespace {

std::optional<ClassFares> firstRowFares(AppServer& server, const QString& statement) {
    const wire::DataSet rows = server.open(provider::Query, statement);
    if (rows.rows.isEmpty())
        return std::nullopt;
    return ClassFaresOf(RecordView(rows.fields, rows.rows.first()));
}

QString festivalFareLookup(QDate travelDate, QStringView stopCode) {
    return QStringLiteral("select * from 票价表节日 where 调价日期+站点编号=") +
           sqlText(FormatStamp(stamp::DateDigits, travelDate.startOfDay()) + stopCode.toString());
}

QString ordinaryFareLookup(QStringView stopCode) {
    return QStringLiteral("select * from 票价表 where 站点编号=") + sqlText(stopCode);
}

}  // namespace

ClassFares ClassFaresOf(const RecordView& row) {
    ClassFares fares;
    for (FareClass fareClass : kFareClasses)
        fares[fareClass] = row.money(FareClassColumn(fareClass));
    return fares;
}

std::optional<ClassFares> FaresForTravelDate(AppServer& server, QDate travelDate, QStringView stopCode) {
    // Only an empty festival result falls back to the ordinary fares; a stop with neither gives
    // nothing.
    if (auto festival = firstRowFares(server, festivalFareLookup(travelDate, stopCode)))
        return festival;
    return firstRowFares(server, ordinaryFareLookup(stopCode));
}
