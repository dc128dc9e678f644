/*
 * Turns a typed or scanned number into a ticket number, limits the refund rate and works out what
 * a fare gives back, and carries out refunds for SaleRefund. A refund reads the ticket and checks
 * it with RefundableTicket::refundable. It then takes the trip's seat lock through ServerLock and
 * reads and checks the ticket again. writeUnderLock then retires or deletes the sold row, moves
 * the desklist and 发车表 counters back and, for a sold ticket, inserts a negative refund row. The
 * lock is released before the report order goes out, and the pending-ticket file loses the number
 * only after write returned true.
 */
#include "sale/sale_refund.h"

#include <algorithm>

#include "common/clock.h"
#include "common/format_stamp.h"
#include "common/sql.h"
#include "common/ticket_barcode.h"
#include "common/ticket_number.h"
#include "sale/pending_tickets.h"
#include "sale/sale_message.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "server_access/server_lock.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/system_parameters.h"

namespace {

// Values of the 标志 column for a refunded row and a seat hold; kNoCheck fills the checker and
// check-time columns of the refund row.
const QString kRefunded = QStringLiteral("退票");
const QString kHold = QStringLiteral("留位");
const QString kNoCheck = QStringLiteral("无需检票");

// Empty text counts as all digits, so LimitRefundRate lets an empty field through.
bool allDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Column list shared by read and ticketOnSeat; RefundableTicket::fromRow reads each of these by
// name, so a field added there must be selected here too.
const QString kSelectTicket = QStringLiteral(
    "select "
    "票号,车次,行车方向,乘车日期,乘车时间,座位号,到站,停靠卡位,类型,标志,检票员,开出,数量,票价,保险额,流水号 "
    "from 已售车票 where ");

}  // namespace

// Length alone picks the path: twelve characters are taken as the number with no further check,
// nine are decoded as a bar code and dropped when the conversion fails, and any other length gives
// nothing.
std::optional<QString> TicketNumberFromTyped(const QString& typed) {
    const QString text = typed.trimmed().toUpper();
    if (text.size() == 12)
        return text;
    if (text.size() == 9) {
        const ConvertedText number = TicketNoFromBarcode(text);
        if (number.ok())
            return number.text;
    }
    return std::nullopt;
}

// Worked cases: "30" gives 50, "120" gives 100, an empty field reads as 0 and gives 50, "8x" is
// refused, and a digit string too long for qint64 fails to convert and gives 100.
std::optional<int> LimitRefundRate(const QString& typed) {
    if (!allDigits(typed))
        return std::nullopt;
    bool fits = true;
    const qint64 rate = typed.isEmpty() ? 0 : typed.toLongLong(&fits);
    return fits ? static_cast<int>(std::clamp<qint64>(rate, 50, 100)) : 100;
}

// Example: a fare of 13 yuan at 90 percent gives back 11.70; whole is 11 and the remainder 0.70 is
// at least half a yuan, so the result is 11.50 where fareDecimals is 1 and 11 otherwise. At 100
// percent or more the fare comes back untouched.
Money RefundAmount(Money fare, int rate, int fareDecimals) {
    if (rate >= 100)
        return fare;
    const Money back = fare.scaled(rate, 100);
    const Money whole = back.truncToYuan();
    const Money half = Money::fromUnits(Money::kUnitsPerYuan / 2);
    if (fareDecimals == 1 && back - whole >= half)
        return whole + half;
    return whole;
}

RefundableTicket RefundableTicket::fromRow(const RecordView& row) {
    RefundableTicket ticket;
    ticket.number = row.text(QStringLiteral("票号"));
    ticket.trip = row.text(QStringLiteral("车次"));
    ticket.route = row.text(QStringLiteral("行车方向"));
    ticket.travelDate = row.text(QStringLiteral("乘车日期"));
    ticket.departure = row.text(QStringLiteral("乘车时间"));
    ticket.seat = row.text(QStringLiteral("座位号"));
    ticket.stop = row.text(QStringLiteral("到站"));
    ticket.bay = row.text(QStringLiteral("停靠卡位"));
    ticket.tripType = row.text(QStringLiteral("类型"));
    ticket.kind = row.text(QStringLiteral("标志"));
    ticket.checker = row.text(QStringLiteral("检票员"));
    ticket.departed = row.text(QStringLiteral("开出"));
    ticket.count = static_cast<int>(row.integer(QStringLiteral("数量")));
    ticket.fare = row.money(QStringLiteral("票价"));
    ticket.insurance = static_cast<int>(row.integer(QStringLiteral("保险额")));
    ticket.serial = row.integer(QStringLiteral("流水号"));
    return ticket;
}

