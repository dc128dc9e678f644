/*
 * Supplies a new station's parameter row as column and value pairs. The row is built from the
 * fixed constants plus one footer made from the station name and telephone that the caller passes
 * in.
 */
#include "common/first_start_parameters.h"

namespace first_start {

// For example, "青禾" and "123" give "青禾", then seven spaces, then "电话：123". An empty name or
// telephone is concatenated as it stands.
QString storageReceiptFooter(const QString& stationName, const QString& telephone) {
    return stationName + QString(7, u' ') + QStringLiteral("电话：") + telephone;
}

QList<Cell> parameterRow(const QString& stationName, const QString& telephone) {
    // The row lists the columns in a fixed order. Each column takes the constant written beside
    // it, even where the column name and the constant name differ (车票宽 takes
    // kRouteSheetPrintMode). The footer is the only value that depends on the arguments.
    return {
        {QStringLiteral("可预售天数"), kDaysAheadOnSale},
        {QStringLiteral("半票率"), kHalfFarePercent},
        {QStringLiteral("小数位"), kFareDecimals},
        {QStringLiteral("售票记录保留天数"), kSaleRetentionDays},
        {QStringLiteral("票款结算记录保留天数"), kSettlementRetentionDays},
        {QStringLiteral("车次汇总记录保留天数"), kTripSummaryRetentionDays},
        {QStringLiteral("各月汇总记录保留月数"), kMonthlySummaryRetentionMonths},
        {QStringLiteral("系统操作日志保留天数"), kOperationLogRetentionDays},
        {QStringLiteral("票价浮动"), kFareFloatPercent},
        {QStringLiteral("业户交费资料保留年数"), kOwnerFeeRetentionYears},
        {QStringLiteral("保管费"), kStorageFee},
        {QStringLiteral("保费汇总资料保留年数"), kStorageSummaryRetentionYears},
        {QStringLiteral("保费日常资料保留天数"), kStorageDailyRetentionDays},
        {QStringLiteral("保管费小票标题"), kStorageReceiptTitle},
        {QStringLiteral("保管费小票脚标"), storageReceiptFooter(stationName, telephone)},
        {QStringLiteral("保费小票左边界"), kStorageReceiptLeft},
        {QStringLiteral("保费小票上边界"), kStorageReceiptTop},
        {QStringLiteral("小票宽"), kReceiptWidth},
        {QStringLiteral("小票高"), kReceiptHeight},
        {QStringLiteral("是否打印小票"), kPrintStorageReceipts},
        {QStringLiteral("安检编号起始码"), kInspectionNumberPrefix},
        {QStringLiteral("例检单位"), kInspectingUnit},
        {QStringLiteral("安检合格通知标题1"), kInspectionTitle1},
        {QStringLiteral("安检合格通知标题2"), kInspectionTitle2},
        {QStringLiteral("套打安检通知单"), kInspectionOnPreprintedForms},
        {QStringLiteral("NeedCheck"), kSettlementNeedsInspection},
        {QStringLiteral("PrnLDhj"), kRouteSheetRowSpacing},
        {QStringLiteral("PrnLDhx"), kRouteSheetMaxRows},
        {QStringLiteral("车票宽"), kRouteSheetPrintMode},
        {QStringLiteral("条码大小"), kLockMode},
        {QStringLiteral("停止售票"), kSaleStopMinutes},
        {QStringLiteral("加收费用"), kInsuranceFee},
        {QStringLiteral("扣减费用"), kDeductionPerTicket},
        {QStringLiteral("车票条码类型"), kDepartureStationName},
        {QStringLiteral("PrnSelf"), kPrintDepartureStation},
        {QStringLiteral("手工检票密码"), kManualCheckPassword},
    };
}

}  // namespace first_start
