/*
 * Turns rows of the festival or ordinary fare table into FestivalFareRow values and writes fares
 * back into a client listing. A dataset without a 调价日期 field, like the ordinary table, gives rows
 * with an empty date, which lets addDate put the ordinary fares under a new date.
 */
#include "route_network/festival_fare_rows.h"

#include "route_network/fare_lookup.h"
#include "server_access/client_dataset.h"
#include "server_access/record_view.h"

namespace {

const QString kDateField = QStringLiteral("调价日期");

FestivalFareRow rowOf(const RecordView& row, const QString& date) {
    return FestivalFareRow{date, row.text(QStringLiteral("站点编号")), row.text(QStringLiteral("站点名称")),
                           ClassFaresOf(row)};
}

}  // namespace

FestivalFareRow FestivalFareRowOf(const RecordView& row) {
    return rowOf(row, row.text(kDateField));
}

QList<FestivalFareRow> FestivalFareRowsOf(const wire::DataSet& data) {
    const bool dated = RecordView::indexOf(data.fields, kDateField) >= 0;
    QList<FestivalFareRow> rows;
    rows.reserve(data.rows.size());
    for (const QList<QVariant>& cells : data.rows) {
        const RecordView view(data.fields, cells);
        rows.append(dated ? FestivalFareRowOf(view) : rowOf(view, QString()));
    }
    return rows;
}

QList<FestivalFareRow> FestivalFareRowsOfDate(const wire::DataSet& data, const QString& date) {
    QList<FestivalFareRow> rows = FestivalFareRowsOf(data);
    // Filtering happens after conversion, so a dataset without a date field yields no rows for any
    // non-empty date.
    rows.removeIf([&date](const FestivalFareRow& row) { return row.date != date; });
    return rows;
}

void StoreClassFares(ClientDataSet& rows, const ClassFares& fares) {
    rows.edit();
    for (FareClass fareClass : kFareClasses)
        rows.setMoney(FareClassColumn(fareClass), fares[fareClass]);
    // Merging the change log after post leaves nothing pending to send, because the server was
    // already updated by separate statements.
    rows.post();
    rows.mergeChangeLog();
}
