#pragma once

#include <QString>

#include "route_network/fare_class.h"

// One row of 票价表节日: the six fares of one stop on one festival date (yyyymmdd).
struct FestivalFareRow {
    QString date;
    QString stopCode;
    QString stopName;
    ClassFares fares;
};

// A price raised by `percent` (negative lowers it), rounded half up to whole yuan: with P the
// price in ten-thousandths, the yuan are Trunc(((percent / 100 + 1) * P + 5000) / 10000), worked
// out exactly in integers.
Money RaisedFare(Money price, int percent);
