/*
 * Turns typed column text into either a refusal message or a SQL literal. A refusal function
 * returns nothing for acceptable text, and otherwise a message that quotes both the label and the
 * offending text. FieldValueLiteral assumes FieldValueRefusal has already accepted the same text.
 */
#include "shell/field_checks.h"

#include <QDate>

#include "common/money.h"
#include "common/sql.h"

namespace {

QString quoted(QStringView text) {
    return QStringLiteral("“") + text.toString() + QStringLiteral("”");
}

bool isFlag(QStringView text) {
    return text == u"0" || text == u"1";
}

}  // namespace

// Example: "  12 " with 1 to 99 passes after trimming; "100" or "12a" is refused, and the message
// names both bounds.
std::optional<QString> IntegerRangeRefusal(QStringView text, const QString& label, qint64 minimum,
                                           qint64 maximum) {
    bool isNumber = false;
    const qint64 value = text.trimmed().toLongLong(&isNumber);
    if (isNumber && value >= minimum && value <= maximum)
        return std::nullopt;
    return quoted(label) + QStringLiteral("必须是%1到%2之间的整数，").arg(minimum).arg(maximum) +
           quoted(text) + QStringLiteral("不对。");
}

std::optional<QString> DateRefusal(QStringView text, const QString& label, const QString& format) {
    const QDate date = QDate::fromString(text.toString(), format);
    // Writing the date back out and comparing refuses text that parses but is not written exactly
    // in the format; an impossible day or month fails isValid.
    if (date.isValid() && date.toString(format) == text)
        return std::nullopt;
    // The sample date is written in the same format, so the message shows the expected shape.
    return quoted(label) + QStringLiteral("必须是有效的日期，如：") + QDate(2004, 8, 5).toString(format) +
           QStringLiteral("，") + quoted(text) + QStringLiteral("不对。");
}

std::optional<QString> FieldValueRefusal(const wire::Field& field, QStringView text) {
    // Blank text passes for every type; FieldValueLiteral then writes null for numbers and flags.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    switch (field.type) {
        case wire::FieldType::Integer: {
            bool isNumber = false;
            // The check uses a 32-bit int, so whole numbers beyond that range are refused even
            // though the literal is built with toLongLong.
            static_cast<void>(text.trimmed().toInt(&isNumber));
            if (isNumber)
                return std::nullopt;
            return quoted(field.name) + QStringLiteral("必须是整数，") + quoted(text) +
                   QStringLiteral("不对。");
        }
        case wire::FieldType::Money:
        case wire::FieldType::Real:
            if (Money::parse(text.trimmed()))
                return std::nullopt;
            return quoted(field.name) + QStringLiteral("必须是金额（最多4位小数），") + quoted(text) +
                   QStringLiteral("不对。");
        case wire::FieldType::Bool:
            if (isFlag(text.trimmed()))
                return std::nullopt;
            return quoted(field.name) + QStringLiteral("只能是0或1，") + quoted(text) +
                   QStringLiteral("不对。");
        case wire::FieldType::Text:
        case wire::FieldType::Blob:
            return std::nullopt;
    }
    return std::nullopt;
}

QString FieldValueLiteral(const wire::Field& field, QStringView text) {
    const QStringView trimmed = text.trimmed();
    switch (field.type) {
        case wire::FieldType::Integer:
            return trimmed.isEmpty() ? QStringLiteral("null") : sqlInt(trimmed.toLongLong());
        case wire::FieldType::Money:
        case wire::FieldType::Real:
            // The parse is dereferenced without a check, so only text that FieldValueRefusal
            // accepted may reach here.
            return trimmed.isEmpty() ? QStringLiteral("null") : sqlMoney(*Money::parse(trimmed));
        case wire::FieldType::Bool:
            return trimmed.isEmpty() ? QStringLiteral("null") : sqlBool(trimmed == u"1");
        case wire::FieldType::Text:
        case wire::FieldType::Blob:
            break;
    }
    // Text and blob columns keep the untrimmed text, so a blank text value is stored as text, not
    // null.
    return sqlText(text);
}
