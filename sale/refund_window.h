#pragma once

#include <QDialog>

#include "common/money.h"

class QLabel;
class QLineEdit;
class QPushButton;
class SaleRefund;

// The refund window ("退票系统") of the sale desk: the ticket number in two parts (the first ten
// characters, then the two-digit seat) or its scanned bar code, the fare, the refund rate and the
// amount; "退票" refunds, "返回" or Esc closes. "+" or H go back to the number.
class RefundWindow : public QDialog {
    Q_OBJECT
  public:
    explicit RefundWindow(SaleRefund& refund, QWidget* parent = nullptr);

    // Opens on a ticket already known (the seat menu's "&4.退票").
    void showTicket(const QString& number, Money fare);

    QLineEdit* numberEdit = nullptr;
    QLineEdit* seatEdit = nullptr;
    QLineEdit* fareEdit = nullptr;
    QLineEdit* rateEdit = nullptr;
    QLineEdit* amountEdit = nullptr;
    QPushButton* refundButton = nullptr;
    QPushButton* backButton = nullptr;
    QLabel* statusLine = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildLayout();
    bool numberKey(QKeyEvent* event);
    void numberEntered();
    void enterRate();
    void leaveRate();
    void rateEntered();
    void showAmount();
    void showFare(Money fare);
    void refundTicket();
    QString ticketNumber() const;

    SaleRefund& refund_;
    Money fare_;
};
