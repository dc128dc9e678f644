#pragma once

#include <QDialog>
#include <array>

#include "route_network/fare_class.h"

class FestivalFareTable;
class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;

// "节日票价修改": the six fares of the listed row under the cursor of a festival fare table. 确定
// and Esc save and close; "+" and "-" save and go on to the next or previous row.
class FestivalFareRowDialog : public QDialog {
    Q_OBJECT
  public:
    FestivalFareRowDialog(FestivalFareTable& table, Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* stopCodeEdit;
    QLineEdit* stopNameEdit;
    QPushButton* okButton;
    QLabel* scrollHint;

    QLineEdit* priceEdit(FareClass fareClass) const { return priceEdits_[static_cast<size_t>(fareClass)]; }

    void saveAndClose();
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showRow();
    // Stores the typed fares of the current row (an empty box is 0). False, and the editor stays on
    // the row, when a box holds no price or the server did not take the update.
    bool saveRow();
    void saveAndMove(bool forward);

    FestivalFareTable& table_;
    Prompter& prompter_;
    std::array<QLineEdit*, 6> priceEdits_{};
};
