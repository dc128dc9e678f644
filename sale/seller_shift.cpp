/*
 * Reads a seller's open shift and its counters from the 现金管理 and 已售车票 tables through AppServer. It
 * also decides how the sale desk opens and builds the desk caption. FindOpenShift yields the 结算号
 * that AdmitToSaleDesk reports and that ReadSellerShift takes. ReadSellerShift reads the unsettled
 * ticket count in every case, but the void count and roll serials only for a nonempty shift
 * number. Values enter the query text through sqlText and sqlInt.
 */
#include "sale/seller_shift.h"

#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"

namespace {

// An open shift is a row of the seller with 已结=0.
QString openShiftQuery(const QString& operatorCode) {
    return QStringLiteral("select * from 现金管理 where  (当班人=") + sqlText(operatorCode) +
           QStringLiteral(") and (已结=0)");
}

// Only rows with 票价>0 are summed, so refund rows with negative fares are left out.
qint64 unsettledTickets(AppServer& server, const QString& operatorCode) {
    const wire::DataSet sum = server.open(
        provider::Query, QStringLiteral("select sum(数量) from 已售车票 where 售票员=") +
                             sqlText(operatorCode) + QStringLiteral(" and  (已结账=0) and  票价>0"));
    // An empty result counts as zero.
    if (sum.rows.isEmpty() || sum.fields.isEmpty())
        return 0;
    // The first cell is converted according to its field type.
    return RecordView::cellInteger(sum.fields.first().type, sum.rows.first().first());
}

}  // namespace

QString FindOpenShift(AppServer& server, const QString& operatorCode) {
    const wire::DataSet shifts = server.open(provider::Workmony, openShiftQuery(operatorCode));
    if (shifts.rows.isEmpty())
        return QString();
    // With several open rows, the first one gives the number.
    return RecordView(shifts.fields, shifts.rows.first()).text(QStringLiteral("结算号"));
}

SellerShift ReadSellerShift(AppServer& server, const QString& operatorCode, const QString& shiftNumber) {
    SellerShift shift;
    shift.unsettledTickets = static_cast<int>(unsettledTickets(server, operatorCode));
    if (shiftNumber.isEmpty())
        return shift;
    shift.number = shiftNumber;
    const wire::DataSet counters = server.open(
        provider::Query, QStringLiteral("select 废票数,起始票号1,起始票号2,终止票号1 from 现金管理 "
                                        "where 结算号=") +
                             sqlInt(shiftNumber.toLongLong()) + QStringLiteral(" and 已结=0"));
    // No open row under that number leaves only the number and the unsettled count set.
    if (counters.rows.isEmpty())
        return shift;
    const RecordView row(counters.fields, counters.rows.first());
    shift.voidTickets = static_cast<int>(row.integer(QStringLiteral("废票数")));
    shift.firstRollStart = static_cast<int>(row.integer(QStringLiteral("起始票号1")));
    shift.secondRollStart = static_cast<int>(row.integer(QStringLiteral("起始票号2")));
    shift.firstRollEnd = static_cast<int>(row.integer(QStringLiteral("终止票号1")));
    return shift;
}

SaleDeskAdmission AdmitToSaleDesk(AppServer& server, const QString& operatorCode, const ModuleRights& granted,
                                  SaleDeskAttempt attempt) {
    SaleDeskAdmission admission;
    admission.shiftNumber = FindOpenShift(server, operatorCode);
    admission.rights = granted;
    // After a server switch, a missing shift refuses entry; an open shift keeps the granted rights
    // unchanged.
    if (attempt == SaleDeskAttempt::AfterServerSwitch) {
        if (admission.shiftNumber.isEmpty()) {
            admission.opens = false;
            admission.refusal = QStringLiteral("请先在“1.售票登记”中进行售票登记！");
            return admission;
        }
        admission.titleStrip = QStringLiteral("售票及退票系统");
        return admission;
    }
    // On the first attempt the desk opens anyway, but without add, delete or print.
    if (admission.shiftNumber.isEmpty()) {
        admission.rights.canAdd = false;
        admission.rights.canDelete = false;
        admission.rights.canPrint = false;
    }
    admission.titleStrip = QStringLiteral("前台售退票系统");
    return admission;
}

// With shift "57" the caption ends in "ID:57"; with none it ends with the note that only holds are
// possible.
QString SaleDeskCaption(const QString& shiftNumber) {
    const QString start = QStringLiteral("前台售票系统") + QString(9, u' ') +
                          QStringLiteral("用小键盘的+ - * . 配合操作 更方便快捷");
    if (!shiftNumber.isEmpty())
        return start + QString(6, u' ') + QStringLiteral("ID:") + shiftNumber;
    return start + QStringLiteral("。") + QString(8, u' ') +
           QStringLiteral("没有售票登记(仅可以\"留位\" 或 \"取消留位\")");
}
