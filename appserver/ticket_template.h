#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include "common/money.h"

// The row insert that a desk hands to SaleDesk: the sale desk's own insert of a sale (24 columns)
// or of a hold (22 columns) into 已售车票, with literal values only and placeholders where each
// ticket's own values go: PH_NO (票号 and 原票号), ZW_H (座位号), PJ_JE (票价), BZ_S (标志) and,
// for a sale, LS_H (流水号). It is read with the statement dialect and never run as it came: the
// server writes each row itself, every value bound, so nothing but those literals gets through.
class TicketTemplate {
  public:
    enum class Kind { Sale, Hold };

    // What differs from one ticket to the next.
    struct Ticket {
        QString number;
        QString seat;  // two digits
        Money fare;
        QString flag;  // 全票, 半票 or 留位
        qint64 serial = 0;
    };

    // The template read; when it is anything but the sale or the hold insert, refusal() says why.
    static TicketTemplate read(QStringView text);

    QString refusal() const { return refusal_; }
    Kind kind() const { return kind_; }
    // The literal the template gives a column that is not a placeholder's: a text, or a whole
    // number; invalid for a placeholder's column or a column the template does not have.
    QVariant literal(const QString& column) const;

    // The insert of one row, a ? for each value, and the values of one ticket in its order.
    const QString& insertStatement() const { return insertStatement_; }
    QList<QVariant> values(const Ticket& ticket) const;

  private:
    enum class Source { Literal, TicketNumber, Seat, Fare, Flag, Serial };

    QString refusal_;
    Kind kind_ = Kind::Sale;
    QStringList columns_;
    QList<Source> sources_;     // per column: its literal, or the value of its placeholder
    QList<QVariant> literals_;  // per column, invalid for a placeholder
    QString insertStatement_;
};
