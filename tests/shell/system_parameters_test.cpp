#include "shell/system_parameters.h"

#include <gtest/gtest.h>

#include "protocol/dataset.h"
#include "server_access/schema_names.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"

// A failure shows the parameters as the statements that would store them.
static void PrintTo(const SystemParameters& parameters, std::ostream* out) {
    *out << parameters.firstStartStatements().join(u'\n').toStdString();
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
    p.manualCheckPassword = QStringLiteral("12345678");
    return p;
}

TEST(SystemParameters, TheFirstStartStatementsStoreOneRowThatReadsBackAsWritten) {
    ServerFixture fixture;
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    LoggedInDesk admin(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);

    const struct {
        const char* name;
        SystemParameters written;
        QString footer;
    } cases[] = {
        {"first start",
         SystemParameters::firstStart(QStringLiteral("青禾汽车站"), QStringLiteral("0768-1234567")),
         QStringLiteral("青禾汽车站       电话：0768-1234567")},
        {"a quote in the station name", SystemParameters::firstStart(QStringLiteral("O'Hare站"), QString()),
         QStringLiteral("O'Hare站       电话：")},
        {"every value changed", EveryValueChanged(), QStringLiteral("寄存处 电话：8")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        admin.server.execute(QStringLiteral("delete from 系统参数表"));
        admin.server.executeGroup(c.written.firstStartStatements());
        const wire::DataSet stored = admin.server.open(provider::SystemParameters);
        ASSERT_EQ(stored.rows.size(), 1);
        const SystemParameters read = SystemParameters::fromRow(stored);
        EXPECT_EQ(read, c.written);
        EXPECT_EQ(read.storageReceiptFooter, c.footer);
    }
}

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
    const auto loaded = SystemParameters::fromRow(parameterRow({{QStringLiteral("可预售天数"), 20},
                                                                {QStringLiteral("小数位"), 2},
                                                                {QStringLiteral("停止售票"), 5},
                                                                {QStringLiteral("加收费用"), qint64(20000)},
                                                                {QStringLiteral("扣减费用"), qint64(5000)}},
                                                               wire::FieldType::Money));
    EXPECT_EQ(loaded.daysAheadOnSale, 20);
    EXPECT_EQ(loaded.fareDecimals, 0);
    EXPECT_EQ(loaded.saleStopMinutes, 5);
    EXPECT_EQ(loaded.insuranceFee, Money::fromYuan(2));
    EXPECT_EQ(loaded.deductionPerTicket, *Money::parse(u"0.5"));
    EXPECT_EQ(loaded.refundPercent, 100);
    EXPECT_EQ(loaded.halfFarePercent, 50);  // absent column keeps its first-start value

    const auto decimalOne =
        SystemParameters::fromRow(parameterRow({{QStringLiteral("小数位"), 1}}, wire::FieldType::Money));
    EXPECT_EQ(decimalOne.fareDecimals, 1);
    const auto moneyAsText = SystemParameters::fromRow(
        parameterRow({{QStringLiteral("加收费用"), QStringLiteral("1.5")}}, wire::FieldType::Text));
    EXPECT_EQ(moneyAsText.insuranceFee, *Money::parse(u"1.5"));
}

}  // namespace
