/*
 * Supports opening a seller's shift, recording the roll change in the middle of it, and gathering
 * the figures a settlement starts from. ReadOpenShift reads the seller's open 现金管理 row. load
 * refreshes shift_, totals_ and the reprint count, so mode, proposedNumbers and changeRoll reflect
 * the server only after it has run. readTotals sums the unsettled 已售车票 rows twice: positive fares
 * as sales, negative fares as refunds. openShift checks the server again instead of trusting
 * shift_ before inserting the row. changeRoll updates the row and then mirrors the new numbers
 * into shift_.
 */
#include "sale/shift_registration.h"

#include "common/clock.h"
#include "common/format_stamp.h"
#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "shell/prompter.h"
#include "shell/settings.h"

namespace {

// Shown by changeRoll when load found no open shift.
const QString kNoShiftYet = QStringLiteral("还没有开班登记！");

struct TotalsLine {
    qint64 count = 0;
    Money amount;
    qint64 insurance = 0;
};

// fareCondition is appended after "and", so it must be a complete condition such as "票价>0".
TotalsLine readTotalsLine(AppServer& server, const QString& sellerCode, const QString& fareCondition) {
    const wire::DataSet sums =
        server.open(provider::Query,
                    QStringLiteral("select sum(数量),sum(票价),sum(保险额) from 已售车票 where 售票员=") +
                        sqlText(sellerCode) + QStringLiteral(" and  (已结账=0) and  ") + fareCondition);
    TotalsLine line;
    // No rows, or fewer than three fields, gives zeros.
    if (sums.rows.isEmpty() || sums.fields.size() < 3)
        return line;
    const QList<QVariant>& cells = sums.rows.first();
    // Each of the three cells is converted according to its own field type.
    line.count = RecordView::cellInteger(sums.fields.at(0).type, cells.at(0));
    line.amount = RecordView::cellMoney(sums.fields.at(1).type, cells.at(1));
    line.insurance = RecordView::cellInteger(sums.fields.at(2).type, cells.at(2));
    return line;
}

}  // namespace

OpenShiftRecord ReadOpenShift(AppServer& server, const QString& sellerCode) {
    const wire::DataSet shifts =
        server.open(provider::Workmony, QStringLiteral("select * from 现金管理 where  (当班人=") +
                                            sqlText(sellerCode) + QStringLiteral(") and (已结=0)"));
    OpenShiftRecord shift;
    if (shifts.rows.isEmpty())
        return shift;
    const RecordView row(shifts.fields, shifts.rows.first());
    // With several open rows, the first one is used.
    shift.number = row.text(QStringLiteral("结算号"));
    shift.changeMoney = row.money(QStringLiteral("转入现金"));
    shift.numbers.firstStart = row.integer(QStringLiteral("起始票号1"));
    shift.numbers.firstEnd = row.integer(QStringLiteral("终止票号1"));
    shift.numbers.secondStart = row.integer(QStringLiteral("起始票号2"));
    shift.numbers.secondEnd = row.integer(QStringLiteral("终止票号2"));
    shift.numbers.voids = row.integer(QStringLiteral("废票数"));
    return shift;
}

ShiftRegistration::ShiftRegistration(AppServer& server, Prompter& prompter, const Clock& clock,
                                     Settings& settings, const QString& sellerCode)
    : server_(server), prompter_(prompter), clock_(clock), settings_(settings), sellerCode_(sellerCode) {}

ShiftTotals ShiftRegistration::readTotals(AppServer& server, const QString& sellerCode) {
    const TotalsLine sales = readTotalsLine(server, sellerCode, QStringLiteral("票价>0"));
    const TotalsLine refunds = readTotalsLine(server, sellerCode, QStringLiteral("票价<0"));
    return ShiftTotals{sales.count,   sales.amount,   sales.insurance,
                       refunds.count, refunds.amount, refunds.insurance};
}

void ShiftRegistration::load() {
    shift_ = ReadOpenShift(server_, sellerCode_);
    // Reset before the early return, so a seller without a shift shows zero totals and reprints
    // instead of the previous load's values.
    totals_ = ShiftTotals{};
    reprintCount_ = 0;
    if (shift_.number.isEmpty())
        return;
    const wire::DataSet reprints =
        server_.open(provider::Query, QStringLiteral("select count(票号) from 重打车票 where 结算号=") +
                                          sqlInt(shift_.number.toLongLong()));
    if (!reprints.rows.isEmpty() && !reprints.fields.isEmpty())
        reprintCount_ = static_cast<int>(
            RecordView::cellInteger(reprints.fields.first().type, reprints.rows.first().first()));
    totals_ = readTotals(server_, sellerCode_);
}

