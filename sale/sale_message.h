#pragma once

#include <QDateTime>
#include <QString>

#include "common/money.h"
#include "shell/server_messages.h"

struct SaleTrip;

// What a sale tells the server afterwards (SendOrder): "-Unlock-" followed by one line about it.
inline const QString kSaleOrderPrefix = kDeskReportPrefix;

// "<hh:nn.ss> <seller> 售<mm-dd>日<trip> <route> <departure> 到<stop> 全<n>张 价<fare> 半<n>张 价<fare>元"
QString SaleMessage(const QDateTime& now, const QString& sellerName, const SaleTrip& trip, int fullWritten,
                    Money fullFare, int halfWritten, Money halfFare);

// "<hh:nn.ss> <seller> 留<mm-dd>日<trip> <route> <departure> 到<stop> <n>张"
QString HoldMessage(const QDateTime& now, const QString& sellerName, const SaleTrip& trip, int written);
