/*
 * Builds the trip settlement sheet reports from one frame. sheetList sets the sums, the margins
 * and the drill-down into a lines table by 日结单号. monthList adds the year-month picker and a
 * history statement, while today's report reads the current sheets. kSheetColumns aliases columns
 * so the sum names 售出, 上车, 差额 and 人数差 exist in the rows.
 */
#include "reports/trip_settlement_reports.h"

#include "common/sql.h"
#include "reports/report_totals.h"

namespace {

const QString kSheetColumns = QStringLiteral(
    "select 序号,日结单号,行车方向,发车时间 as 时间,售出票数 as 售出,金额,上车人数 as 上车,应结金额,"
    "(售出票数-上车人数) as 人数差,(金额-应结金额) as 差额,人公里,终点站,结算人,每票扣,结算日期,客车编号,"
    "类型,座位数 as 座数,车次,车属单位 from ");

// A list of sheets whose lines are in `lineTable`; the sheet number and the direction are hidden in
// the lines.
ReportDefinition sheetList(const QString& lineTable) {
    ReportDefinition report;
    // The order is what TripSettlementTotalsLine reads: index 5 人公里 is rounded, 6 is 差额 and 7 is
    // 人数差.
    report.sums = {{QStringLiteral("售出")},   {QStringLiteral("金额")},     {QStringLiteral("上车")},
                   {QStringLiteral("终点站")}, {QStringLiteral("应结金额")}, {QStringLiteral("人公里")},
                   {QStringLiteral("差额")},   {QStringLiteral("人数差")}};
    report.totalsLine = TripSettlementTotalsLine;
    report.margins = {2.7, 2.0};
    report.detailStatement = [lineTable](const RecordView& row) {
        return QStringLiteral("select * from ") + lineTable + QStringLiteral(" where 日结单号=") +
               sqlText(row.text(QStringLiteral("日结单号")));
    };
    report.detailHiddenColumns = 2;
    return report;
}

// The history's sheets of the picked month (a sheet number starts with yyyymm), with a further
// condition.
ReportDefinition monthList(const QString& caption, const QString& condition) {
    // The rows come from 车次月结单_往日, but the drill-down lists lines from 车次日结单_往日.
    ReportDefinition report = sheetList(QStringLiteral("车次日结单_往日"));
    report.title = [caption](const PickedPeriod& period) {
        return caption + u'(' + period.year + u'-' + period.month + u')';
    };
    report.picker = PeriodPicker::YearMonth;
    report.statement = [condition](const PickedPeriod& period, QDate) {
        // The filter compares the first six characters of 日结单号 with the year text followed by the
        // month text. condition begins with " and", so an empty one leaves the where clause alone.
        return kSheetColumns + QStringLiteral("车次月结单_往日 where left(日结单号,6)=") +
               sqlText(period.year + period.month) + condition + QStringLiteral(" order by 日结单号");
    };
    return report;
}

}  // namespace

ReportDefinition TodayTripSheetsReport() {
    ReportDefinition report = sheetList(QStringLiteral("车次日结单"));
    report.title = [](const PickedPeriod&) { return QStringLiteral("今日车次结算单"); };
    report.statement = [](const PickedPeriod&, QDate) {
        return kSheetColumns + QStringLiteral("车次月结单 order by 日结单号");
    };
    return report;
}

ReportDefinition PastTripSheetsReport() {
    return monthList(QStringLiteral("车次日结算单"), QString());
}

ReportDefinition OverboardedTripSheetsReport() {
    return monthList(QStringLiteral("上车数大于售票数的结算单"),
                     QStringLiteral(" and (售出票数-上车人数)<0"));
}