TicketNumbers ShiftRegistration::proposedNumbers() const {
    TicketNumbers numbers = shift_.numbers;
    if (!rollChanged()) {
        // No roll change: a start of 1000 with 48 sold and 2 voided proposes a first-roll end of
        // 1050.
        numbers.firstEnd = numbers.firstStart + totals_.soldCount + numbers.voids;
        return numbers;
    }
    // Roll 1 ran from 1000 to 1040, so 40 tickets are counted on it.
    const qint64 onFirstRoll = numbers.firstEnd - numbers.firstStart;
    // With 48 sold, 2 voided and roll 2 starting at 2000, this proposes 2000 + 8 + 2 = 2010; all
    // voids are counted on the second roll.
    numbers.secondEnd = numbers.secondStart + (totals_.soldCount - onFirstRoll) + numbers.voids;
    return numbers;
}

qint64 ShiftRegistration::proposedFirstNumber() const {
    // ZZPH holds the last end number that ShiftSettlement::settle stored. Text that is not a
    // number gives 0, which openShift then refuses.
    return settings_.readSetting(u"ZZPH").toLongLong();
}

void ShiftRegistration::tellAlreadyOpen(const QString& number) {
    prompter_.error(QStringLiteral("当班人[%1]已进行过登记了！结算号:%2").arg(sellerCode_, number));
}

bool ShiftRegistration::openShift(Money changeMoney, qint64 firstStart) {
    try {
        // Reads the server again instead of trusting shift_, so a shift opened elsewhere since
        // load is still caught.
        const OpenShiftRecord open = ReadOpenShift(server_, sellerCode_);
        if (!open.number.isEmpty()) {
            tellAlreadyOpen(open.number);
            return false;
        }
        if (firstStart == 0) {
            prompter_.error(QStringLiteral("请登记起始票号！"));
            return false;
        }
        const QDateTime now = clock_.now();
        // The new row has 已结=0, which makes it the open shift. Placeholder texts fill the end-time
        // and finance-person columns that the settlement overwrites, and the roll-2 start, void
        // count and insurance start at 0.
        server_.execute(
            QStringLiteral("insert into 现金管理 (当班日期,当班人,上班时间,下班时间,交班人,接班人,"
                           "转入现金,类型,已结,起始票号1,起始票号2,废票数,保险费) values(") +
            sqlText(FormatStamp(stamp::Date, now)) + u',' + sqlText(sellerCode_) + u',' +
            sqlText(FormatStamp(stamp::HourMinute, now)) + QStringLiteral(",'未知','开班登记','未知',") +
            sqlMoney(changeMoney) + QStringLiteral(",'首班',0,") + sqlInt(firstStart) +
            QStringLiteral(",0,0,0)"));
    } catch (const ServerError& error) {
        // Another desk may have opened the shift between the look and the insert: the database
        // keeps one open shift per seller.
        try {
            const OpenShiftRecord open = ReadOpenShift(server_, sellerCode_);
            if (!open.number.isEmpty()) {
                tellAlreadyOpen(open.number);
                return false;
            }
        } catch (const ServerError&) {
        }
        // If the second look also fails, its error is dropped and the insert's error is the one
        // shown.
        prompter_.serverError(error);
        return false;
    }
    prompter_.information(QStringLiteral("售票登记已完成，你可以进行售票了！"));
    return true;
}

bool ShiftRegistration::changeRoll(qint64 firstEnd, qint64 secondStart) {
    if (shift_.number.isEmpty()) {
        prompter_.error(kNoShiftYet);
        return false;
    }
    // An end below the first start is refused (1000 then 999), an end equal to it is accepted, and
    // a second start of 0 is refused.
    if (shift_.numbers.firstStart > firstEnd || secondStart == 0) {
        prompter_.error(QStringLiteral("票号填入不正确！"));
        return false;
    }
    try {
        // The row is found by seller and 已结=0, not by shift number.
        server_.execute(QStringLiteral("update 现金管理 set 终止票号1=") + sqlInt(firstEnd) +
                        QStringLiteral(", 起始票号2=") + sqlInt(secondStart) +
                        QStringLiteral(" where 当班人=") + sqlText(sellerCode_) +
                        QStringLiteral(" and 已结=0"));
    } catch (const ServerError& error) {
        prompter_.serverError(error);
        return false;
    }
    // Mirrored only after the update succeeds, so rollChanged and proposedNumbers use the new
    // numbers without another load.
    shift_.numbers.firstEnd = firstEnd;
    shift_.numbers.secondStart = secondStart;
    return true;
}
