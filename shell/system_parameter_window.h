#pragma once

#include <QDialog>

class DeskPrinting;
class QPushButton;

// "系统参数": the station's settings kept by the administrator. It holds the buttons that open the
// ticket kit's and the insurance kit's design windows.
class SystemParameterWindow : public QDialog {
    Q_OBJECT
  public:
    explicit SystemParameterWindow(DeskPrinting& printing, QWidget* parent = nullptr);

    QPushButton* ticketStyleButton() const { return ticketStyleButton_; }
    QPushButton* insuranceStyleButton() const { return insuranceStyleButton_; }

  private:
    QPushButton* ticketStyleButton_;
    QPushButton* insuranceStyleButton_;
};
