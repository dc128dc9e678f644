#pragma once

#include <QDateTime>
#include <QString>

// A trip as a card swipe reports it: the row of 站台客车 the card belongs to.
struct CardReportTrip {
    QString code;          // 车次
    QString departure;     // 发车时间, hh:mm
    QString state;         // 状态: 开 runs today, 停 does not
    QString openStopRule;  // 开停条件
    QString routeName;     // 线路名称
    QString busOfTheDay;   // 进站客车
};

// What one swipe of a trip's card does. Before today's departure the swipe switches today: a trip
// that runs is stopped, a stopped one opened, and no day after today is offered. Once the departure
// has passed it switches tomorrow: the trip is offered on tomorrow's day of the month only, or, when
// it already was, on no day after today.
struct CardReport {
    QString kind;          // the log's 类型: 当天-报开, 当天-报停, 明天-报开 or 明天-报停
    QString state;         // 状态 after the report
    QString openStopRule;  // 开停条件 after the report
    QString update;        // the statement that stores them
    QString noticeEnding;  // after "刷卡 <time> <route>" in the notice, e.g. " 明天-已报开"
    QString spokenDay;     // "今天 " or "明天 "
    QString spokenEnding;  // after the spoken time, " 已报开" or " 已报停"
};

CardReport DecideCardReport(const CardReportTrip& trip, const QDateTime& now);

// The row of IC卡报班记录 that logs the report.
QString CardReportLogStatement(const QString& card, const CardReportTrip& trip, const CardReport& report,
                               const QDateTime& now);

// The trip that carries the card: 车次, IC卡号, 发车时间, 停刷.
QString CardTripQuery(const QString& card);
