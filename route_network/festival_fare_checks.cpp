/*
 * Holds the refusal texts and confirmation questions of the festival fare window as plain
 * functions. Each refusal checks its rules in a fixed order, so the first failing rule is the one
 * shown. New and paste share the existing-date, length and calendar checks. Copy only checks that
 * rows are listed and that the date is eight characters.
 */
#include "route_network/festival_fare_checks.h"

#include "shell/field_checks.h"

namespace {

constexpr int kFestivalDateLength = 8;
const QString kDateExists = QStringLiteral("本日期票价数据已存在!");

// Eight characters that are no day of the calendar would make a date no sale ever reaches.
std::optional<QString> notADay(const QString& date) {
    return DateRefusal(date, QStringLiteral("调价日期"), QStringLiteral("yyyyMMdd"));
}

}  // namespace

std::optional<QString> NewFestivalDateRefusal(const QString& date, const QStringList& existingDates) {
    // The existing-date check comes before the length check, so a listed date is refused as
    // existing whatever its length.
    if (existingDates.contains(date))
        return kDateExists;
    if (date.size() != kFestivalDateLength)
        return QStringLiteral("此处日期长度必须为8位，如:20040805");
    return notADay(date);
}

std::optional<QString> PasteFestivalDateRefusal(const QString& copiedDate, const QString& date,
                                                const QStringList& existingDates) {
    // Paste first needs a copied date; only then is the target date checked like a new one.
    if (copiedDate.isEmpty())
        return QStringLiteral("请先复制一个日期数据!");
    if (existingDates.contains(date))
        return kDateExists;
    if (date.size() != kFestivalDateLength)
        return QStringLiteral("日期长度必须为8位，如:20040805");
    return notADay(date);
}

std::optional<QString> CopyFestivalDateRefusal(int listedRows, const QString& date) {
    if (listedRows == 0)
        return QStringLiteral("不能复制空记录!");
    if (date.size() != kFestivalDateLength)
        return QStringLiteral("日期格式不正确!");
    return std::nullopt;
}

QString NoFareClassChosenMessage() {
    return QStringLiteral("请选择一个欲上浮的票价类型");
}

std::optional<FareClass> RaisedFareClass(const QString& choice) {
    return FareClassFromColumn(choice);
}

QString RaiseQuestion(const QString& choice, int percent) {
    return QStringLiteral("确定“%1”上浮：%2%吗?").arg(choice, QString::number(percent));
}

QString DeleteFestivalDateQuestion(const QString& date) {
    return QStringLiteral("你确实要删除%1日的票价吗？").arg(date);
}

QString ClearFestivalFaresQuestion() {
    return QStringLiteral("你确实要清空所有日期的票价吗？");
}
