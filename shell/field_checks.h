#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "protocol/dataset.h"

// Checks of what a person typed for a column, made before anything is written. Each gives the
// message to show when the text cannot be stored, and nothing when it can; `label` names the
// value in the message.

// A whole number from `minimum` to `maximum` (blanks around it do not count).
std::optional<QString> IntegerRangeRefusal(QStringView text, const QString& label, qint64 minimum,
                                           qint64 maximum);

// A real calendar date written exactly in `format` (a QDate format such as "yyyyMMdd" or
// "yyyy-MM"): "20261345", "2004-5" and "yesterd" are refused.
std::optional<QString> DateRefusal(QStringView text, const QString& label, const QString& format);

// A value for a column of this type: a whole number, an amount of money with at most four decimals,
// a flag (0 or 1); any text for a text column.
std::optional<QString> FieldValueRefusal(const wire::Field& field, QStringView text);

// The literal that stores a value FieldValueRefusal accepted; an empty number or flag is null.
QString FieldValueLiteral(const wire::Field& field, QStringView text);
