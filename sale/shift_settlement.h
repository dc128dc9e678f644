#pragma once

#include <QString>
#include <QStringList>

#include "sale/shift_registration.h"

// What the seller and the finance clerk enter to settle a shift.
struct SettlementEntry {
    TicketNumbers numbers;
    QString financeCode;
    QString sellerPassword;
    QString financePassword;
    Money handedOver;  // 实交现金: what the seller hands over
    Money received;    // 实收现金: what finance counts
};

// Everything the settlement writes, once the checks have passed.
struct SettlementFigures {
    QString sellerCode;
    QString shiftNumber;
    QString financeCode;
    QString date;  // yyyy-mm-dd
    QString time;  // hh:mm
    TicketNumbers numbers;
    ShiftTotals totals;
    Money handedOver;
    Money due;
};

// The one group of statements that settles a shift, all or none: the shift row closed with its
// figures, the seller's tickets and refunds marked settled under the shift's number, and those rows
// copied to the history table. Holds are no sale and stay as they are.
QStringList SettlementStatements(const SettlementFigures& figures);

// The settlement of a shift with the finance clerk: the checks in order, each stopping with its
// message before anything is written, then the one group.
class ShiftSettlement {
  public:
    enum class Outcome {
        Refused,   // a check failed; nothing was written
        Declined,  // the person chose not to go on with a torn-ticket difference
        Failed,    // the server did not take the group; the shift is still open
        Settled,
    };
    // The field a refusal points at, for the window to put the focus on.
    enum class Field { None, FirstEnd, SecondEnd, Finance, SellerPassword, FinancePassword, Received };

    static constexpr int kFinancePasswordTries = 3;

    explicit ShiftSettlement(ShiftRegistration& registration) : registration_(registration) {}

    Outcome settle(const SettlementEntry& entry);
    Field refusedField() const { return refusedField_; }
    // Wrong finance passwords left before the window gives up.
    int financeTriesLeft() const { return financeTriesLeft_; }
    // The figures of the last settlement that went through.
    const SettlementFigures& settled() const { return figures_; }

  private:
    Outcome refuse(Field field, const QString& message);
    bool tornTicketsAccepted(const SettlementEntry& entry);

    ShiftRegistration& registration_;
    Field refusedField_ = Field::None;
    int financeTriesLeft_ = kFinancePasswordTries;
    SettlementFigures figures_;
};
