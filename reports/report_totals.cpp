/*
 * Turns a report's shown rows into totals and formats the two kinds of totals line. SumReportRows
 * walks the dataset once, and the line builders read the sums by position, so each definition's
 * sums list must be in the order its builder expects.
 */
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
    // Example: 10 rows whose 数量 sum to 6 give refunds (10-6)/2 = 2, so 8 sold and 6 net.
    const qint64 refunds = (rows - WholePart(totals.sums.value(0))) / 2;
    return QStringLiteral("共售出票:%1张   退票:%2张  实售:%3张  票款收入:%4元  保险费收入:%5元")
        .arg(rows - refunds)
        .arg(refunds)
        .arg(rows - 2 * refunds)
        .arg(totals.sums.value(1).toCentText(), totals.sums.value(2).toCentText());
}

qint64 RoundedWhole(Money amount) {
    // A negative amount is rounded on its magnitude, so -2.5 gives -3, not -2.
    const Money rounded = amount.units() < 0 ? -(-amount).halfUpToYuan() : amount.halfUpToYuan();
    return WholePart(rounded);
}

QString TripSettlementTotalsLine(const ReportTotals& totals) {
    const auto sum = [&totals](int i) { return totals.sums.value(i); };
    return QStringLiteral(
               "共售票:%1张  总票款:%2元   实际上车:%3人（中途:%4人，终点:%5人） 应结票款:%6元   人数差:%7人 "
               "结算差额:%8元   人公里:%9")
        .arg(WholePart(sum(0)))
        .arg(sum(1).toCentText())
        .arg(WholePart(sum(2)))
        .arg(WholePart(sum(2) - sum(3)))
        .arg(WholePart(sum(3)))
        .arg(sum(4).toCentText())
        .arg(WholePart(sum(7)))
        .arg(sum(6).toCentText())
        .arg(RoundedWhole(sum(5)));
}
