#pragma once

#include <QString>

#include "common/first_start_parameters.h"
#include "common/money.h"

namespace wire {
struct DataSet;
}

// The workstation's copy of the single row of 系统参数表, the station-wide settings.
struct SystemParameters {
    int daysAheadOnSale = first_start::kDaysAheadOnSale;                    // 可预售天数
    int halfFarePercent = first_start::kHalfFarePercent;                    // 半票率
    int fareDecimals = first_start::kFareDecimals;                          // 小数位: 1, or 0
    int saleRetentionDays = first_start::kSaleRetentionDays;                // 售票记录保留天数
    int settlementRetentionDays = first_start::kSettlementRetentionDays;    // 票款结算记录保留天数
    int tripSummaryRetentionDays = first_start::kTripSummaryRetentionDays;  // 车次汇总记录保留天数
    int monthlySummaryRetentionMonths = first_start::kMonthlySummaryRetentionMonths;  // 各月汇总记录保留月数
    int operationLogRetentionDays = first_start::kOperationLogRetentionDays;  // 系统操作日志保留天数
    int fareFloatPercent = first_start::kFareFloatPercent;                    // 票价浮动
    int ownerFeeRetentionYears = first_start::kOwnerFeeRetentionYears;  // 业户交费资料保留年数
    int storageFee = first_start::kStorageFee;                          // 保管费, per item and day
    int storageSummaryRetentionYears = first_start::kStorageSummaryRetentionYears;  // 保费汇总资料保留年数
    int storageDailyRetentionDays = first_start::kStorageDailyRetentionDays;  // 保费日常资料保留天数
    QString storageReceiptTitle = first_start::kStorageReceiptTitle;          // 保管费小票标题
    QString storageReceiptFooter;                                             // 保管费小票脚标
    int storageReceiptLeft = first_start::kStorageReceiptLeft;                // 保费小票左边界
    int storageReceiptTop = first_start::kStorageReceiptTop;                  // 保费小票上边界
    int receiptWidth = first_start::kReceiptWidth;                            // 小票宽
    int receiptHeight = first_start::kReceiptHeight;                          // 小票高
    bool printStorageReceipts = first_start::kPrintStorageReceipts;           // 是否打印小票
    QString inspectionNumberPrefix = first_start::kInspectionNumberPrefix;    // 安检编号起始码
    QString inspectingUnit = first_start::kInspectingUnit;                    // 例检单位
    QString inspectionTitle1 = first_start::kInspectionTitle1;                // 安检合格通知标题1
    QString inspectionTitle2 = first_start::kInspectionTitle2;                // 安检合格通知标题2
    bool inspectionOnPreprintedForms = first_start::kInspectionOnPreprintedForms;  // 套打安检通知单
    bool settlementNeedsInspection = first_start::kSettlementNeedsInspection;      // NeedCheck
    int routeSheetRowSpacing = first_start::kRouteSheetRowSpacing;                 // PrnLDhj
    int routeSheetMaxRows = first_start::kRouteSheetMaxRows;                       // PrnLDhx
    int routeSheetPrintMode = first_start::kRouteSheetPrintMode;  // 车票宽: 0 print at once, 1 preview first
    int lockMode = first_start::kLockMode;                        // 条码大小: 0 record lock, 1 table lock
    int saleStopMinutes = first_start::kSaleStopMinutes;          // 停止售票
    Money insuranceFee = first_start::kInsuranceFee;  // 加收费用; 0 switches insurance slips off
    Money deductionPerTicket = first_start::kDeductionPerTicket;        // 扣减费用
    QString departureStationName = first_start::kDepartureStationName;  // 车票条码类型
    bool printDepartureStation = first_start::kPrintDepartureStation;   // PrnSelf

    // Not a column: the refund rate of this session, 100 after every load.
    int refundPercent = 100;

    // Reads the cached columns from the first row of a dataset of 系统参数表; columns that the
    // row lacks keep their first-start value.
    static SystemParameters fromRow(const wire::DataSet& table);

    bool operator==(const SystemParameters&) const = default;
};
