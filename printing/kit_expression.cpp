/*
 * Expands a layout expression by scanning its upper-cased text for a code letter directly before
 * "(" and appending blanks, a field or the bracketed text. The helpers cut out a bracket's
 * contents and read a capped number from its digits.
 */
#include "printing/kit_expression.h"

#include <algorithm>

namespace {

constexpr int kMostBlanks = 80;
// Larger numbers name no field and give no more blanks; the digits stop counting here.
constexpr qsizetype kNumberCeiling = 1'000'000;

// The text between "(" at `open` and the next ")" (or the end).
QStringView bracketed(QStringView expression, qsizetype open) {
    const qsizetype start = open + 1;
    const qsizetype close = expression.indexOf(u')', start);
    return expression.mid(start, close < 0 ? expression.size() - start : close - start);
}

qsizetype numberIn(QStringView text) {
    qsizetype n = 0;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            n = std::min(n * 10 + (c.unicode() - u'0'), kNumberCeiling);
    }
    return n;
}

}  // namespace

QString ExpandKitExpression(QStringView expression, const QStringList& fields) {
    // Upper-casing first also upper-cases literal text: s(abc) emits ABC.
    const QString upper = expression.toString().toUpper();
    const QStringView scan(upper);
    QString text;
    for (qsizetype at = 0; at + 1 < scan.size(); ++at) {
        if (scan.at(at + 1) != u'(')
            continue;
        const QStringView inside = bracketed(scan, at + 1);
        switch (scan.at(at).unicode()) {
            case u'B':
                text += QString(std::min<qsizetype>(numberIn(inside), kMostBlanks), u' ');
                break;
            case u'F':
                // A field index past the list gives an empty string.
                text += fields.value(numberIn(inside));
                break;
            case u'S':
                text += inside;
                break;
            default:
                break;
        }
    }
    return text;
}
