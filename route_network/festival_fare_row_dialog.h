#pragma once

#include <QDialog>
#include <array>

#include "route_network/fare_class.h"

class AppServer;
class ClientDataSet;
class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;

// "节日票价修改": the six fares of the current row of the festival fare listing. 确定 and Esc save
// and close; "+" and "-" save and go on to the next or previous row.
class FestivalFareRowDialog : public QDialog {
    Q_OBJECT
  public:
    FestivalFareRowDialog(AppServer& server, ClientDataSet& listing, Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* StopCodeEdit;                 // 站点编号, not editable
    QLineEdit* StopNameEdit;                 // 站点名称, not editable
    std::array<QLineEdit*, 6> PriceEdits{};  // one per class, 一类 first
    QPushButton* Button1;                    // 确定
    QLabel* HintLabel;

    QLineEdit* priceEdit(FareClass fareClass) const { return PriceEdits[static_cast<size_t>(fareClass)]; }

    // Stores the typed fares of the current row (an empty box is 0). False, and the editor stays on
    // the row, when a box holds no price or the server did not take the update.
    bool SaveRow();
    void Button1Click();
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showRow();
    void saveAndMove(bool forward);

    AppServer& server_;
    ClientDataSet& listing_;
    Prompter& prompter_;
};
