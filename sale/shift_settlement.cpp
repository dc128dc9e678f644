/*
 * Settles a seller's open shift. settle checks the entry in a fixed order, stops at the first
 * failed check and records which field to point the user at, then asks whether to go on when the
 * torn count differs from the computer count. It then reads the totals again and sends the three
 * statements from SettlementStatements as one group. The statements close the 现金管理 row, mark the
 * seller's unsettled non-hold tickets as settled under the shift number, and copy those tickets
 * into 已售车票_往日. After success the last end number is stored under ZZPH, where the next shift's
 * proposed start is read.
 */
#include "sale/shift_settlement.h"

#include "common/clock.h"
#include "common/format_stamp.h"
#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/server_error.h"
#include "shell/prompter.h"
#include "shell/settings.h"

namespace {

// Used for both the insert target and its select, so the columns line up in the same order; the
// extra columns follow in both lists.
const QString kTicketColumns = QStringLiteral(
    "票号,车次,行车方向,到站,类型,乘车日期,乘车时间,座位号,数量,票价,售票员,标志,检票员,承运客车,售出时间");

}  // namespace

// The order of the statements matters: the copy selects rows by the 结算号 and 已结账=1 that the second
// statement sets, so run earlier it would copy nothing.
QStringList SettlementStatements(const SettlementFigures& figures) {
    const QString seller = sqlText(figures.sellerCode);
    const QString shift = sqlInt(figures.shiftNumber.toLongLong());
    const ShiftTotals& totals = figures.totals;
    const TicketNumbers& numbers = figures.numbers;
    return {
        QStringLiteral("update 现金管理 set 当班日期=") + sqlText(figures.date) +
            QStringLiteral(", 下班时间=") + sqlText(figures.time) + QStringLiteral(", 接班人=") +
            sqlText(figures.financeCode) + QStringLiteral(", 转出现金=") + sqlMoney(figures.handedOver) +
            QStringLiteral(", 当班收入=") + sqlMoney(totals.netIncome()) + QStringLiteral(", 售票数量=") +
            sqlInt(totals.soldCount) + QStringLiteral(", 售票收入=") + sqlMoney(totals.salesIncome) +
            QStringLiteral(", 退票数量=") + sqlInt(totals.refundCount) + QStringLiteral(", 退票金额=") +
            sqlMoney(totals.refundAmount) + QStringLiteral(", 差额=") +
            sqlMoney(figures.handedOver - figures.due) +
            QStringLiteral(", 类型='财务结算', 已结=1, 终止票号1=") + sqlInt(numbers.firstEnd) +
            QStringLiteral(", 终止票号2=") + sqlInt(numbers.secondEnd) + QStringLiteral(", 保险费=") +
            sqlInt(totals.insurance()) + QStringLiteral(", 废票数=") + sqlInt(numbers.voids) +
            QStringLiteral(" where 当班人=") + seller + QStringLiteral(" and 已结=0"),
        QStringLiteral("update 已售车票 set 已结账=1,结算号=") + shift + QStringLiteral(" where (售票员=") +
            seller + QStringLiteral(") and (已结账=0) and (标志<>'留位')"),
        QStringLiteral("insert into 已售车票_往日 (") + kTicketColumns +
            QStringLiteral(",重打,结算号,流水号,保险额) select ") + kTicketColumns +
            QStringLiteral(",PID,结算号,流水号,保险额  from 已售车票 where 结算号=") + shift +
            QStringLiteral(" and 已结账=1"),
    };
}

ShiftSettlement::Outcome ShiftSettlement::refuse(Field field, const QString& message) {
    // Recorded before the prompt, so the caller can focus the field once the message is dismissed.
    refusedField_ = field;
    registration_.prompter().error(message);
    return Outcome::Refused;
}

