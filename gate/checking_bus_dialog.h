#pragma once

#include <QDialog>

#include "gate/checking_bus.h"

class ClientDataSet;
class QComboBox;
class QLabel;
class QLineEdit;

// "指定检票客车": the bus a trip goes into checking with. The lookup offers the station's buses;
// leaving it fills the seats and the organisation from the register. Enter moves on from the lookup
// to the seats and the organisation, and closes the dialog from there; "+" or "-" (and on the
// seats "/", "*", ".") go back to the lookup. Esc or a double click closes it too: whatever was
// given then stands.
class CheckingBusDialog : public QDialog {
    Q_OBJECT
  public:
    // `buses` is the bus register (客车编号, 客车名称, 座位数, 车属单位); with `dropDownAtOnce` the
    // lookup's list opens as the dialog comes up.
    CheckingBusDialog(const ClientDataSet& buses, bool dropDownAtOnce, QWidget* parent = nullptr);

    // Shows the dialog with the proposed bus and its seats until it is closed; the bus as given then.
    CheckingBus ask(const CheckingBus& proposed);

    QComboBox* busBox = nullptr;
    QLineEdit* seatEdit = nullptr;
    QLineEdit* organisationEdit = nullptr;
    QLabel* closeHint = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void leaveLookup();
    void returnToLookup();
    CheckingBus givenBus() const;

    const ClientDataSet& buses_;
    bool dropDownAtOnce_;
};
