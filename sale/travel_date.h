#pragma once

#include <QDate>
#include <QString>

// The travel date the desk sells for, kept between today and the last day of advance sale.
struct TravelDate {
    QDate date;
    bool isToday = false;
    QString saleKind;       // "(当天)" for today, "(预售)" for a later day
    QString calendarLabel;  // lunar month and day and the weekday: "正月初一 星期日"
};

// A chosen date after today + the advance-sale days is pulled back to that day, a date before
// today forward to today.
TravelDate ChooseTravelDate(QDate chosen, QDate today, int daysAheadOnSale);
