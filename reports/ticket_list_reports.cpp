#include "reports/ticket_list_reports.h"

#include "common/format_stamp.h"
#include "common/sql.h"
#include "reports/report_totals.h"

namespace {

QString dayText(int layout, QDate day) {
    return sqlText(FormatStamp(layout, QDateTime(day, QTime(0, 0))));
}

const QString kNotReserved = QStringLiteral(" and 标志<>") + sqlText(u"留位");

// A ticket list's frame: its sums, its totals line and who may correct its rows.
ReportDefinition ticketList(const QString& title, double leftMargin, double rightMargin) {
    ReportDefinition report;
    report.title = [title](const PickedPeriod&) { return title; };
    report.sums = {{QStringLiteral("数量")}, {QStringLiteral("票价")}, {QStringLiteral("保险额")}};
    report.totalsLine = TicketListTotalsLine;
    report.margins = {leftMargin, rightMargin};
    return report;
}

// A day's tickets from both tables: the settled ones moved to the history, and the current ones
// not settled yet, so that no ticket shows twice.
QString settledAndCurrent(const QString& dayCondition) {
    const QString columns = QStringLiteral(
        "票号,流水号,车次,类型,行车方向,到站,座位号,数量,票价,保险额,标志,乘车日期,乘车时间,售票员,"
        "售出时间,");
    return QStringLiteral("select * from( select ") + columns +
           QStringLiteral("重打,检票员,承运客车 from 已售车票_往日 where ") + dayCondition + kNotReserved +
           QStringLiteral(" union all select ") + columns +
           QStringLiteral("PID as 重打,检票员,承运客车 from 已售车票 where ") + dayCondition + kNotReserved +
           QStringLiteral(" and 已结账=0  )tmp1 order by 售出时间");
}

// A picked day's list: the date picker opens on yesterday and the title carries the day.
ReportDefinition dailyList(const QString& caption, const QString& dayColumn) {
    ReportDefinition report = ticketList(caption, 2.7, 2.0);
    report.title = [caption](const PickedPeriod& period) {
        return caption + u'(' + FormatStamp(stamp::Date, QDateTime(period.date, QTime(0, 0))) + u')';
    };
    report.picker = PeriodPicker::Date;
    report.initialDayOffset = -1;
    report.statement = [dayColumn](const PickedPeriod& period, QDate) {
        return settledAndCurrent(dayColumn + u'=' + dayText(stamp::Date, period.date));
    };
    return report;
}

}  // namespace

ReportDefinition TodaySoldTicketsReport() {
    ReportDefinition report = ticketList(QStringLiteral("今日售出的车票记录"), 1.2, 1.2);
    // A ticket number starts with the month and day of its sale.
    report.statement = [](const PickedPeriod&, QDate today) {
        return QStringLiteral(
                   "select 票号,流水号,车次,类型,行车方向,到站,座位号,数量,票价,保险额,标志,售票员,乘车日期,"
                   "乘车时间,检票时间,售出时间,PID as 重打 from 已售车票 where left(票号,4)=") +
               dayText(stamp::MonthDayDigits, today) + kNotReserved + QStringLiteral(" order by 流水号");
    };
    return report;
}

ReportDefinition TodayBoardedTicketsReport() {
    ReportDefinition report = ticketList(QStringLiteral("今日班次检票情况"), 2.7, 2.0);
    report.statement = [](const PickedPeriod&, QDate today) {
        return QStringLiteral(
                   "select "
                   "票号,流水号,车次,类型,行车方向,到站,座位号,数量,票价,保险额,标志,乘车日期,乘车时间,"
                   "售票员,售出时间,检票员,检票时间,承运客车,开出,PID as 重打 from 已售车票 where 乘车日期 "
                   "=") +
               dayText(stamp::Date, today) + kNotReserved + QStringLiteral(" order by 乘车时间+车次+座位号");
    };
    return report;
}

ReportDefinition DailySoldTicketsReport() {
    return dailyList(QStringLiteral("各日售出车票记录"), QStringLiteral("left(售出时间,10)"));
}

ReportDefinition DailyDepartedTicketsReport() {
    return dailyList(QStringLiteral("各日发车车票记录"), QStringLiteral("乘车日期"));
}
