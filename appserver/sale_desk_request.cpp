/*
 * Parses and validates the 18 SaleDesk arguments by fixed position into a SaleDeskRequest. Each
 * helper reads one argument and throws MethodError with BadArguments at the first one out of range
 * or ill formed, so parsing stops there. Some checks depend on fields read earlier: the chosen
 * seat is bounded by the seat count, and the ticket prefix and lock date are both derived from the
 * travel date. The reading order in `of` therefore matters.
 */
#include "appserver/sale_desk_request.h"

#include <QDate>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Builds two messages: one for the desk, with the 1-based position (index 3 gives "第4个"), and one
// naming the argument and what it must be.
[[noreturn]] void badArgument(int index, const char* name, const QString& expected) {
    throw MethodError(wire::ErrorCode::BadArguments,
                      QStringLiteral("售票请求有误：第%1个参数不正确。").arg(index + 1),
                      QStringLiteral("SaleDesk argument %1 (%2) must be %3")
                          .arg(index + 1)
                          .arg(QLatin1String(name), expected));
}

// Both bounds are inclusive. For example, a seat value of 61 against the range 1 to 60 reports "1
// to 60, not 61". The cast to int is safe only because every caller passes bounds that fit in an
// int.
int integerIn(const MethodCall& call, int index, const char* name, qint64 lowest, qint64 highest) {
    const qint64 value = call.integer(index);
    if (value < lowest || value > highest) {
        badArgument(index, name, QStringLiteral("%1 to %2, not %3").arg(lowest).arg(highest).arg(value));
    }
    return static_cast<int>(value);
}

// Only 0 and 1 are accepted; 2 or -1 is rejected rather than read as true.
bool flag(const MethodCall& call, int index, const char* name) {
    return integerIn(call, index, name, 0, 1) == 1;
}

// A price as whole ten-thousandths, or as a decimal text in yuan; never below 0.
Money price(const MethodCall& call, int index, const char* name) {
    // A CBOR integer is taken as money units directly and a string is parsed. Any other CBOR type,
    // or a string that does not parse, leaves the amount empty and is rejected.
    const QCborValue value = call.arguments.at(index);
    std::optional<Money> amount;
    if (value.isInteger())
        amount = Money::fromUnits(value.toInteger());
    else if (value.isString())
        amount = Money::parse(value.toString());
    if (!amount || *amount < Money())
        badArgument(index, name, QStringLiteral("an amount of 0 or more"));
    return *amount;
}

// The error quotes the offending text, so the desk sees exactly what it sent.
QString wellFormed(const MethodCall& call, int index, const char* name, const QString& form,
                   const std::function<bool(const QString&)>& isWellFormed) {
    const QString text = call.text(index);
    if (!isWellFormed(text))
        badArgument(index, name, form + QStringLiteral(", not \"%1\"").arg(text));
    return text;
}

bool isDate(const QString& text, const QString& layout) {
    // The length test rejects any text longer or shorter than the layout, even one that parses to
    // a valid date.
    return text.size() == layout.size() && QDate::fromString(text, layout).isValid();
}

bool isAsciiDigits(QStringView text) {
    // Only ASCII digits count, not other Unicode digits. An empty text passes, so callers check
    // the length first.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isTripCode(const QString& text) {
    // Exactly four ASCII letters or digits, for example "1101".
    return text.size() == 4 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
           });
}

// Written on one line, without blanks at either end: a code or a name as the desks keep it.
bool isPlainName(const QString& text) {
    // Rejects an empty text, blanks at either end, and any control character such as a tab or line
    // break.
    return !text.isEmpty() && text == text.trimmed() && std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control;
    });
}

// mm dd of the sale, a day of the year, then dd of travel.
bool isTicketPrefix(const QString& text, const QString& travelDay) {
    // A leap year, so that a sale on 29 February is a day like any other.
    return text.size() == 6 && isAsciiDigits(text) &&
           QDate(2000, text.left(2).toInt(), text.mid(2, 2).toInt()).isValid() && text.endsWith(travelDay);
}

}  // namespace

SaleDeskRequest SaleDeskRequest::of(const MethodCall& call) {
    // The count is checked before any argument is read.
    call.expectCount(18);
    SaleDeskRequest request;
    request.statementTemplate = call.text(0);
    request.fullCount = integerIn(call, 1, "full count", 0, kMostSeats);
    request.halfCount = integerIn(call, 2, "half count", 0, kMostSeats);
    request.fullPrice = price(call, 3, "full price");
    request.halfPrice = price(call, 4, "half price");
    // 1 selects a lock on the whole table and 0 a lock on the record.
    request.lockMode = flag(call, 5, "lock mode") ? LockTable::Mode::Table : LockTable::Mode::Record;
    request.firstSeat = integerIn(call, 6, "first seat on sale", 1, kMostSeats);
    request.seatCount = integerIn(call, 7, "seat count", 1, kMostSeats);
    request.hold = flag(call, 8, "hold");
    // The upper bound is the seat count read just above, so seatCount must be parsed first. With
    // 45 seats, 46 is rejected and 0 means selling by count.
    request.chosenSeat = integerIn(call, 9, "chosen seat", 0, request.seatCount);
    request.travelDate =
        wellFormed(call, 10, "travel date", QStringLiteral("a date yyyy-mm-dd"),
                   [](const QString& text) { return isDate(text, QStringLiteral("yyyy-MM-dd")); });
    request.trip =
        wellFormed(call, 11, "trip", QStringLiteral("a trip code of four letters or digits"), isTripCode);
    // The qint64 field is capped at the qint32 maximum because integerIn returns an int.
    request.firstSerial = integerIn(call, 12, "first serial", 0, std::numeric_limits<qint32>::max());
    request.seller = wellFormed(call, 13, "seller", QStringLiteral("an operator code"), isPlainName);
    request.stop = wellFormed(call, 14, "stop", QStringLiteral("a stop name"), isPlainName);
    // The travel date has already passed its yyyy-MM-dd check, so the last two characters are the
    // day: "2008-05-07" gives "07".
    const QString travelDay = request.travelDate.right(2);
    // For example, a sale on 05-06 for travel on the 7th must send "050607".
    request.ticketPrefix =
        wellFormed(call, 15, "ticket number prefix",
                   QStringLiteral("mm dd of the sale and dd of travel (%1), six digits").arg(travelDay),
                   [&](const QString& text) { return isTicketPrefix(text, travelDay); });
    // "2008-05-07" gives "08-05-07", which the lock date must equal exactly. lockKey then joins it
    // with the trip, as in "08-05-071101".
    const QString travelShortDate = request.travelDate.mid(2);
    request.lockDate = wellFormed(call, 16, "lock date",
                                  QStringLiteral("the travel date as yy-mm-dd (%1)").arg(travelShortDate),
                                  [&](const QString& text) { return text == travelShortDate; });
    request.today = flag(call, 17, "today");
    return request;
}