bool RefundableTicket::isHold() const {
    return kind == kHold;
}

bool RefundableTicket::withoutSeats() const {
    return IsNoSeatTrip(trip);
}

// Each rule overrides the ones before it: a hold is cancelled while its trip has not departed, and
// by a seller without a shift at any time.
bool RefundableTicket::refundable(QDate today, bool shiftOpen) const {
    // Only the exact text "是" counts as departed; any other value, empty included, counts as not
    // departed.
    const bool hasDeparted = departed == u"是";
    bool answer = true;
    // The dates are compared as text, which orders them by date only while both use the same
    // zero-padded year-month-day form.
    if (travelDate < FormatStamp(stamp::Date, today.startOfDay()))
        answer = false;
    // 数量 -1 marks a refund row written by writeUnderLock, so a refund row can never itself be
    // refunded.
    if (count == -1)
        answer = false;
    if (checker != u"未知")
        answer = false;
    if (kind == kRefunded)
        answer = false;
    // A hold not yet departed is cancelled even when it is past its date, checked or flagged; the
    // departed rule below still overrides this.
    if (isHold() && !hasDeparted)
        answer = true;
    if (hasDeparted)
        answer = false;
    if (isHold() && !shiftOpen)
        answer = true;
    // A sold ticket therefore needs an open shift, so the refund row's 结算号 written in
    // writeUnderLock always comes from a non-empty shift number.
    if (!isHold() && !shiftOpen)
        answer = false;
    return answer;
}

// The starting rate is the station's refundPercent, clamped to 50 … 100 just as setRate does.
SaleRefund::SaleRefund(AppServer& server, Session& session, const SystemParameters& parameters,
                       const Clock& clock, Prompter& prompter, QString shiftNumber, PendingTickets& pending)
    : server_(server),
      session_(session),
      parameters_(parameters),
      clock_(clock),
      prompter_(prompter),
      shiftNumber_(std::move(shiftNumber)),
      pending_(pending),
      rate_(std::clamp(parameters.refundPercent, 50, 100)) {}

// Money() stands for 0 when no row has that number; the first row is taken if several match.
Money SaleRefund::fareOf(const QString& number) {
    const wire::DataSet found = server_.open(
        provider::Query, QStringLiteral("select 票号,票价 from 已售车票 where 票号=") + sqlText(number));
    if (found.rows.isEmpty())
        return Money();
    return RecordView(found.fields, found.rows.first()).money(QStringLiteral("票价"));
}

Money SaleRefund::amountFor(Money fare) const {
    return RefundAmount(fare, rate_, parameters_.fareDecimals);
}

std::optional<RefundableTicket> SaleRefund::ticketOnSeat(QDate travelDate, const QString& trip, int seat) {
    // The key is the travel date, the trip and the seat padded to two digits, matched against the
    // concatenated columns; refunded rows are excluded, so only a live sale or hold on the seat is
    // found.
    const QString key = FormatStamp(stamp::Date, travelDate.startOfDay()) + trip + ZeroPad(seat, 2);
    const wire::DataSet found =
        server_.open(provider::Query, kSelectTicket + QStringLiteral("乘车日期+车次+座位号=") + sqlText(key) +
                                          QStringLiteral(" and 标志<>'退票'"));
    if (found.rows.isEmpty())
        return std::nullopt;
    return RefundableTicket::fromRow(RecordView(found.fields, found.rows.first()));
}

void SaleRefund::setRate(int rate) {
    rate_ = std::clamp(rate, 50, 100);
}

