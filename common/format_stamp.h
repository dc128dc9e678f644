#pragma once

#include <QDateTime>
#include <QString>

namespace stamp {

// The layouts of FormatStamp by name; the numbers are the codes that layouts and files store.
enum Layout : int {
    Year = 1,                    // yyyy
    Month = 2,                   // mm
    Day = 3,                     // dd
    YearMonthDigits = 4,         // yyyymm
    DateDigits = 5,              // yyyymmdd
    MonthDayDigits = 7,          // mmdd
    ChineseDate = 15,            // yyyy年mm月dd日
    SpacedDate = 16,             // yyyy   mm   dd
    YearMonth = 24,              // yyyy-mm
    Date = 25,                   // yyyy-mm-dd
    ShortDate = 26,              // yy-mm-dd
    Hour = 41,                   // hh
    HourMinute = 44,             // hh:nn
    ClockTime = 45,              // hh:nn.ss
    DateCommaHourMinute = 47,    // yyyy-mm-dd,hh:nn
    DateTime = 49,               // yyyy-mm-dd hh:nn.ss
    MonthDayTime = 50,           // mm-dd hh:nn.ss
    DateHourMinute = 51,         // yyyy-mm-dd hh:nn
    ChineseDateTime = 95,        // yyyy年mm月dd日  hh:nn.ss
    ChineseDateHourMinute = 96,  // yyyy年mm月dd日hh时nn分
    LogStamp = 99,               // mm-dd,hh:nn.ss
};

}  // namespace stamp

// The one formatter of dates and times. Every date or time text that is stored, compared or
// printed is built here, so texts of one layout sort in time order and compare as plain texts.
// Seconds follow minutes after a full stop, never a colon. An unknown layout code gives "".
QString FormatStamp(int code, const QDateTime& moment);

// A clock time "HH:MM" moved earlier by `minutes` (clamped to -60..60; negative moves it later),
// wrapping around midnight. An empty time stands for "05:00".
QString ShiftTime(const QString& clockTime, int minutes);

// Digits of `value` with leading zeros to exactly `width` characters (a longer number loses its
// leading digits); a negative value is "-" followed by width - 1 digits. Width at most 17.
QString ZeroPad(qint64 value, int width);

// Digits of `value` followed by blanks, cut to exactly `width` characters.
QString SpacePad(qint64 value, int width);
