#pragma once

#include <QList>
#include <QString>

#include <variant>

#include "common/money.h"

// The station-wide parameters that a new station starts with, kept here alone: ticketd writes them
// as the row of 系统参数表 when it finds the table empty at start, and a workstation takes them for
// a column that the row lacks.
namespace first_start {

inline constexpr int kDaysAheadOnSale = 14;                // 可预售天数
inline constexpr int kHalfFarePercent = 50;                // 半票率
inline constexpr int kFareDecimals = 1;                    // 小数位
inline constexpr int kSaleRetentionDays = 10;              // 售票记录保留天数
inline constexpr int kSettlementRetentionDays = 100;       // 票款结算记录保留天数
inline constexpr int kTripSummaryRetentionDays = 100;      // 车次汇总记录保留天数
inline constexpr int kMonthlySummaryRetentionMonths = 60;  // 各月汇总记录保留月数
inline constexpr int kOperationLogRetentionDays = 7;       // 系统操作日志保留天数
inline constexpr int kFareFloatPercent = 0;                // 票价浮动
inline constexpr int kOwnerFeeRetentionYears = 3;          // 业户交费资料保留年数
inline constexpr int kStorageFee = 5;                      // 保管费
inline constexpr int kStorageSummaryRetentionYears = 3;    // 保费汇总资料保留年数
inline constexpr int kStorageDailyRetentionDays = 45;      // 保费日常资料保留天数
inline const QString kStorageReceiptTitle = QStringLiteral("行李物品保管中心");       // 保管费小票标题
inline constexpr int kStorageReceiptLeft = 20;                                        // 保费小票左边界
inline constexpr int kStorageReceiptTop = 0;                                          // 保费小票上边界
inline constexpr int kReceiptWidth = 880;                                             // 小票宽
inline constexpr int kReceiptHeight = 820;                                            // 小票高
inline constexpr bool kPrintStorageReceipts = true;                                   // 是否打印小票
inline const QString kInspectionNumberPrefix = QStringLiteral("R31-");                // 安检编号起始码
inline const QString kInspectingUnit = QStringLiteral("青禾汽车站车辆安全检测中心");  // 例检单位
inline const QString kInspectionTitle1 = QStringLiteral("广东省汽车客运班车报班");  // 安检合格通知标题1
inline const QString kInspectionTitle2 = QStringLiteral("安全例检合格通知书");  // 安检合格通知标题2
inline constexpr bool kInspectionOnPreprintedForms = false;                     // 套打安检通知单
inline constexpr bool kSettlementNeedsInspection = false;                       // NeedCheck
inline constexpr int kRouteSheetRowSpacing = 16;                                // PrnLDhj
inline constexpr int kRouteSheetMaxRows = 5;                                    // PrnLDhx
inline constexpr int kRouteSheetPrintMode = 1;                                  // 车票宽
inline constexpr int kLockMode = 0;                                             // 条码大小
inline constexpr int kSaleStopMinutes = 3;                                      // 停止售票
inline constexpr Money kInsuranceFee{};                                         // 加收费用
inline constexpr Money kDeductionPerTicket{};                                   // 扣减费用
inline const QString kDepartureStationName = QStringLiteral(" ");               // 车票条码类型
inline constexpr bool kPrintDepartureStation = false;                           // PrnSelf
inline const QString kManualCheckPassword = QStringLiteral("59317286");         // 手工检票密码

// The storage receipt footer: the station's name, seven blanks, "电话：" and its telephone.
QString storageReceiptFooter(const QString& stationName, const QString& telephone);

struct Cell {
    QString column;
    std::variant<int, bool, QString, Money> value;
};
// The row, column by column; the columns it leaves out (the layout columns T1X to T10Y, the
// ticket size and margins) start at 0.
QList<Cell> parameterRow(const QString& stationName, const QString& telephone);

}  // namespace first_start
