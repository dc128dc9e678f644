#pragma once

#include <QDialog>

#include "gate/settlement_sheet.h"

class QLineEdit;

// "更改车号": the bus that carries the trip, its kind, seats, owner's organisation and departure
// time as the sheet prints them. Enter moves to the next edit; Esc or "确定" closes, and the
// sheet takes what the edits hold.
class SheetBusDialog : public QDialog {
    Q_OBJECT
  public:
    SheetBusDialog(const SheetBus& bus, QWidget* parent = nullptr);

    SheetBus bus() const;

    QLineEdit* busEdit = nullptr;
    QLineEdit* kindEdit = nullptr;
    QLineEdit* seatsEdit = nullptr;
    QLineEdit* organisationEdit = nullptr;
    QLineEdit* departureEdit = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
