/*
 * Turns the first row of a 系统参数表 dataset into a SystemParameters value. RowReader finds each
 * column by name and falls back when the dataset is empty, the column is missing or the cell is
 * null. Otherwise it converts the cell with RecordView's helper for the field's type. fromRow
 * starts from the first-start defaults and passes each member's current value as the fallback, so
 * whatever the row lacks keeps its default. Only the first row is read.
 */
#include "shell/system_parameters.h"

#include "protocol/dataset.h"
#include "server_access/record_view.h"

namespace {

// The first row of a dataset read with the client's own conversions; a missing column or an empty
// cell keeps the fallback.
class RowReader {
  public:
    // Keeps a reference only; the dataset must outlive the reader, which holds in fromRow because
    // both live within one call.
    explicit RowReader(const wire::DataSet& table) : table_(table) {}

    // Wraps cellInteger in a lambda so its result can be cast to int; the other three accessors
    // pass RecordView's converters directly.
    int integer(const char16_t* column, int fallback) const {
        return read(column, fallback, [](auto type, const QVariant& cell) {
            return static_cast<int>(RecordView::cellInteger(type, cell));
        });
    }
    bool boolean(const char16_t* column, bool fallback) const {
        return read(column, fallback, &RecordView::cellBoolean);
    }
    QString text(const char16_t* column, const QString& fallback) const {
        return read(column, fallback, &RecordView::cellText);
    }
    Money money(const char16_t* column, Money fallback) const {
        return read(column, fallback, &RecordView::cellMoney);
    }

  private:
    // Every accessor goes through here: no rows, a column that indexOf cannot find (index below
    // zero) or a null cell in the first row each return the fallback untouched, and only otherwise
    // is the converter called with the field's type and the cell.
    template <typename T, typename Convert>
    T read(const char16_t* column, T fallback, Convert convert) const {
        if (table_.rows.isEmpty())
            return fallback;
        const int index = RecordView::indexOf(table_.fields, QString::fromUtf16(column));
        // value() rather than at() lets a first row shorter than the field list fall back: an
        // out-of-range index yields a null QVariant instead of reaching at() below.
        if (index < 0 || table_.rows.first().value(index).isNull())
            return fallback;
        return convert(table_.fields.at(index).type, table_.rows.first().at(index));
    }

    const wire::DataSet& table_;
};

}  // namespace

// Because p starts from the defaults and every read falls back to the current member, an empty
// dataset yields exactly a default-constructed SystemParameters, which operator== then reports as
// unchanged.
SystemParameters SystemParameters::fromRow(const wire::DataSet& table) {
    const RowReader row(table);
    SystemParameters p;
    p.daysAheadOnSale = row.integer(u"可预售天数", p.daysAheadOnSale);
    p.halfFarePercent = row.integer(u"半票率", p.halfFarePercent);
    // Normalised to two values: a stored 1 stays 1, and any other number, say 2 or -1, becomes 0;
    // a missing cell passes the default through the same test, so only a default of 1 survives as
    // 1.
    p.fareDecimals = row.integer(u"小数位", p.fareDecimals) == 1 ? 1 : 0;
    p.saleRetentionDays = row.integer(u"售票记录保留天数", p.saleRetentionDays);
    p.settlementRetentionDays = row.integer(u"票款结算记录保留天数", p.settlementRetentionDays);
    p.tripSummaryRetentionDays = row.integer(u"车次汇总记录保留天数", p.tripSummaryRetentionDays);
    p.monthlySummaryRetentionMonths = row.integer(u"各月汇总记录保留月数", p.monthlySummaryRetentionMonths);
    p.operationLogRetentionDays = row.integer(u"系统操作日志保留天数", p.operationLogRetentionDays);
    p.fareFloatPercent = row.integer(u"票价浮动", p.fareFloatPercent);
    p.ownerFeeRetentionYears = row.integer(u"业户交费资料保留年数", p.ownerFeeRetentionYears);
    p.storageFee = row.integer(u"保管费", p.storageFee);
    p.storageSummaryRetentionYears = row.integer(u"保费汇总资料保留年数", p.storageSummaryRetentionYears);
    p.storageDailyRetentionDays = row.integer(u"保费日常资料保留天数", p.storageDailyRetentionDays);
    p.storageReceiptTitle = row.text(u"保管费小票标题", p.storageReceiptTitle);
    p.storageReceiptFooter = row.text(u"保管费小票脚标", p.storageReceiptFooter);
    p.storageReceiptLeft = row.integer(u"保费小票左边界", p.storageReceiptLeft);
    p.storageReceiptTop = row.integer(u"保费小票上边界", p.storageReceiptTop);
    p.receiptWidth = row.integer(u"小票宽", p.receiptWidth);
    p.receiptHeight = row.integer(u"小票高", p.receiptHeight);
    p.printStorageReceipts = row.boolean(u"是否打印小票", p.printStorageReceipts);
    p.inspectionNumberPrefix = row.text(u"安检编号起始码", p.inspectionNumberPrefix);
    p.inspectingUnit = row.text(u"例检单位", p.inspectingUnit);
    p.inspectionTitle1 = row.text(u"安检合格通知标题1", p.inspectionTitle1);
    p.inspectionTitle2 = row.text(u"安检合格通知标题2", p.inspectionTitle2);
    p.inspectionOnPreprintedForms = row.boolean(u"套打安检通知单", p.inspectionOnPreprintedForms);
    p.settlementNeedsInspection = row.boolean(u"NeedCheck", p.settlementNeedsInspection);
    p.routeSheetRowSpacing = row.integer(u"PrnLDhj", p.routeSheetRowSpacing);
    p.routeSheetMaxRows = row.integer(u"PrnLDhx", p.routeSheetMaxRows);
    // These columns are read under names unrelated to the members they fill, following the
    // header's mapping; renaming the column string or the member alone would read or fill the
    // wrong setting.
    p.routeSheetPrintMode = row.integer(u"车票宽", p.routeSheetPrintMode);
    p.lockMode = row.integer(u"条码大小", p.lockMode);
    p.saleStopMinutes = row.integer(u"停止售票", p.saleStopMinutes);
    // The two fee columns go through cellMoney into Money values rather than through the integer
    // path.
    p.insuranceFee = row.money(u"加收费用", p.insuranceFee);
    p.deductionPerTicket = row.money(u"扣减费用", p.deductionPerTicket);
    p.departureStationName = row.text(u"车票条码类型", p.departureStationName);
    p.printDepartureStation = row.boolean(u"PrnSelf", p.printDepartureStation);
    // A fresh p already holds 100; setting it again states that a load never carries a session's
    // refund rate over.
    p.refundPercent = 100;
    return p;
}
