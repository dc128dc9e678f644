/*
 * Splits, checks and re-joins the lists typed in the network forms: the stops of a route, and the
 * weekday or day-of-month lists of open/stop rules. Stop lists split on single separator
 * characters and are joined back with a backslash. Rule lists split on runs of a wider set of
 * separators and are joined with a comma. Each check returns a message when the list is refused
 * and nothing when it passes.
 */
#include "route_network/list_checks.h"

#include <QRegularExpression>

namespace {

const QString kStopSeparator = QStringLiteral("\\");

// What separates the items of a rule list: any run of the characters the rule dialog takes
// besides digits.
const QRegularExpression& ruleListSeparators() {
    // Runs of separators count as one, so "1, 3" gives two items and no empty one between them.
    static const QRegularExpression separators(QStringLiteral("[ \\\\,.\\-，、]+"));
    return separators;
}

QStringList ruleListItems(const QString& parameter) {
    // SkipEmptyParts drops the empty pieces a leading or trailing separator leaves, so ",1,3,"
    // gives "1" and "3".
    return parameter.split(ruleListSeparators(), Qt::SkipEmptyParts);
}

bool hasList(OpenStopRuleKind kind) {
    return kind == OpenStopRuleKind::OnWeekdays || kind == OpenStopRuleKind::OnDaysOfMonth ||
           kind == OpenStopRuleKind::ExceptDaysOfMonth;
}

bool isWeekday(const QString& item) {
    return item.size() == 1 && item[0] >= u'0' && item[0] <= u'6';
}

bool isDayOfMonth(const QString& item) {
    bool isNumber = false;
    const int day = item.toInt(&isNumber);
    // The item must be exactly two characters, so "06" passes while "6" and "006" fail, and so do
    // "00" and "32".
    return item.size() == 2 && isNumber && day >= 1 && day <= 31;
}

}  // namespace

QStringList SplitStopList(QStringView typed) {
    // Unlike the rule lists, each separator splits on its own and a blank does not split, so a
    // stop name may hold a space; a doubled separator leaves an empty item that the check below
    // drops.
    static const QRegularExpression separators(QStringLiteral("[\\\\、，,]"));
    QStringList stops;
    for (const QString& item : typed.toString().split(separators)) {
        if (!item.trimmed().isEmpty())
            stops.append(item.trimmed());
    }
    return stops;
}

QString StopListText(const QStringList& stops) {
    return stops.join(kStopSeparator);
}

std::optional<QString> StopListRefusal(const QStringList& stops, const QStringList& knownStops) {
    QStringList unknown;
    for (const QString& stop : stops) {
        // Each unknown name is listed once, in the order it first appears; matching is exact, so
        // any other spelling counts as unknown.
        if (!knownStops.contains(stop) && !unknown.contains(stop))
            unknown.append(stop);
    }
    if (unknown.isEmpty())
        return std::nullopt;
    return QStringLiteral("沿途停靠站中这些站点在票价表中没有：") + unknown.join(QStringLiteral("、")) +
           QStringLiteral("\n请改正站点名称，或先在“各站票价”中设定这些站点。各站点之间用“\\”隔开。");
}

OpenStopRule NormalisedOpenStopRule(const OpenStopRule& rule) {
    if (!hasList(rule.kind))
        return rule;
    // For example, "1 3、5" is stored as "1,3,5"; kinds without a list keep their parameter as
    // typed.
    return OpenStopRule{rule.kind, ruleListItems(rule.parameter).join(u',')};
}

std::optional<QString> OpenStopRuleListRefusal(const OpenStopRule& rule) {
    if (!hasList(rule.kind))
        return std::nullopt;
    // A list of separators only is as empty as no list.
    const QStringList items = ruleListItems(rule.parameter);
    // An empty parameter is passed on so that the message is the one the rule dialog gives for a
    // missing list.
    if (items.isEmpty())
        return OpenStopRuleRefusal(OpenStopRule{rule.kind, QString()});
    const bool weekdays = rule.kind == OpenStopRuleKind::OnWeekdays;
    // Only the first bad item is named in the message.
    for (const QString& item : items) {
        if (weekdays && !isWeekday(item)) {
            return QStringLiteral("星期几必须是0到6的一位数字，用“,”分开，如：1,3,5 (星期天为0)，“") + item +
                   QStringLiteral("”不对。");
        }
        if (!weekdays && !isDayOfMonth(item)) {
            return QStringLiteral("日期必须是01到31的两位数字，用“,”分开，如：06,08,10,20,26，“") + item +
                   QStringLiteral("”不对。");
        }
    }
    return std::nullopt;
}
