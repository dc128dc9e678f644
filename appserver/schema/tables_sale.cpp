/*
 * Declares the ticket-sale tables: sold tickets, holds and refunds, their past-day copies, the
 * per-trip seat state, reprints, seller shifts, accounting periods and daily cash totals. Each
 * table has its own builder function, and SaleTables gathers them into one list. Only shifts and
 * accounting periods number their rows automatically, by 结算号 and by ID. The shift number is what
 * sold, past-day and reprinted tickets carry in their own 结算号 columns, and it is what their shift
 * indexes search by.
 */
#include "appserver/schema/column_builders.h"
#include "appserver/schema/table_groups.h"

namespace schema {

namespace {

using namespace build;

// One row per sold ticket, seat hold and refund. A hold carries no shift number and no paper serial,
// so those two have no default: their absence is the hold's mark.
Table SoldTickets() {
    // 票号 is required but has no unique index, because a refund row may reuse the number of the
    // ticket it refunds. The seat is guarded instead by the unique index on date, trip and seat,
    // which covers rows that are not refunds and whose seat is not '00'.
    return Table{"已售车票",
                 {
                     requiredText("票号", 12),
                     text("原票号", 12),
                     text("车次", 5),
                     text("行车方向", 20),
                     dateText("乘车日期", DateLayout::Date),
                     text("乘车时间", 5),
                     text("座位号", 2),
                     text("到站", 12),
                     number("数量"),
                     money("票价"),
                     counter("保险额"),
                     text("售票员", 10),
                     text("售出时间", 19),
                     text("检票员", 10),
                     text("检票时间", 16),
                     text("停靠卡位", 16),
                     text("类型", 4),
                     text("车型", 20),
                     text("标志", 4),
                     flag("已结账"),
                     number("结算号"),
                     number("流水号"),
                     text("PID", 1, "'0'"),
                     text("开出", 4, "'否'"),
                     text("承运客车", 15, "''"),
                 },
                 {}};
}

// The past-day copy has fewer columns than the live table: there is no 原票号, 检票时间, 停靠卡位, 车型 or 已结账.
// It has a 重打 column instead, and it is indexed by 结算号, 乘车日期 and 票号.
Table SettledTickets() {
    return Table{"已售车票_往日",
                 {
                     requiredText("票号", 12), text("车次", 5),
                     text("行车方向", 20),     text("到站", 12),
                     text("类型", 4),          dateText("乘车日期", DateLayout::Date),
                     text("乘车时间", 5),      text("座位号", 2),
                     number("数量"),           money("票价"),
                     text("售票员", 10),       text("标志", 4),
                     text("检票员", 10),       text("承运客车", 15),
                     text("售出时间", 19),     text("重打", 1),
                     number("结算号"),         number("流水号"),
                     counter("保险额"),
                 },
                 {}};
}

// Seat state per trip and travel date; a row made from the key alone has every seat free.
Table SeatCounters() {
    // DESK defaults to a quoted literal of sixty '0' characters and SSUM defaults to 0, so an
    // insert of only DATE0 and CCNO gives a row with every seat free. The unique date-and-trip
    // index keeps one such row per trip and date.
    return Table{"DeskList",
                 {
                     requiredText("DATE0", 8),
                     requiredText("CCNO", 4),
                     text("DESK", 60, QStringLiteral("'%1'").arg(QString(60, u'0'))),
                     counter("SSUM"),
                 },
                 {}};
}

// One row for each reprint, with the old and new serials. 乘车日期 here is plain text of ten
// characters, not built with dateText, so it gets no date layout test.
Table Reprints() {
    return Table{"重打车票",
                 {
                     text("重打时间", 19),
                     number("原流水号"),
                     number("新流水号"),
                     text("票号", 12),
                     text("车次", 5),
                     text("行车方向", 20),
                     text("到站", 12),
                     text("类型", 4),
                     text("乘车日期", 10),
                     text("乘车时间", 5),
                     text("座位号", 2),
                     number("数量"),
                     money("票价"),
                     text("售票员", 10),
                     text("标志", 4),
                     text("售出时间", 19),
                     number("结算号"),
                 },
                 {}};
}

// One row per seller shift. The opening insert leaves the settlement columns out, and the reports
// subtract the roll serials from each other, so every number starts at 0.
Table CashManagement() {
    // 结算号 is named as the auto-number column, so SQLite assigns it with AUTOINCREMENT and never
    // gives a deleted shift's number out again. The unique open_shift index on 当班人, limited to
    // rows where 已结 = 0, lets each seller hold only one unsettled shift at a time.
    return Table{"现金管理",
                 {
                     autoNumber("结算号"),
                     dateText("当班日期", DateLayout::Date),
                     text("上班时间", 5),
                     text("下班时间", 5),
                     requiredText("当班人", 10),
                     text("交班人", 10),
                     text("接班人", 10),
                     money("转入现金"),
                     counter("售票数量"),
                     money("售票收入"),
                     counter("退票数量"),
                     money("退票金额"),
                     money("当班收入"),
                     money("转出现金"),
                     money("差额"),
                     counter("保险费"),
                     counter("起始票号1"),
                     counter("终止票号1"),
                     counter("起始票号2"),
                     counter("终止票号2"),
                     counter("废票数"),
                     text("类型", 10),
                     flag("已结"),
                 },
                 "结算号"};
}

// ID is auto-numbered in the same way. The period and its start and end days are plain text with
// no layout test, so their format is not checked by the schema.
Table AccountingPeriods() {
    return Table{"财务期间",
                 {
                     autoNumber("ID"),
                     text("财务期间", 7),
                     text("统计起始日", 10),
                     text("统计终止日", 10),
                     text("售票员", 21),
                     money("初始现金"),
                     counter("售票数量"),
                     money("售票收入"),
                     counter("退票数量"),
                     money("退票金额"),
                     money("应结金额"),
                     money("实结金额"),
                     money("差额"),
                 },
                 "ID"};
}

// Has no auto-number column and no index in the index list, so the schema does not stop two rows
// from having the same 当班日期.
Table DailyCash() {
    return Table{"每日票款收入",
                 {
                     text("当班日期", 10),
                     money("转入现金"),
                     counter("售票数量"),
                     money("售票收入"),
                     counter("退票数量"),
                     money("退票金额"),
                     money("当班收入"),
                     money("转出现金"),
                     money("差额"),
                 },
                 {}};
}

}  // namespace

// Builds new Table values on every call and returns them in the order their builders are listed.
QList<Table> SaleTables() {
    return {SoldTickets(),    SettledTickets(),    SeatCounters(), Reprints(),
            CashManagement(), AccountingPeriods(), DailyCash()};
}

}  // namespace schema
