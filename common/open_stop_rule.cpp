/*
 * Reads, writes and applies a trip's open-stop rule: a stored text of one letter choosing the
 * kind, followed by a parameter. ParseOpenStopRule and letterOf are inverse mappings of the six
 * letters, and OpenStopRuleText keeps the parameter only for kinds that use one. TripRunsOnDate
 * parses the stored rule on each call and decides one date from it; a text that does not parse
 * never runs. OpenStopRuleRefusal and IsOpenStopRuleParameterKey serve entry of the parameter.
 */
#include "common/open_stop_rule.h"

#include "common/format_stamp.h"

namespace {

constexpr int kMostDaysAhead = 3650;

// Must stay the inverse of the switch in ParseOpenStopRule, or a rule written and read back
// changes kind.
QChar letterOf(OpenStopRuleKind kind) {
    switch (kind) {
        case OpenStopRuleKind::EveryDay:
            return u'A';
        case OpenStopRuleKind::EveryOtherDay:
            return u'B';
        case OpenStopRuleKind::OnWeekdays:
            return u'C';
        case OpenStopRuleKind::OnDaysOfMonth:
            return u'D';
        case OpenStopRuleKind::ExceptDaysOfMonth:
            return u'T';
        case OpenStopRuleKind::NotSold:
            return u'E';
    }
    // Only reached for a value outside the enumerators; such a kind is written as not sold.
    return u'E';
}

bool takesParameter(OpenStopRuleKind kind) {
    return kind == OpenStopRuleKind::OnWeekdays || kind == OpenStopRuleKind::OnDaysOfMonth ||
           kind == OpenStopRuleKind::ExceptDaysOfMonth;
}

bool dayOfMonthListed(QStringView parameter, QDate date) {
    return parameter.contains(FormatStamp(stamp::Day, date.startOfDay()));
}

}  // namespace

std::optional<OpenStopRule> ParseOpenStopRule(QStringView stored) {
    if (stored.isEmpty())
        return std::nullopt;
    // Everything after the letter, cut to kOpenStopRuleParameterLength characters; kinds without a
    // parameter still carry whatever follows the letter.
    const QString parameter = stored.sliced(1).left(kOpenStopRuleParameterLength).toString();
    switch (stored.at(0).unicode()) {
        case u'A':
            return OpenStopRule{OpenStopRuleKind::EveryDay, parameter};
        case u'B':
            return OpenStopRule{OpenStopRuleKind::EveryOtherDay, parameter};
        case u'C':
            return OpenStopRule{OpenStopRuleKind::OnWeekdays, parameter};
        case u'D':
            return OpenStopRule{OpenStopRuleKind::OnDaysOfMonth, parameter};
        case u'T':
            return OpenStopRule{OpenStopRuleKind::ExceptDaysOfMonth, parameter};
        case u'E':
            return OpenStopRule{OpenStopRuleKind::NotSold, parameter};
        default:
            return std::nullopt;
    }
}

QString OpenStopRuleText(const OpenStopRule& rule) {
    const QString letter(letterOf(rule.kind));
    // EveryDay, EveryOtherDay and NotSold are written as the bare letter, dropping any parameter.
    if (!takesParameter(rule.kind))
        return letter;
    return letter + rule.parameter.left(kOpenStopRuleParameterLength);
}

std::optional<QString> OpenStopRuleRefusal(const OpenStopRule& rule) {
    // Any parameter at all is accepted; only an empty one is refused, and only for the three kinds
    // that need a list.
    if (!rule.parameter.isEmpty())
        return std::nullopt;
    switch (rule.kind) {
        case OpenStopRuleKind::OnWeekdays:
            return QStringLiteral("请输入星期几,如：1,3,5 (星期天为0)");
        case OpenStopRuleKind::OnDaysOfMonth:
            return QStringLiteral("请输入开车日期,如：06,08,10,20,26");
        case OpenStopRuleKind::ExceptDaysOfMonth:
            return QStringLiteral("请输入停开日期,如：05,09,12,23,28");
        default:
            return std::nullopt;
    }
}

bool IsOpenStopRuleParameterKey(QChar typed) {
    // Digits plus blank, backslash, comma, full stop, minus and backspace are accepted while
    // typing.
    return (typed >= u'0' && typed <= u'9') || QStringView(u" \\,.-\b").contains(typed);
}

int DaysAhead(QDate today, QDate date) {
    const qint64 days = today.daysTo(date);
    // Dates from one to 3650 days ahead give their distance; today, past dates and anything
    // farther all give 3650.
    return days >= 1 && days <= kMostDaysAhead ? static_cast<int>(days) : kMostDaysAhead;
}

bool TripRunsOnDate(QStringView storedRule, QStringView todayState, QDate today, QDate date) {
    const std::optional<OpenStopRule> rule = ParseOpenStopRule(storedRule);
    if (!rule)
        return false;
    switch (rule->kind) {
        case OpenStopRuleKind::EveryDay:
            return true;
        case OpenStopRuleKind::EveryOtherDay: {
            // Trips alternate from today's state: with today marked 开, dates 2, 4, 6 days ahead
            // run and 1, 3, 5 do not; today itself counts as 3650, an even distance, so it runs
            // exactly when marked 开.
            const bool evenDaysAhead = DaysAhead(today, date) % 2 == 0;
            return evenDaysAhead == (todayState == u"开");
        }
        case OpenStopRuleKind::OnWeekdays:
            // QDate numbers Sunday 7, so % 7 makes it 0 as the parameter's prompt asks; the digit
            // is found anywhere in the parameter text.
            return rule->parameter.contains(QString::number(date.dayOfWeek() % 7));
        case OpenStopRuleKind::OnDaysOfMonth:
            // The date's two-digit day is looked for as a substring of the parameter, so
            // "06,08,10" matches the 8th through "08".
            return dayOfMonthListed(rule->parameter, date);
        case OpenStopRuleKind::ExceptDaysOfMonth:
            return !dayOfMonthListed(rule->parameter, date);
        case OpenStopRuleKind::NotSold:
            return false;
    }
    return false;
}
