/*
 * Builds the SQL literal texts that queries are assembled from: quoted text, money in its shortest
 * decimal form, 1 or 0 for a flag, and plain integers.
 */
#include "common/sql.h"

QString sqlText(QStringView value) {
    QString literal;
    literal.reserve(value.size() + 2);
    literal += u'\'';
    for (QChar c : value) {
        // A quote inside the text is doubled, so it's becomes 'it''s'.
        if (c == u'\'')
            literal += u'\'';
        literal += c;
    }
    literal += u'\'';
    return literal;
}

QString sqlMoney(Money value) {
    return value.toText();
}

QString sqlBool(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString sqlInt(qint64 value) {
    return QString::number(value);
}
