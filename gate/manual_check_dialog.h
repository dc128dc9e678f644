#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the password that lets the gate check tickets by typed numbers. Enter and Esc both
// close it and keep what was typed; the server says whether it is the station's password.
class ManualCheckDialog : public QDialog {
    Q_OBJECT
  public:
    ManualCheckDialog(const QString& lastPassword, QWidget* parent = nullptr);

    QString password() const;

    QLineEdit* passwordEdit = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};
