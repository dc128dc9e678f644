#pragma once

#include <QString>

#include "common/money.h"

class AppServer;
class Clock;
class Prompter;
class Settings;

// The paper ticket numbers of one shift: the first roll, and the second after a roll change.
struct TicketNumbers {
    qint64 firstStart = 0;   // 起始票号1
    qint64 firstEnd = 0;     // 终止票号1
    qint64 secondStart = 0;  // 起始票号2
    qint64 secondEnd = 0;    // 终止票号2
    qint64 voids = 0;        // 废票数

    // The forms torn off the rolls.
    qint64 torn() const { return (firstEnd - firstStart) + (secondEnd - secondStart); }
};

// What the seller sold and refunded and has not settled yet. Refund rows carry a negative count
// and fare, so the refund figures are negative.
struct ShiftTotals {
    qint64 soldCount = 0;
    Money salesIncome;
    qint64 salesInsurance = 0;
    qint64 refundCount = 0;
    Money refundAmount;
    qint64 refundInsurance = 0;

    Money netIncome() const { return salesIncome + refundAmount; }
    qint64 insurance() const { return salesInsurance + refundInsurance; }
};

// The seller's open shift as its row in 现金管理 holds it.
struct OpenShiftRecord {
    QString number;  // 结算号; empty without an open shift
    Money changeMoney;
    TicketNumbers numbers;
};

// Opening a seller's shift, the roll change in the middle of it, and the figures the settlement
// starts from: the open shift, the unsettled totals and the end numbers proposed for the rolls.
class ShiftRegistration {
  public:
    enum class Mode { Opening, Settlement };

    ShiftRegistration(AppServer& server, Prompter& prompter, const Clock& clock, Settings& settings,
                      const QString& sellerCode);

    // Reads the seller's open shift and, when there is one, its totals and reprint count. Throws
    // ServerError.
    void load();

    Mode mode() const { return shift_.number.isEmpty() ? Mode::Opening : Mode::Settlement; }
    const QString& sellerCode() const { return sellerCode_; }
    const OpenShiftRecord& shift() const { return shift_; }
    const ShiftTotals& totals() const { return totals_; }
    int reprintCount() const { return reprintCount_; }
    // True once the first roll's end is recorded: its field stays as recorded.
    bool rollChanged() const { return shift_.numbers.firstEnd != 0; }
    // The numbers the settlement proposes: the end of the roll in use follows from the tickets sold
    // and voided.
    TicketNumbers proposedNumbers() const;
    // The cash the seller owes: the change money plus the net ticket income.
    Money cashDue() const { return shift_.changeMoney + totals_.netIncome(); }
    // The first ticket number this workstation proposes for a new shift.
    qint64 proposedFirstNumber() const;

    // Opens a shift; false when refused (the person was told).
    bool openShift(Money changeMoney, qint64 firstStart);
    // Records the end of the first roll and the start of the second; false when refused.
    bool changeRoll(qint64 firstEnd, qint64 secondStart);

    // The seller's unsettled totals, read from the sold-ticket rows. Throws ServerError.
    static ShiftTotals readTotals(AppServer& server, const QString& sellerCode);

    AppServer& server() { return server_; }
    Prompter& prompter() { return prompter_; }
    const Clock& clock() const { return clock_; }
    Settings& settings() { return settings_; }

  private:
    void tellAlreadyOpen(const QString& number);

    AppServer& server_;
    Prompter& prompter_;
    const Clock& clock_;
    Settings& settings_;
    QString sellerCode_;
    OpenShiftRecord shift_;
    ShiftTotals totals_;
    int reprintCount_ = 0;
};

// The seller's open shift, read again from the server; an empty number when there is none.
OpenShiftRecord ReadOpenShift(AppServer& server, const QString& sellerCode);