// Reads the row whatever its 标志; refundable decides whether it may go.
std::optional<RefundableTicket> SaleRefund::read(const QString& number) {
    const wire::DataSet found =
        server_.open(provider::Query, kSelectTicket + QStringLiteral("票号=") + sqlText(number));
    if (found.rows.isEmpty())
        return std::nullopt;
    return RefundableTicket::fromRow(RecordView(found.fields, found.rows.first()));
}

// Outcome stays NotAsked when the seller declines the question, becomes Refused when write returns
// false, Failed on a ServerError, and Refunded or HoldCancelled otherwise.
RefundResult SaleRefund::refund(const QString& number) {
    RefundResult result;
    if (!prompter_.question(QStringLiteral("车票编号：'") + number +
                            QStringLiteral("'\r您确定要退掉该座位票吗？")))
        return result;
    try {
        if (!write(number, result))
            return result;
    } catch (const ServerError& error) {
        result.outcome = RefundResult::Outcome::Failed;
        result.failure = error;
        // A lost answer to the unlock may hide a refund that stands; done again, it is then refused.
        prompter_.serverError(error, error.isConnectionFailure()
                                         ? QStringLiteral("退票没有完成，请连上服务器后再退一次：")
                                         : QStringLiteral("退票没有完成，该票未退，可以再退一次："));
        return result;
    }
    // Only a completed write removes the number from the pending-ticket file, which is saved at
    // once; a cancelled hold also passes here but gets no amount message.
    pending_.remove(number);
    pending_.save();
    result.statusLine = QStringLiteral("票号:") + number + QStringLiteral(" 退票成功！");
    if (result.outcome == RefundResult::Outcome::Refunded)
        prompter_.information(QStringLiteral("退票成功！应退:") + result.amount.toText() +
                              QStringLiteral("元。"));
    return result;
}

// False when the refund was refused; throws when the server failed, and then nothing was written.
bool SaleRefund::write(const QString& number, RefundResult& result) {
    // The date is taken once, and both checks use it.
    const QDate today = clock_.now().date();
    const std::optional<RefundableTicket> seen = read(number);
    // This first check runs without the lock, so a ticket that plainly cannot be refunded never
    // asks for it.
    if (!seen || !seen->refundable(today, shiftOpen())) {
        result.outcome = RefundResult::Outcome::Refused;
        prompter_.error(kNotRefundable);
        return false;
    }
    ServerLock lock(server_, parameters_.lockMode == 1 ? 1 : 0, seen->lockKey());
    if (!lock.granted()) {
        result.outcome = RefundResult::Outcome::Refused;
        prompter_.error(kRefundLockRefused);
        return false;
    }
    // Another desk may have refunded it since it was read.
    const std::optional<RefundableTicket> ticket = read(number);
    if (!ticket || !ticket->refundable(today, shiftOpen())) {
        // Nothing has been written yet, so releasing here leaves the server as it was.
        lock.release();
        result.outcome = RefundResult::Outcome::Refused;
        prompter_.error(kNotRefundable);
        return false;
    }
    const QDateTime now = clock_.now();
    // A hold gives back nothing; a sold ticket is paid at the current rate, so a rate changed by
    // setRate applies from the next refund.
    const Money amount =
        ticket->isHold() ? Money() : RefundAmount(ticket->fare, rate(), parameters_.fareDecimals);
    writeUnderLock(*ticket, now, amount);
    lock.release();
    result.outcome =
        ticket->isHold() ? RefundResult::Outcome::HoldCancelled : RefundResult::Outcome::Refunded;
    result.amount = amount;
    try {
        server_.sendOrder(kDeskReportPrefix + reportLine(*ticket, now, amount));
    } catch (const ServerError&) {
        // The refund stands; the other desks then see the seat free at their next reload.
    }
    return true;
}

