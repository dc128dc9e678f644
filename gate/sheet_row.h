#pragma once

#include <QString>

#include "common/money.h"

// One destination of a trip settlement sheet: what was sold to the stop and what the bus side is
// paid for the passengers who boarded for it.
struct SheetRow {
    static inline const QString kEmptyBus = QStringLiteral("空车");

    QString stop;       // 到站
    int distance = 0;   // glx: 路程 of the stop, km
    int soldCount = 0;  // 售出票数
    Money soldAmount;   // 金额
    int boarded = 0;    // 上车人数 = full + half
    int fullCount = 0;  // 全票
    Money fullPrice;    // 全票价, after a per-ticket deduction
    int halfCount = 0;  // 半票
    Money halfPrice;    // 半票价, after a per-ticket deduction
    Money amount;       // 金 额 = full × full price + half × half price
    Money fullBase;     // qpj: the full price before a deduction
    Money halfBase;     // bpj: the half price before a deduction

    // Sets boarded and amount from the counts and the prices.
    void recompute() {
        boarded = fullCount + halfCount;
        amount = fullPrice * fullCount + halfPrice * halfCount;
    }
};
