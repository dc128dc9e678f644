#pragma once

#include <QString>

#include "common/money.h"
#include "reports/report_definition.h"

class ClientDataSet;

// The sums of the report's sum columns over the rows the dataset shows, in integer money.
ReportTotals SumReportRows(const ClientDataSet& rows, const QList<ReportSum>& sums);

// The whole part of an amount, its fraction cut off: 6.9 gives 6, -1.5 gives -1.
qint64 WholePart(Money amount);

// The ticket lists' line: refunds are rows of their own with 数量 -1 beside the sold row, so the
// rows beyond the sum of 数量 are twice the refunds. Sums: 数量, 票价, 保险额.
QString TicketListTotalsLine(const ReportTotals& totals);

// The amount rounded to whole yuan, a half away from zero, as a whole number.
qint64 RoundedWhole(Money amount);

// The trip settlement lists' line. Sums: 售出, 金额, 上车, 终点站, 应结金额, 人公里, 差额, 人数差; the
// passengers who left before the terminus are those boarded less those to the terminus.
QString TripSettlementTotalsLine(const ReportTotals& totals);
