/*
 * Both counts run one sum(数量) query over 已售车票 with a condition from the caller, plus fixed
 * filters: not refunded, travel date today, this trip. The single result cell is read as an
 * integer, and a missing result gives 0.
 */
#include "gate/trip_ticket_counts.h"

#include "common/sql.h"
#include "common/ticket_number.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"

namespace {

// The passengers of the trip's live tickets today that meet `condition`.
qint64 sumOfTickets(AppServer& server, const QString& today, const QString& trip, const QString& condition) {
    // `condition` is spliced in as raw SQL, while the values go through sqlText.
    const wire::DataSet found =
        server.open(provider::Query, QStringLiteral("select sum(数量) from 已售车票 where ") + condition +
                                         QStringLiteral(" and 标志<>") + sqlText(QStringLiteral("退票")) +
                                         QStringLiteral(" and 乘车日期=") + sqlText(today) +
                                         QStringLiteral(" and 车次=") + sqlText(trip));
    // No row, or a row without cells, counts as 0.
    if (found.rows.isEmpty() || found.rows.first().isEmpty())
        return 0;
    return RecordView::cellInteger(found.fields.first().type, found.rows.first().first());
}

}  // namespace

qint64 CountSoldTickets(AppServer& server, const QString& today, const QString& trip) {
    return sumOfTickets(
        server, today, trip,
        QStringLiteral("开出<>") + sqlText(QStringLiteral("是")) + QStringLiteral(" and 票价>0"));
}

qint64 CountCheckedTickets(AppServer& server, const QString& today, const QString& trip) {
    // Trips without seat numbers count checked tickets by 开出; others by a fare and a check time.
    return sumOfTickets(server, today, trip,
                        IsNoSeatTrip(trip)
                            ? QStringLiteral("开出=") + sqlText(QStringLiteral("已检"))
                            : QStringLiteral("票价>0 and 检票时间<>") + sqlText(QStringLiteral("未检")));
}
