/*
 * Turns an "hh:mm" departure time into spoken Chinese by building the hours and the minutes
 * separately and joining them. A part that is not a number or is out of range adds nothing.
 */
#include "route_network/spoken_time.h"

namespace {

// 1 一 ... 10 十
QChar digitWord(int n) {
    // n must be from 1 to 10; every caller in this file passes only that range.
    static const QString words = QStringLiteral("一二三四五六七八九十");
    return words.at(n - 1);
}

QString spokenHours(int h) {
    if (h < 0 || h > 24)
        return {};
    if (h == 0)
        return QStringLiteral("零点");
    // 两 is used only for 2 on its own; 12 and 22 still say 二.
    if (h == 2)
        return QStringLiteral("两点");
    if (h <= 10)
        return digitWord(h) + QStringLiteral("点");
    if (h < 20)
        return QStringLiteral("十") + digitWord(h - 10) + QStringLiteral("点");
    if (h == 20)
        return QStringLiteral("二十点");
    return QStringLiteral("二十") + digitWord(h - 20) + QStringLiteral("点");
}

QString spokenMinutes(int m) {
    if (m < 0 || m > 59)
        return {};
    if (m == 0)
        return QStringLiteral("整");
    if (m < 10)
        return QStringLiteral("零") + digitWord(m) + QStringLiteral("分");
    if (m == 10)
        return QStringLiteral("十分");
    if (m < 20)
        return QStringLiteral("十") + digitWord(m - 10) + QStringLiteral("分");
    // For example, 35 gives 三十 and then 五分, which makes 三十五分.
    const QString tens = digitWord(m / 10) + QStringLiteral("十");
    if (m % 10 == 0)
        return tens + QStringLiteral("分");
    return tens + digitWord(m % 10) + QStringLiteral("分");
}

// The number in the text; -1 (left unsaid) when it is not one.
int numberIn(QStringView text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : -1;
}

}  // namespace

QString SpokenTime(QStringView time) {
    // The first and last two characters are taken, so "7:30" gives "7:" for the hours; that fails
    // to parse, and the hours are left unsaid.
    return spokenHours(numberIn(time.left(2))) + spokenMinutes(numberIn(time.right(2)));
}
