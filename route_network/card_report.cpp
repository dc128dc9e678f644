/*
 * Decides what a swipe of a trip's IC card reports and builds the statement that stores it and the
 * one that logs it. DecideCardReport compares the departure with the current time as hh:mm text.
 * Before departure it flips today's 状态; afterwards it toggles tomorrow's 开停条件.
 * CardReportLogStatement then records the swipe with the kind chosen.
 */
#include "route_network/card_report.h"

#include "common/format_stamp.h"
#include "common/sql.h"

namespace {

const QString kOpen = QStringLiteral("开");
const QString kStopped = QStringLiteral("停");
const QString kNoFutureRuns = QStringLiteral("E");

QString setWhere(const QString& assignments, const QString& tripCode) {
    return QStringLiteral("update 站台客车 set ") + assignments + QStringLiteral(" where 车次=") +
           sqlText(tripCode);
}

}  // namespace

CardReport DecideCardReport(const CardReportTrip& trip, const QDateTime& now) {
    CardReport report;
    report.state = trip.state;
    // This works as text because both sides are zero-padded hh:mm: departure "08:30" at now 09:15
    // has passed. At exactly the departure minute it is not less, so today's branch runs.
    if (trip.departure < FormatStamp(stamp::HourMinute, now)) {
        const QString tomorrowOnly = QStringLiteral("D") + FormatStamp(stamp::Day, now.addDays(1));
        // A first late swipe sets "D" plus tomorrow's day of the month. A second swipe finds that
        // rule already stored and sets "E" instead, so swipes alternate.
        const bool opening = trip.openStopRule != tomorrowOnly;
        report.openStopRule = opening ? tomorrowOnly : kNoFutureRuns;
        report.update = setWhere(QStringLiteral("开停条件=") + sqlText(report.openStopRule), trip.code);
        report.kind = opening ? QStringLiteral("明天-报开") : QStringLiteral("明天-报停");
        report.noticeEnding = opening ? QStringLiteral(" 明天-已报开") : QStringLiteral(" 明天-已报停");
        report.spokenDay = QStringLiteral("明天 ");
        report.spokenEnding = opening ? QStringLiteral(" 已报开") : QStringLiteral(" 已报停");
        return report;
    }
    // Any state other than 停 counts as running and is stopped.
    const bool opening = trip.state == kStopped;
    report.state = opening ? kOpen : kStopped;
    report.openStopRule = kNoFutureRuns;
    report.update = setWhere(QStringLiteral("状态=") + sqlText(report.state) + QStringLiteral(",开停条件=") +
                                 sqlText(report.openStopRule),
                             trip.code);
    report.kind = opening ? QStringLiteral("当天-报开") : QStringLiteral("当天-报停");
    report.noticeEnding = opening ? QStringLiteral(" 当天-已报开") : QStringLiteral(" 当天-已报停");
    report.spokenDay = QStringLiteral("今天 ");
    report.spokenEnding = opening ? QStringLiteral(" 已报开") : QStringLiteral(" 已报停");
    return report;
}

QString CardReportLogStatement(const QString& card, const CardReportTrip& trip, const CardReport& report,
                               const QDateTime& now) {
    return QStringLiteral(
               "insert into IC卡报班记录 (IC卡号,刷卡时间,车次,行车方向,乘车时间,客车编号,类型) "
               "values(") +
           sqlText(card) + u',' + sqlText(FormatStamp(stamp::DateTime, now)) + u',' + sqlText(trip.code) +
           u',' + sqlText(trip.routeName) + u',' + sqlText(trip.departure) + u',' +
           sqlText(trip.busOfTheDay) + u',' + sqlText(report.kind) + u')';
}

QString CardTripQuery(const QString& card) {
    return QStringLiteral("select 车次,IC卡号,发车时间,停刷 from 站台客车 where IC卡号=") + sqlText(card);
}
