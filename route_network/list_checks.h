#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "common/open_stop_rule.h"

// The lists a person types in the network's forms: the stops of a route and the days of a trip's
// open/stop rule. Each is split into its items, checked item by item and stored in one way.

// The stops of a route in travel order. They are stored separated by "\"; "、", "，" and "," (what
// a Chinese input method types) separate them as well. Blanks around a name and empty items go.
QStringList SplitStopList(QStringView typed);
QString StopListText(const QStringList& stops);

// Stops that are not among `knownStops` (the fare table's stop names), named in the message.
std::optional<QString> StopListRefusal(const QStringList& stops, const QStringList& knownStops);

// The rule as stored: a weekday or day list with its items separated by ",", whichever of the
// separators the rule dialog takes was typed.
OpenStopRule NormalisedOpenStopRule(const OpenStopRule& rule);

// Why the rule cannot be stored: a weekday or day list that is empty (the rule dialog's messages),
// or that has an item other than a weekday digit 0 .. 6 (Sunday 0) or a two-digit day 01 .. 31.
std::optional<QString> OpenStopRuleListRefusal(const OpenStopRule& rule);
