/*
 * Tests SystemParameters, the cached copy of the one row of 系统参数表. fromRow loads a wire::DataSet
 * row into it, and equality compares the cached values. On a live server, the first-start row must
 * equal a default-built object with the footer filled in, and an update written by
 * updateOfEveryColumn must read back equal. parameterRow builds rows by hand, so cell types and
 * missing columns can be tested without a server. PrintTo lets failures show every value.
 */
#include "shell/system_parameters.h"

#include <gtest/gtest.h>

#include "common/sql.h"
#include "protocol/dataset.h"
#include "server_access/schema_names.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"

// A failure shows every cached value, in the order of the columns.
static void PrintTo(const SystemParameters& p, std::ostream* out) {
    QStringList values;
    // The integers come first, then the flags as 0 or 1 (QString::number takes the bool as an
    // int), then the texts and money amounts, all joined with a vertical bar.
    for (int number : {p.daysAheadOnSale,
                       p.halfFarePercent,
                       p.fareDecimals,
                       p.saleRetentionDays,
                       p.settlementRetentionDays,
                       p.tripSummaryRetentionDays,
                       p.monthlySummaryRetentionMonths,
                       p.operationLogRetentionDays,
                       p.fareFloatPercent,
                       p.ownerFeeRetentionYears,
                       p.storageFee,
                       p.storageSummaryRetentionYears,
                       p.storageDailyRetentionDays,
                       p.storageReceiptLeft,
                       p.storageReceiptTop,
                       p.receiptWidth,
                       p.receiptHeight,
                       p.routeSheetRowSpacing,
                       p.routeSheetMaxRows,
                       p.routeSheetPrintMode,
                       p.lockMode,
                       p.saleStopMinutes,
                       p.refundPercent})
        values << QString::number(number);
    for (bool flag : {p.printStorageReceipts, p.inspectionOnPreprintedForms, p.settlementNeedsInspection,
                      p.printDepartureStation})
        values << QString::number(flag);
    values << p.storageReceiptTitle << p.storageReceiptFooter << p.inspectionNumberPrefix << p.inspectingUnit
           << p.inspectionTitle1 << p.inspectionTitle2 << p.insuranceFee.toText()
           << p.deductionPerTicket.toText() << p.departureStationName;
    *out << values.join(u'|').toStdString();
}

