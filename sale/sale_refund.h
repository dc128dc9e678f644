#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "common/money.h"
#include "server_access/server_error.h"

class AppServer;
class Clock;
class PendingTickets;
class Prompter;
class RecordView;
struct Session;
struct SystemParameters;

// The single answer to a ticket that cannot be refunded, whatever the reason.
inline const QString kNotRefundable = QStringLiteral("请确认是否有权退票，或该车票是否“已检、过期、无效”！");
// The hint shown on entering the refund rate.
inline const QString kRefundRateHint = QStringLiteral("退票率，应为50-100,小于50取50,大于100取100");

// The ticket number from what was typed or scanned: the twelve characters of the number (letters
// in upper case), or the nine characters of its bar code. Anything else gives no number.
std::optional<QString> TicketNumberFromTyped(const QString& typed);

// The refund rate from its field: digits only (anything else is refused), empty counting as 0, the
// number limited to 50 … 100.
std::optional<int> LimitRefundRate(const QString& typed);

// What a fare gives back at a rate (percent): the fare at 100; otherwise rounded down to the whole
// yuan, or to the half yuan where the station's fares have one decimal (小数位 1).
Money RefundAmount(Money fare, int rate, int fareDecimals);

// One row of 已售车票 as the refund reads it.
struct RefundableTicket {
    QString number;
    QString trip;
    QString route;
    QString travelDate;  // yyyy-mm-dd
    QString departure;
    QString seat;
    QString stop;
    QString bay;
    QString tripType;
    QString kind;  // 标志
    QString checker;
    QString departed;  // 开出
    int count = 0;
    Money fare;
    int insurance = 0;
    qint64 serial = 0;

    static RefundableTicket fromRow(const RecordView& row);
    bool isHold() const;
    bool withoutSeats() const;
    // The seat lock of the trip: yy-mm-dd of the travel date and the trip.
    QString lockKey() const { return travelDate.mid(2) + trip; }
    // May this ticket be refunded, or this hold be cancelled, today by a seller with or without an
    // open shift?
    bool refundable(QDate today, bool shiftOpen) const;
};

struct RefundResult {
    enum class Outcome { NotAsked, Refused, Failed, Refunded, HoldCancelled };
    Outcome outcome = Outcome::NotAsked;
    Money amount;        // paid back; 0 for a hold
    QString statusLine;  // "票号:<number> 退票成功！"
    std::optional<ServerError> failure;

    bool done() const { return outcome == Outcome::Refunded || outcome == Outcome::HoldCancelled; }
};

// Takes back a sold ticket or cancels a hold. The refund is one group under the seat lock of the
// ticket's trip: the ticket is read again and checked under the lock, the sold row is renumbered
// and marked (a hold deleted), the counters move back and the refund row is written; the unlock
// commits all of it, and a failure anywhere before leaves nothing written. Other desks then hear of
// it and paint the seat free.
class SaleRefund {
  public:
    SaleRefund(AppServer& server, Session& session, const SystemParameters& parameters, const Clock& clock,
               Prompter& prompter, QString shiftNumber, PendingTickets& pending);

    // The fare of the ticket; 0 when there is no such ticket.
    Money fareOf(const QString& number);
    // What the fare gives back at the refund rate.
    Money amountFor(Money fare) const;
    // The live ticket or hold on a seat of a trip; nothing when the seat is free.
    std::optional<RefundableTicket> ticketOnSeat(QDate travelDate, const QString& trip, int seat);
    // The refund rate: the station's at first, then what was typed last, limited to 50 … 100; it
    // stays for the next refunds.
    int rate() const { return rate_; }
    void setRate(int rate);
    bool shiftOpen() const { return !shiftNumber_.isEmpty(); }

    // Asks the seller to confirm, then refunds. Every refusal and failure has been told through the
    // prompter when this returns.
    RefundResult refund(const QString& number);

  private:
    std::optional<RefundableTicket> read(const QString& number);
    bool write(const QString& number, RefundResult& result);
    void writeUnderLock(const RefundableTicket& ticket, const QDateTime& now, Money amount);
    QString reportLine(const RefundableTicket& ticket, const QDateTime& now, Money amount) const;

    AppServer& server_;
    Session& session_;
    const SystemParameters& parameters_;
    const Clock& clock_;
    Prompter& prompter_;
    QString shiftNumber_;
    PendingTickets& pending_;
    int rate_;
};

// Said when another desk holds the trip's seat lock.
inline const QString kRefundLockRefused = QStringLiteral("锁定记录不成功！此次退票被取消。");
