#include "reports/report_totals.h"

#include "server_access/client_dataset.h"

ReportTotals SumReportRows(const ClientDataSet& rows, const QList<ReportSum>& sums) {
    ReportTotals totals;
    totals.rows = rows.recordCount();
    totals.sums.fill(Money(), sums.size());
    for (int row = 0; row < rows.recordCount(); ++row) {
        const RecordView cells = rows.rowAt(row);
        for (qsizetype i = 0; i < sums.size(); ++i)
            totals.sums[i] += sums[i].count ? Money::fromYuan(1) : cells.money(sums[i].column);
    }
    return totals;
}

qint64 WholePart(Money amount) {
    return amount.units() / Money::kUnitsPerYuan;
}

QString TicketListTotalsLine(const ReportTotals& totals) {
    const qint64 rows = totals.rows;
    const qint64 refunds = (rows - WholePart(totals.sums.value(0))) / 2;
    return QStringLiteral("共售出票:%1张   退票:%2张  实售:%3张  票款收入:%4元  保险费收入:%5元")
        .arg(rows - refunds)
        .arg(refunds)
        .arg(rows - 2 * refunds)
        .arg(totals.sums.value(1).toCentText(), totals.sums.value(2).toCentText());
}
