#pragma once

#include <QDialog>

#include "protocol/dataset.h"

class QTableWidget;

// "选择重打班次": the sheets stored today, the cursor on the last. Enter or a double click takes the
// row's sheet, Esc takes none, "+" and "-" move.
class SheetReopenChooser : public QDialog {
    Q_OBJECT
  public:
    // `sheets` has the columns 序号, 发车时间, 行车方向, 客车编号, 上车人数, 日结单号, 出单时间.
    explicit SheetReopenChooser(const wire::DataSet& sheets, QWidget* parent = nullptr);

    QString chosenNumber() const { return chosen_; }

    QTableWidget* sheetGrid = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void choose();

    QString chosen_;
};
