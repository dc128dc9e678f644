/*
 * Counts one trip's tickets on one travel date in three states, each by its own sum of 数量 over
 * 已售车票, and builds the one-line summary and the query for the trip's ticket list.
 * ReadTripSaleSummary sends the three count queries to the server in the order sold, checking,
 * sent. notChecked is worked out from them and never read.
 */
#include "route_network/trip_sale_summary.h"

#include "common/format_stamp.h"
#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/schema_names.h"

namespace {

// Matches the travel date exactly, written as the start of that day in the date format, together
// with the trip code. Both values go through sqlText.
QString dateAndTrip(QDate travelDate, QStringView tripCode) {
    return QStringLiteral("乘车日期=") + sqlText(FormatStamp(stamp::Date, travelDate.startOfDay())) +
           QStringLiteral(" and 车次=") + sqlText(tripCode);
}

// A sum over no rows is null, which counts as 0.
qint64 count(AppServer& server, const QString& query) {
    // Checks for a data set with no rows and for a first row with no cells before it reads the
    // first cell.
    const wire::DataSet rows = server.open(provider::Query, query);
    if (rows.rows.isEmpty() || rows.rows.first().isEmpty())
        return 0;
    return rows.rows.first().first().toLongLong();
}

QString soldTicketCountQuery(QDate travelDate, QStringView tripCode) {
    return QStringLiteral("select sum(数量) from 已售车票 where 票价>0 and 标志<>'退票'  and ") +
           dateAndTrip(travelDate, tripCode);
}

// Unlike the sold and sent counts, this one filters only on 开出='已检', not on fare or refund mark.
QString checkingTicketCountQuery(QDate travelDate, QStringView tripCode) {
    return QStringLiteral("select sum(数量) from 已售车票 where 开出='已检' and ") +
           dateAndTrip(travelDate, tripCode);
}

QString sentTicketCountQuery(QDate travelDate, QStringView tripCode) {
    return QStringLiteral(
               "select sum(数量) from 已售车票 where 开出='是' and 票价>0 and 标志<>'退票'  and ") +
           dateAndTrip(travelDate, tripCode);
}

}  // namespace

QString TripSaleSummary::line() const {
    return QStringLiteral("共售出：%1    正在检：%2    未检：%3    已发送：%4")
        .arg(sold)
        .arg(checking)
        .arg(notChecked())
        .arg(sent);
}

// Uses 乘车日期>=, so the list runs past the travel date, while the counts match that date exactly.
QString TripTicketsFromQuery(QDate travelDate, QStringView tripCode) {
    return QStringLiteral("select * from 已售车票 where 车次=") + sqlText(tripCode) +
           QStringLiteral(" and 乘车日期>=") + sqlText(FormatStamp(stamp::Date, travelDate.startOfDay()));
}

TripSaleSummary ReadTripSaleSummary(AppServer& server, QDate travelDate, QStringView tripCode) {
    return {count(server, soldTicketCountQuery(travelDate, tripCode)),
            count(server, checkingTicketCountQuery(travelDate, tripCode)),
            count(server, sentTicketCountQuery(travelDate, tripCode))};
}
