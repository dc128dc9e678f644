#pragma once

#include <QDialog>

#include "sale/shift_registration.h"
#include "sale/shift_settlement.h"

class DeskContext;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "售票员开班登记、下班与财务结算": the seller opens a shift here, records a roll change and at the
// end settles the shift with the finance clerk. The window reads its fields, asks ShiftRegistration
// and ShiftSettlement and shows the answer.
class ShiftWindow : public QDialog {
    Q_OBJECT
  public:
    ShiftWindow(DeskContext& desk, const Clock& clock, QWidget* parent = nullptr);

    // Reads the seller's shift and the operators; false when the server could not be asked (the
    // person was told).
    bool openWindow();

    ShiftRegistration& registration() { return registration_; }

    QGroupBox* modeBox = nullptr;
    QRadioButton* openingItem = nullptr;
    QRadioButton* handoverItem = nullptr;
    QRadioButton* settlementItem = nullptr;
    QLineEdit* sellerCodeEdit = nullptr;
    QLineEdit* sellerNameEdit = nullptr;
    QLineEdit* sellerPasswordEdit = nullptr;
    QLabel* cashLabel = nullptr;
    QLineEdit* cashEdit = nullptr;  // 初始现金 when opening, 应交现金 when settling
    QLineEdit* handedOverEdit = nullptr;
    QLineEdit* changeMoneyEdit = nullptr;
    QLineEdit* soldCountEdit = nullptr;
    QLineEdit* refundCountEdit = nullptr;
    QLineEdit* salesIncomeEdit = nullptr;
    QLineEdit* refundAmountEdit = nullptr;
    QLineEdit* insuranceEdit = nullptr;
    QComboBox* financeChoice = nullptr;
    QLineEdit* financeNameEdit = nullptr;
    QLineEdit* financeRoleEdit = nullptr;
    QLineEdit* financePasswordEdit = nullptr;
    QLabel* receivedLabel = nullptr;
    QLineEdit* receivedEdit = nullptr;
    QLineEdit* firstStartEdit = nullptr;
    QLineEdit* firstEndEdit = nullptr;
    QLineEdit* secondStartEdit = nullptr;
    QLineEdit* secondEndEdit = nullptr;
    QLineEdit* voidsEdit = nullptr;
    QPushButton* confirmButton = nullptr;
    QPushButton* returnButton = nullptr;
    QPushButton* rollChangeButton = nullptr;
    QPushButton* reprintsButton = nullptr;
    QPushButton* refundsButton = nullptr;
    QLabel* statusLine = nullptr;

  public slots:
    void confirm();
    void changeRoll();
    void showReprints();
    void showRefunds();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildLayout();
    void showOpening();
    void showSettlement();
    void setNumberFieldsEnabled(bool enabled);
    void showFinancePerson();
    void openShift();
    void settle();
    void focusRefusedField(ShiftSettlement::Field field);
    void printSettlementList();
    void showDetails(const QString& query);
    TicketNumbers typedNumbers() const;

    DeskContext& desk_;
    ShiftRegistration registration_;
    ShiftSettlement settlement_;
    bool rollChangeUnderway_ = false;
};
