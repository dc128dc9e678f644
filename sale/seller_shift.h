#pragma once

#include <QString>

#include "shell/session.h"

class AppServer;

// The seller's open shift (the row of 现金管理 with 已结=0) and the counters the sale desk keeps
// for it while it is open.
struct SellerShift {
    QString number;            // 结算号; empty without an open shift
    int unsettledTickets = 0;  // tickets this seller sold and has not settled yet
    int voidTickets = 0;       // 废票数
    int firstRollStart = 0;    // 起始票号1
    int secondRollStart = 0;   // 起始票号2, 0 until a roll change is recorded
    int firstRollEnd = 0;      // 终止票号1, 0 until a roll change is recorded

    bool isOpen() const { return !number.isEmpty(); }
    // The paper serial (流水号) of the next ticket sold: every ticket and every voided form since the
    // shift opened uses one form of the roll, and after a roll change the count goes on on the
    // second roll.
    qint64 nextSerial() const {
        return qint64(firstRollStart) + unsettledTickets + voidTickets - firstRollEnd + secondRollStart;
    }
};

// The 结算号 of the seller's open shift; empty when the seller has none.
QString FindOpenShift(AppServer& server, const QString& operatorCode);

// The counters the desk opens with: the seller's unsettled sold tickets (holds and refunds are not
// counted) and, for an open shift, its void count and roll serials. Without a shift only the
// unsettled count is read.
SellerShift ReadSellerShift(AppServer& server, const QString& operatorCode, const QString& shiftNumber);

// Entering the sale desk. The first attempt always opens the desk; a seller without an open shift
// may then only look and hold seats. The attempt repeated after a switch to another server refuses
// a seller without a shift.
enum class SaleDeskAttempt { First, AfterServerSwitch };

struct SaleDeskAdmission {
    bool opens = true;
    QString refusal;  // told when the desk does not open
    QString shiftNumber;
    ModuleRights rights;  // the module's rights, reduced without a shift
    QString titleStrip;   // what the main window's title strip reads while the desk is open
};

SaleDeskAdmission AdmitToSaleDesk(AppServer& server, const QString& operatorCode, const ModuleRights& granted,
                                  SaleDeskAttempt attempt);

// The desk window's caption: with the shift number, or saying that only holds are possible.
QString SaleDeskCaption(const QString& shiftNumber);
