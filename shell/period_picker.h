#pragma once

#include <QDate>
#include <QString>

// Which of the title strip's parameter controls a grid module reads.
enum class PeriodPicker {
    None,
    Date,       // the date picker
    Year,       // the year list
    YearMonth,  // the year and month lists
};

// The values of the title strip's parameter controls.
struct PickedPeriod {
    QDate date;
    QString year;   // "2026"
    QString month;  // "01" .. "12"
};
