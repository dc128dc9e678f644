#pragma once

#include <QString>

#include "common/money.h"
#include "common/seat_placement.h"

// One ticket or hold written by a sale.
struct SoldTicket {
    TicketKind kind = TicketKind::Full;
    int seat = 0;  // 0 on a trip sold without seat numbers
    QString number;
    qint64 serial = 0;  // the paper serial; holds have none
    Money fare;
    bool operator==(const SoldTicket&) const = default;
};