void SaleRefund::writeUnderLock(const RefundableTicket& ticket, const QDateTime& now, Money amount) {
    const QString whereNumber = QStringLiteral(" where 票号=") + sqlText(ticket.number);
    const QString retire = QStringLiteral("标志='退票',检票员='无需检票',检票时间='无需检票'");
    // There are three ways to retire the row. A no-seat trip's row keeps its number and is only
    // marked. A hold is deleted while it is still 留位. A sold seat is renumbered and marked unless
    // it is already 退票.
    if (ticket.withoutSeats()) {
        server_.execute(QStringLiteral("update 已售车票 set ") + retire + whereNumber);
    } else if (ticket.isHold()) {
        server_.execute(QStringLiteral("delete from 已售车票") + whereNumber +
                        QStringLiteral(" and 标志='留位'"));
    } else {
        // The new number is the first four characters of the old one, then "99", the trip and the
        // seat, so the row gives up its original number; the original goes into 原票号 of the refund
        // row.
        const QString retired = ticket.number.left(4) + QStringLiteral("99") + ticket.trip + ticket.seat;
        server_.execute(QStringLiteral("update 已售车票 set 票号=") + sqlText(retired) + u',' + retire +
                        whereNumber + QStringLiteral(" and 标志<>'退票'"));
    }
    // Each retired row, hold or sale, takes one off desklist's ssum for the trip's lock key; 发车表
    // is touched only when the travel date is today.
    server_.execute(QStringLiteral("update desklist set ssum=ssum-1 where date0+ccno=") +
                    sqlText(ticket.lockKey()));
    if (ticket.travelDate == FormatStamp(stamp::Date, now))
        server_.execute(QStringLiteral("update 发车表 set 售出=售出-1 where 检票='是' AND 车次=") +
                        sqlText(ticket.trip));
    // A hold has nothing paid, so it gets no refund row.
    if (ticket.isHold())
        return;
    // A no-seat trip's refund row reuses the ticket's number; a seated one gets the month-day
    // digits of now, "00", the trip and the seat.
    const QString refundNumber = ticket.withoutSeats() ? ticket.number
                                                       : FormatStamp(stamp::MonthDayDigits, now) +
                                                             QStringLiteral("00") + ticket.trip + ticket.seat;
    // The values follow the insert's column list one for one, twenty-three each. 数量 is -1, 票价 and
    // 保险额 are negated, the seller and sale time are this refund's, and 原票号 keeps the refunded
    // number.
    const QStringList values{
        sqlText(refundNumber),
        sqlText(ticket.trip),
        sqlText(ticket.route),
        sqlText(ticket.travelDate),
        sqlText(ticket.departure),
        sqlText(ticket.seat),
        sqlText(ticket.stop),
        QStringLiteral("-1"),
        sqlMoney(-amount),
        sqlText(session_.user.code),
        sqlText(FormatStamp(stamp::DateTime, now)),
        sqlText(kNoCheck),
        sqlText(kNoCheck),
        sqlText(ticket.bay),
        sqlText(ticket.tripType),
        sqlText(kRefunded),
        QStringLiteral("0"),
        sqlText(ticket.number),
        QStringLiteral("'0'"),
        QStringLiteral("'否'"),
        sqlInt(shiftNumber_.toLongLong()),
        sqlInt(ticket.serial),
        sqlInt(-ticket.insurance),
    };
    server_.execute(
        QStringLiteral(
            "insert into 已售车票 (票号,车次,行车方向,乘车日期,乘车时间,座位号,到站,数量,票价,售票员,"
            "售出时间,检票员,检票时间,停靠卡位,类型,标志,已结账,原票号,PID,开出,结算号,流水号,保险额) "
            "values(") +
        values.join(u',') + u')');
}

// "<hh:nn.ss> <seller> 退<trip> <route> <seat>号位 到"<stop>"<标志>1张 票价:<fare> 退款:<amount>"
QString SaleRefund::reportLine(const RefundableTicket& ticket, const QDateTime& now, Money amount) const {
    return FormatStamp(stamp::ClockTime, now) + u' ' + session_.user.name + u' ' + u'退' + ticket.trip +
           u' ' + ticket.route + u' ' + ticket.seat + QStringLiteral("号位 到\"") + ticket.stop + u'"' +
           ticket.kind + QStringLiteral("1张 票价:") + ticket.fare.toText() + QStringLiteral(" 退款:") +
           amount.toText();
}
