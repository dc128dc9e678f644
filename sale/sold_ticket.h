#pragma once

#include <QString>

#include "common/money.h"

enum class TicketKind { Full, Half, Hold };

// 标志 of the ticket row: 全票, 半票 or 留位.
QString TicketKindText(TicketKind kind);

// One ticket or hold written by a sale.
struct SoldTicket {
    TicketKind kind = TicketKind::Full;
    int seat = 0;  // 0 on a trip sold without seat numbers
    QString number;
    qint64 serial = 0;  // the paper serial; holds have none
    Money fare;
    bool operator==(const SoldTicket&) const = default;
};
