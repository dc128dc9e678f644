#pragma once

#include <QDate>
#include <QDialog>

class AppServer;
class Prompter;
class QDateEdit;
class QPushButton;

// "生成财务期间票款结算数据": the span of settlement dates whose settled shifts make an accounting
// period. Closes accepted once the period's rows are written.
class AccountingPeriodDialog : public QDialog {
    Q_OBJECT
  public:
    AccountingPeriodDialog(AppServer& server, Prompter& prompter, QDate today, QWidget* parent = nullptr);

    QDateEdit* startEdit() const { return startEdit_; }
    QDateEdit* endEdit() const { return endEdit_; }
    QPushButton* generateButton() const { return generateButton_; }

  private:
    void generate();

    AppServer& server_;
    Prompter& prompter_;
    const QDate today_;
    QDateEdit* startEdit_;
    QDateEdit* endEdit_;
    QPushButton* generateButton_;
};
