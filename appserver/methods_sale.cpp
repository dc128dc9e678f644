#include "appserver/authorisation.h"
#include "appserver/methods.h"
#include "appserver/sale_desk_request.h"
#include "appserver/server_sale.h"
#include "appserver/statement_runner.h"
#include "appserver/ticket_template.h"

namespace methods {

namespace {

const QString kNothingSold = QStringLiteral("此次售票已撤销：");

LockTable::Mode lockMode(const MethodCall& call) {
    return call.integer(0) == 1 ? LockTable::Mode::Table : LockTable::Mode::Record;
}

// The trip's seat lock for one SaleDesk call, taken in the connection's locked group, so that it
// is the lock the desks' own lock takes, seen by every server on the database. Granted, it opens
// the sale's write transaction. commit() ends the transaction and only then frees the lock; a
// guard left without it rolls the transaction back and frees the lock.
class SaleLock {
  public:
    SaleLock(LockedGroup& group, LockTable::Mode mode, QString key)
        : group_(group), mode_(mode), key_(std::move(key)), held_(group_.lock(mode_, key_)) {}
    ~SaleLock() {
        if (!held_)
            return;
        group_.noteFailure(QStringLiteral("the sale stopped before it was complete"));
        group_.unlock(mode_, key_);
    }
    SaleLock(const SaleLock&) = delete;
    SaleLock& operator=(const SaleLock&) = delete;

    bool granted() const { return held_; }

    void commit() {
        held_ = false;
        // The desk waits for this very call: the sale's own time is not the desk's silence.
        group_.touch();
        const LockedGroup::UnlockOutcome outcome = group_.unlock(mode_, key_);
        if (!outcome.rollbackReason.isEmpty()) {
            throw MethodError(wire::ErrorCode::StatementFailed, kNothingSold + outcome.rollbackReason);
        }
    }

  private:
    LockedGroup& group_;
    const LockTable::Mode mode_;
    const QString key_;
    bool held_;
};

}  // namespace

QCborValue lock(const MethodCall& call) {
    call.expectCount(2);
    return call.session.group->lock(lockMode(call), call.text(1));
}

QCborValue unlock(const MethodCall& call) {
    call.expectCount(2);
    const LockedGroup::UnlockOutcome outcome = call.session.group->unlock(lockMode(call), call.text(1));
    if (!outcome.rollbackReason.isEmpty()) {
        call.server.log.write(QStringLiteral("%1 #%2 locked group rolled back: %3")
                                  .arg(call.session.peer)
                                  .arg(call.session.clientId)
                                  .arg(outcome.rollbackReason));
        throw MethodError(wire::ErrorCode::StatementFailed, outcome.rollbackReason);
    }
    return QCborValue(QCborValue::Null);
}

// The day counter of a trip must exist before its first sale; a second desk calling this for the
// same trip and date finds the row and leaves it alone.
QCborValue checkDayCounter(const MethodCall& call) {
    call.expectCount(2);
    const QString date = call.text(0);
    const QString trip = call.text(1);
    server_sale::ensureDayCounter(call, date, trip);
    return QCborArray{date, trip};
}

// The sale in one call, for desks in remote mode: the steps of the local mode in one transaction
// under the trip's seat lock. Everything the desk sends is checked before the lock is asked for;
// a failure anywhere after it writes nothing.
QCborValue saleDesk(const MethodCall& call) {
    const SaleDeskRequest request = SaleDeskRequest::of(call);
    const operator_accounts::Identity& who = *call.session.identity;
    const QString what = QStringLiteral("SaleDesk %1 %2").arg(request.lockKey(), request.statementTemplate);
    if (const QString refused = authorisation::saleRefusal(who); !refused.isEmpty())
        statement_runner::refuse(call, what, refused);
    if (request.seller != who.code) {
        statement_runner::refuse(call, what,
                                 QStringLiteral("只能以登录的操作员售票（请求的售票员是%1，登录的是%2）。")
                                     .arg(request.seller, who.code));
    }
    const TicketTemplate rows = TicketTemplate::read(request.statementTemplate);
    if (!rows.refusal().isEmpty())
        statement_runner::refuse(call, what, QStringLiteral("售票模板不正确。"), rows.refusal());
    if (const QString differs = server_sale::disagreement(request, rows); !differs.isEmpty())
        statement_runner::refuse(call, what, QStringLiteral("售票模板与参数不符。"), differs);

    LockedGroup& group = *call.session.group;
    if (group.active() || !group.refusal().isEmpty()) {
        throw MethodError(wire::ErrorCode::StatementFailed,
                          QStringLiteral("请先解锁：本台的座位锁定尚未解除，不能同时远程售票。"));
    }
    SaleLock lock(group, request.lockMode, request.lockKey());
    if (!lock.granted()) {
        throw MethodError(wire::ErrorCode::StatementFailed,
                          QStringLiteral("锁定记录不成功！此次售票被取消。"),
                          QStringLiteral("trip %1 of %2 is locked by another desk; nothing was sold")
                              .arg(request.trip, request.travelDate));
    }
    QStringList lines;
    try {
        lines = server_sale::sell(call, request, rows);
    } catch (const MethodError& error) {
        throw MethodError(error.code(), kNothingSold + QString::fromUtf8(error.what()), error.detail());
    }
    lock.commit();
    QString reply;
    for (const QString& line : lines)
        reply += line + QStringLiteral("\r\n");
    return reply;
}

}  // namespace methods