bool ShiftSettlement::tornTicketsAccepted(const SettlementEntry& entry) {
    // 52 torn against 48 sold and 2 voided gives +2: the computer logged two tickets too few. The
    // loaded totals are used here, not the fresh ones read for the statements.
    const qint64 difference = entry.numbers.torn() - (registration_.totals().soldCount + entry.numbers.voids);
    if (difference == 0)
        return true;
    const QString question =
        difference > 0 ? QStringLiteral("“实际撕票数” 大于 “电脑票数”\r电脑少登了%1张票!").arg(difference)
                       : QStringLiteral("“实际撕票数” 小于 “电脑票数”\r电脑多登了%1张票!").arg(-difference);
    return registration_.prompter().question(question + QStringLiteral("\r\r是否要继续结算？"));
}

ShiftSettlement::Outcome ShiftSettlement::settle(const SettlementEntry& entry) {
    // Cleared so a successful or failed call does not report the field of an earlier refusal.
    refusedField_ = Field::None;
    const QString seller = registration_.sellerCode();
    AppServer& server = registration_.server();
    Prompter& prompter = registration_.prompter();
    const TicketNumbers& numbers = entry.numbers;
    try {
        // Read from the server again, so a shift settled elsewhere since load is refused.
        const OpenShiftRecord open = ReadOpenShift(server, seller);
        if (open.number.isEmpty())
            return refuse(Field::None, QStringLiteral("当班人[%1]登记资料不存在！").arg(seller));
        if (numbers.firstEnd < numbers.firstStart)
            return refuse(Field::FirstEnd, QStringLiteral("请正确填入终止票号!"));
        // The second roll is checked only once its start is recorded.
        if (numbers.secondStart != 0 && numbers.secondEnd < numbers.secondStart)
            return refuse(Field::SecondEnd, QStringLiteral("请正确填入终止票号!"));
        if (entry.financeCode.isEmpty())
            return refuse(Field::Finance, QStringLiteral("您没有选择财务结算人。"));
        if (entry.financeCode == seller)
            return refuse(Field::Finance, QStringLiteral("末班结算人和财务人员不能为同一人。"));
        if (!server.checkPassword(seller, entry.sellerPassword))
            return refuse(Field::SellerPassword, QStringLiteral("当班人的密码不正确！"));
        // Each failure uses up one try. Once none are left, every attempt is refused without
        // asking the server, and std::max holds the count at 0.
        if (financeTriesLeft_ <= 0 || !server.checkPassword(entry.financeCode, entry.financePassword)) {
            financeTriesLeft_ = std::max(0, financeTriesLeft_ - 1);
            return refuse(Field::FinancePassword, QStringLiteral("财务结算人的密码不正确！"));
        }
        // The two cash figures must match exactly.
        if (entry.handedOver != entry.received)
            return refuse(Field::Received, QStringLiteral("实交现金与财务实收现金的数额不等!"));
        if (!tornTicketsAccepted(entry))
            return Outcome::Declined;

        const QDateTime now = registration_.clock().now();
        figures_ = SettlementFigures{seller,
                                     open.number,
                                     entry.financeCode,
                                     FormatStamp(stamp::Date, now),
                                     FormatStamp(stamp::HourMinute, now),
                                     numbers,
                                     ShiftRegistration::readTotals(server, seller),
                                     entry.handedOver,
                                     Money()};
        // Set after the struct is built because it needs the fresh totals; it equals cashDue
        // computed from those totals.
        figures_.due = open.changeMoney + figures_.totals.netIncome();
        server.executeGroup(SettlementStatements(figures_));
    } catch (const ServerError& error) {
        prompter.serverError(error, QStringLiteral("结账失败！结算数据未能正确提交！\n"));
        return Outcome::Failed;
    }
    // Stored only after the group succeeds. Rolls ending at 1040 and 2010 store 2010; without a
    // second roll the first end is stored.
    registration_.settings().writeSetting(
        u"ZZPH", QString::number(numbers.secondEnd != 0 ? numbers.secondEnd : numbers.firstEnd));
    prompter.information(QStringLiteral("结账成功！结算数据已成功登入。"));
    return Outcome::Settled;
}