namespace {

// Every stored value differs from its first-start value and from the others of its kind, so a value
// written to the wrong column does not go unnoticed.
SystemParameters EveryValueChanged() {
    SystemParameters p;
    p.daysAheadOnSale = 21;
    p.halfFarePercent = 45;
    p.fareDecimals = 0;
    p.saleRetentionDays = 11;
    p.settlementRetentionDays = 101;
    p.tripSummaryRetentionDays = 102;
    p.monthlySummaryRetentionMonths = 61;
    p.operationLogRetentionDays = 8;
    p.fareFloatPercent = 12;
    p.ownerFeeRetentionYears = 4;
    p.storageFee = 6;
    p.storageSummaryRetentionYears = 5;
    p.storageDailyRetentionDays = 46;
    p.storageReceiptTitle = QStringLiteral("寄存处");
    p.storageReceiptFooter = QStringLiteral("寄存处 电话：8");
    p.storageReceiptLeft = 22;
    p.storageReceiptTop = 2;
    p.receiptWidth = 881;
    p.receiptHeight = 821;
    p.printStorageReceipts = false;
    p.inspectionNumberPrefix = QStringLiteral("R32-");
    p.inspectingUnit = QStringLiteral("检测站");
    p.inspectionTitle1 = QStringLiteral("标题一");
    p.inspectionTitle2 = QStringLiteral("标题二");
    p.inspectionOnPreprintedForms = true;
    p.settlementNeedsInspection = true;
    p.routeSheetRowSpacing = 17;
    p.routeSheetMaxRows = 7;
    p.routeSheetPrintMode = 0;
    p.lockMode = 1;
    p.saleStopMinutes = 9;
    p.insuranceFee = *Money::parse(u"1.25");
    p.deductionPerTicket = *Money::parse(u"0.3");
    p.departureStationName = QStringLiteral("青禾站");
    p.printDepartureStation = true;
    return p;
}

// The update that stores every cached value, as the parameter window's statements write them.
QString updateOfEveryColumn(const SystemParameters& p) {
    // Each column name is paired with the field it feeds. Some names do not describe the field:
    // 车票宽 holds routeSheetPrintMode, 条码大小 holds lockMode and 车票条码类型 holds departureStationName.
    const QList<std::pair<const char16_t*, QString>> columns = {
        {u"可预售天数", sqlInt(p.daysAheadOnSale)},
        {u"半票率", sqlInt(p.halfFarePercent)},
        {u"小数位", sqlInt(p.fareDecimals)},
        {u"售票记录保留天数", sqlInt(p.saleRetentionDays)},
        {u"票款结算记录保留天数", sqlInt(p.settlementRetentionDays)},
        {u"车次汇总记录保留天数", sqlInt(p.tripSummaryRetentionDays)},
        {u"各月汇总记录保留月数", sqlInt(p.monthlySummaryRetentionMonths)},
        {u"系统操作日志保留天数", sqlInt(p.operationLogRetentionDays)},
        {u"票价浮动", sqlInt(p.fareFloatPercent)},
        {u"业户交费资料保留年数", sqlInt(p.ownerFeeRetentionYears)},
        {u"保管费", sqlInt(p.storageFee)},
        {u"保费汇总资料保留年数", sqlInt(p.storageSummaryRetentionYears)},
        {u"保费日常资料保留天数", sqlInt(p.storageDailyRetentionDays)},
        {u"保管费小票标题", sqlText(p.storageReceiptTitle)},
        {u"保管费小票脚标", sqlText(p.storageReceiptFooter)},
        {u"保费小票左边界", sqlInt(p.storageReceiptLeft)},
        {u"保费小票上边界", sqlInt(p.storageReceiptTop)},
        {u"小票宽", sqlInt(p.receiptWidth)},
        {u"小票高", sqlInt(p.receiptHeight)},
        {u"是否打印小票", sqlBool(p.printStorageReceipts)},
        {u"安检编号起始码", sqlText(p.inspectionNumberPrefix)},
        {u"例检单位", sqlText(p.inspectingUnit)},
        {u"安检合格通知标题1", sqlText(p.inspectionTitle1)},
        {u"安检合格通知标题2", sqlText(p.inspectionTitle2)},
        {u"套打安检通知单", sqlBool(p.inspectionOnPreprintedForms)},
        {u"NeedCheck", sqlBool(p.settlementNeedsInspection)},
        {u"PrnLDhj", sqlInt(p.routeSheetRowSpacing)},
        {u"PrnLDhx", sqlInt(p.routeSheetMaxRows)},
        {u"车票宽", sqlInt(p.routeSheetPrintMode)},
        {u"条码大小", sqlInt(p.lockMode)},
        {u"停止售票", sqlInt(p.saleStopMinutes)},
        {u"加收费用", sqlMoney(p.insuranceFee)},
        {u"扣减费用", sqlMoney(p.deductionPerTicket)},
        {u"车票条码类型", sqlText(p.departureStationName)},
        {u"PrnSelf", sqlBool(p.printDepartureStation)},
    };
    QStringList assignments;
    for (const auto& [column, value] : columns)
        assignments << QString::fromUtf16(column) + u'=' + value;
    // The update has no where clause, so it writes the single parameter row.
    return QStringLiteral("update 系统参数表 set ") + assignments.join(u',');
}

// The server makes the row when it makes the database, so no desk writes it: a workstation reads
// the first-start values from it, the receipt footer naming a station that has no name yet.
TEST(SystemParameters, TheServerMakesTheFirstStartRowAndEveryColumnReadsBackAsWritten) {
    ServerFixture fixture;
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    LoggedInDesk admin(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);

    const wire::DataSet made = admin.server.open(provider::SystemParameters);
    ASSERT_EQ(made.rows.size(), 1);
    SystemParameters firstStart;
    // The default footer is built from two empty texts, which gives spaces followed by 电话：, as the
    // next check pins.
    firstStart.storageReceiptFooter = first_start::storageReceiptFooter(QString(), QString());
    EXPECT_EQ(SystemParameters::fromRow(made), firstStart);
    EXPECT_EQ(firstStart.storageReceiptFooter, u"       电话：");

    SystemParameters changed = EveryValueChanged();
    // The apostrophe checks that sqlText quotes text so the update still runs and the value reads
    // back intact.
    changed.storageReceiptFooter = QStringLiteral("O'Hare站 电话：8");
    admin.server.execute(updateOfEveryColumn(changed));
    const wire::DataSet stored = admin.server.open(provider::SystemParameters);
    ASSERT_EQ(stored.rows.size(), 1);
    EXPECT_EQ(SystemParameters::fromRow(stored), changed);
}

// Builds a one-row dataset with one field per cell. The two money columns get the given type and
// every other column is typed Integer.
wire::DataSet parameterRow(const QList<std::pair<QString, QVariant>>& cells, wire::FieldType moneyType) {
    wire::DataSet set;
    QList<QVariant> row;
    for (const auto& [name, value] : cells) {
        const bool money = name == u"加收费用" || name == u"扣减费用";
        set.fields.append({name, money ? moneyType : wire::FieldType::Integer});
        row.append(value);
    }
    set.rows.append(row);
    return set;
}

TEST(SystemParameters, LoadsTheRowAndTreatsAnyOtherDecimalsAsZero) {
    // The money cells 20000 and 5000 load as 2 yuan and 0.5, so a Money cell counts
    // ten-thousandths of a yuan.
    const auto loaded = SystemParameters::fromRow(parameterRow({{QStringLiteral("可预售天数"), 20},
                                                                {QStringLiteral("小数位"), 2},
                                                                {QStringLiteral("停止售票"), 5},
                                                                {QStringLiteral("加收费用"), qint64(20000)},
                                                                {QStringLiteral("扣减费用"), qint64(5000)}},
                                                               wire::FieldType::Money));
    EXPECT_EQ(loaded.daysAheadOnSale, 20);
    // 小数位 2 loads as 0, because only 1 is kept as it is, as decimalOne shows below.
    EXPECT_EQ(loaded.fareDecimals, 0);
    EXPECT_EQ(loaded.saleStopMinutes, 5);
    EXPECT_EQ(loaded.insuranceFee, Money::fromYuan(2));
    EXPECT_EQ(loaded.deductionPerTicket, *Money::parse(u"0.5"));
    // refundPercent has no column in this row and keeps its default of 100.
    EXPECT_EQ(loaded.refundPercent, 100);
    EXPECT_EQ(loaded.halfFarePercent, 50);  // absent column keeps its first-start value

    const auto decimalOne =
        SystemParameters::fromRow(parameterRow({{QStringLiteral("小数位"), 1}}, wire::FieldType::Money));
    EXPECT_EQ(decimalOne.fareDecimals, 1);
    // When the money field is typed Text, the amount is parsed from the text 1.5.
    const auto moneyAsText = SystemParameters::fromRow(
        parameterRow({{QStringLiteral("加收费用"), QStringLiteral("1.5")}}, wire::FieldType::Text));
    EXPECT_EQ(moneyAsText.insuranceFee, *Money::parse(u"1.5"));
}

}  // namespace
