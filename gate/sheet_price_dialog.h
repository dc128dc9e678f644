#pragma once

#include <QDialog>

class QLineEdit;
class SettlementSheet;

// "更改结算票价、 上车人数": the prices and passengers of one row of the sheet. Enter goes from the
// full price to the full count, the half price, the half count and then closes; "+" and "-" go to
// the next or the prior row; Esc closes. Every row left, and the row shown at closing, is written
// back to the sheet.
class SheetPriceDialog : public QDialog {
    Q_OBJECT
  public:
    SheetPriceDialog(SettlementSheet& sheet, int row, QWidget* parent = nullptr);

    int currentRow() const { return row_; }

    QLineEdit* fullPriceEdit = nullptr;
    QLineEdit* stopEdit = nullptr;
    QLineEdit* fullCountEdit = nullptr;
    QLineEdit* halfCountEdit = nullptr;
    QLineEdit* halfPriceEdit = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void showRow(int row);
    void postRow();

    SettlementSheet& sheet_;
    int row_;
};
