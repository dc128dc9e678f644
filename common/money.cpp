/*
 * Implements Money's parsing, text forms and roundings, all on the integer count of
 * ten-thousandths. Every rounding to a step goes through roundedTo, which adds a bias and
 * floor-divides, so one helper gives floor, ceiling or half-up by the choice of bias. scaled
 * multiplies in 128 bits before dividing, and the text forms are all built from toFixedText.
 */
#include "common/money.h"

namespace {

// Floor division for a positive divisor.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // C++ division truncates towards zero; a negative inexact quotient is moved down one: -7 / 2
    // gives -3, floored to -4.
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}

}  // namespace

std::optional<Money> Money::parse(QStringView text) {
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.front() == u'-' || t.front() == u'+') {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    const qsizetype dot = t.indexOf(u'.');
    const QStringView whole = dot < 0 ? t : t.left(dot);
    const QStringView fraction = dot < 0 ? QStringView() : t.mid(dot + 1);
    // Fourteen whole digits at most keep the value within int64 once multiplied by 10000; "."
    // alone has both parts empty and is refused, while "+7." and ".5" pass.
    if ((whole.isEmpty() && fraction.isEmpty()) || fraction.size() > 4 || whole.size() > 14) {
        return std::nullopt;
    }
    int64_t units = 0;
    for (QChar c : whole) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        units = units * 10 + (c.unicode() - u'0');
    }
    units *= kUnitsPerYuan;
    int64_t scale = kUnitsPerYuan / 10;
    for (QChar c : fraction) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Each decimal weighs a tenth of the previous one: "12.5" is 12 * 10000 + 5 * 1000 =
        // 125000 units.
        units += (c.unicode() - u'0') * scale;
        scale /= 10;
    }
    return Money(negative ? -units : units);
}

QString Money::toCentText() const {
    // Rounds to whole cents away from zero before cutting the last two decimals: 35050 units
    // (3.5050) becomes 35100 and prints "3.51", and -35050 prints "-3.51".
    const Money rounded(units_ >= 0 ? (units_ + 50) / 100 * 100 : (units_ - 50) / 100 * 100);
    return rounded.toFixedText().chopped(2);
}

QString Money::toFixedText() const {
    // The magnitude is taken in unsigned arithmetic so the most negative int64 can also be
    // printed.
    const uint64_t magnitude = units_ < 0 ? 0 - static_cast<uint64_t>(units_) : static_cast<uint64_t>(units_);
    const QString fraction = QStringLiteral("%1").arg(magnitude % kUnitsPerYuan, 4, 10, QLatin1Char('0'));
    return (units_ < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / kUnitsPerYuan) +
           u'.' + fraction;
}

QString Money::toText() const {
    QString text = toFixedText();
    // Trailing zeros, then a bare full stop, are removed: "25.0000" becomes "25", "12.5000"
    // becomes "12.5".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

Money Money::roundedTo(int64_t step, int64_t bias) const {
    // Adding the bias before flooring picks the rule: bias 0 floors, step - 1 ceils, half the step
    // rounds half up. ceilToYuan of 12001 gives (12001 + 9999) / 10000 = 2, so 20000.
    return Money(floorDiv(units_ + bias, step) * step);
}

Money Money::truncToYuan() const {
    // Plain integer division, so -1.5 yuan truncates to -1 yuan, where floorToYuan gives -2.
    return Money(units_ / kUnitsPerYuan * kUnitsPerYuan);
}
Money Money::floorToYuan() const {
    return roundedTo(kUnitsPerYuan, 0);
}
Money Money::ceilToYuan() const {
    return roundedTo(kUnitsPerYuan, kUnitsPerYuan - 1);
}
Money Money::halfUpToYuan() const {
    return roundedTo(kUnitsPerYuan, kUnitsPerYuan / 2);
}
Money Money::ceilToHalfYuan() const {
    return roundedTo(kUnitsPerYuan / 2, kUnitsPerYuan / 2 - 1);
}
Money Money::halfUpToHalfYuan() const {
    // Step 5000 with bias 2500: 1.25 yuan (12500) becomes 15000 / 5000 = 3 steps, 1.5 yuan; -1.25
    // yuan becomes -1.0, the larger amount.
    return roundedTo(kUnitsPerYuan / 2, kUnitsPerYuan / 4);
}

Money Money::halfUpToTenth() const {
    return roundedTo(kUnitsPerYuan / 10, kUnitsPerYuan / 20);
}
Money Money::halfUpToCent() const {
    return roundedTo(kUnitsPerYuan / 100, kUnitsPerYuan / 200);
}

Money Money::scaled(int64_t numerator, int64_t denominator) const {
    // The product of two int64 values can exceed 64 bits, so it is formed in __int128; the result
    // is narrowed back to int64 at the end.
    __int128 product = static_cast<__int128>(units_) * numerator;
    __int128 d = denominator;
    if (d < 0) {
        d = -d;
        product = -product;
    }
    __int128 q = product / d;
    __int128 r = product % d;
    // The remainder is brought into 0..d-1 so q is the floor: -5 / 2 gives q = -3, r = 1.
    if (r < 0) {
        r += d;
        q -= 1;
    }
    // q is the floor; decide on the remainder, ties to even.
    if (2 * r > d || (2 * r == d && (q % 2 != 0)))
        q += 1;
    return Money(static_cast<int64_t>(q));
}
