#pragma once

#include <QList>
#include <QString>

class AppServer;

// The settlement list of one settled shift, as its printout reads: the title, the heading lines,
// fourteen numbered lines and the footer.
struct SettlementList {
    struct Line {
        QString label;
        QString value;  // with its unit: "张 ", "元 " or a blank
    };

    QString title;
    QString date;     // "结算日期:" + the date
    QString seller;   // "售票员:" + code
    QString finance;  // "财  务:" + code
    QString shift;    // "结算号:" + number
    QList<Line> lines;
    QString footer;
};

// The list of the settled shift `shiftNumber`, printed by `printedBy` at `printedAt`
// (yyyy-mm-dd hh:nn). Throws ServerError; an unknown shift gives an empty list.
SettlementList ReadSettlementList(AppServer& server, const QString& shiftNumber, const QString& printedBy,
                                  const QString& printedAt);
