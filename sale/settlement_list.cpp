/*
 * Reads the 现金管理 row of one shift by its 结算号 and turns it into the text lines of the printed
 * settlement list. Three lambdas format a column as a count with "张 ", as money with "元 ", or as a
 * bare number. Two lines are derived rather than read: 撕票数 comes from the roll numbers, and 电脑数
 * from the sold and voided counts. With no matching row, every field of the list stays empty.
 */
#include "sale/settlement_list.h"

#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"

namespace {

// Each unit carries a trailing space, and the bare-number suffix is a single space.
const QString kCount = QStringLiteral("张 ");
const QString kYuan = QStringLiteral("元 ");
const QString kBlank = QStringLiteral(" ");

}  // namespace

SettlementList ReadSettlementList(AppServer& server, const QString& shiftNumber, const QString& printedBy,
                                  const QString& printedAt) {
    const wire::DataSet rows =
        server.open(provider::Query, QStringLiteral("select * from 现金管理 where 结算号=") +
                                         sqlInt(shiftNumber.toLongLong()));
    SettlementList list;
    if (rows.rows.isEmpty())
        return list;
    const RecordView row(rows.fields, rows.rows.first());
    const auto count = [&row](const char16_t* column) {
        return QString::number(row.integer(QString::fromUtf16(column))) + kCount;
    };
    const auto money = [&row](const char16_t* column) {
        return row.money(QString::fromUtf16(column)).toText() + kYuan;
    };
    const auto number = [&row](const char16_t* column) {
        return QString::number(row.integer(QString::fromUtf16(column))) + kBlank;
    };
    // Roll 1 from 1000 to 1040 and roll 2 from 2000 to 2012 give 40 + 12 = 52 forms torn; without
    // a roll change both roll-2 numbers are 0 and add nothing.
    const qint64 torn = row.integer(QStringLiteral("终止票号1")) - row.integer(QStringLiteral("起始票号1")) +
                        row.integer(QStringLiteral("终止票号2")) - row.integer(QStringLiteral("起始票号2"));
    // 48 sold plus 4 voided gives 52, matching the torn count above; the list shows both so a
    // mismatch can be seen.
    const qint64 computer = row.integer(QStringLiteral("售票数量")) + row.integer(QStringLiteral("废票数"));

    list.title = QStringLiteral("售票员票款结算清单 ");
    list.date = QStringLiteral("结算日期:") + row.text(QStringLiteral("当班日期"));
    list.seller = QStringLiteral("售票员:") + row.text(QStringLiteral("当班人"));
    list.finance = QStringLiteral("财  务:") + row.text(QStringLiteral("接班人"));
    list.shift = QStringLiteral("结算号:") + row.text(QStringLiteral("结算号"));
    // The order here sets the numbering 1 to 14 on the printed page.
    list.lines = {
        {QStringLiteral("售票数量"), count(u"售票数量")},
        {QStringLiteral("售票收入"), money(u"售票收入")},
        {QStringLiteral("退票数量"), count(u"退票数量")},
        {QStringLiteral("退票金额"), money(u"退票金额")},
        {QStringLiteral("当班票款净收入"), money(u"当班收入")},
        {QStringLiteral("转出现金(交财务)"), money(u"转出现金")},
        {QStringLiteral("结算差额"), money(u"差额")},
        {QStringLiteral("起始票号1"), number(u"起始票号1")},
        {QStringLiteral("终止票号1"), number(u"终止票号1")},
        {QStringLiteral("起始票号2"), number(u"起始票号2")},
        {QStringLiteral("终止票号2"), number(u"终止票号2")},
        {QStringLiteral("废票数"), count(u"废票数")},
        {QStringLiteral("撕票数"), QString::number(torn) + kCount},
        {QStringLiteral("电脑数"), QString::number(computer) + kCount},
    };
    // 保险费 is printed as a whole number of yuan.
    list.footer = QStringLiteral("保险费:") + QString::number(row.integer(QStringLiteral("保险费"))) +
                  QStringLiteral("元  打印:") + printedBy + QStringLiteral("  打印时间:") + printedAt;
    return list;
}
