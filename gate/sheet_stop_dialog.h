#pragma once

#include <QDialog>

#include "protocol/dataset.h"

class QLineEdit;
class QTableWidget;

// "新增站点票": picks a stop of the fare table for a passenger the sheet did not have. The code edit
// takes digits only and moves the list to the first stop whose code begins with them; "+" and "-"
// move in the list, Enter takes the stop under the cursor, Esc takes none.
class SheetStopDialog : public QDialog {
    Q_OBJECT
  public:
    // `stops` has the columns 站点编号 and 站点名称.
    explicit SheetStopDialog(const wire::DataSet& stops, QWidget* parent = nullptr);

    QString chosenStop() const { return chosen_; }

    QLineEdit* codeEdit = nullptr;
    QTableWidget* stopGrid = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void findCode(const QString& code);
    void choose();

    QString chosen_;
};
