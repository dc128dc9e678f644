#pragma once

#include <QDialog>
#include <QTimer>

#include "shell/login_logic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Prompter;

// The login window "身份验证   远程售票": the server host and registration, the operator and the
// password. Accepted when the operator has logged in.
class LoginDialog : public QDialog {
    Q_OBJECT
  public:
    LoginDialog(LoginLogic& logic, Prompter& prompter, QWidget* parent = nullptr);

    // How the window ended when it was not accepted because the program must stop.
    bool idleReconnectFailed() const { return idleReconnectFailed_; }

    QLineEdit* hostEdit;
    QComboBox* registrationChoice;
    QPushButton* connectButton;
    // Why the last connection failed; empty while none has.
    QLabel* connectionStatusLabel;
    QComboBox* operatorChoice;
    QLineEdit* operatorNameEdit;
    QLineEdit* passwordEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // Connects the chosen registration on the typed host and lists its operators.
    void connectToServer();
    void logIn();
    // The idle timer's tick: the next OK connects again first.
    void idled();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void loadOperators();
    void operatorLeft();
    void moveInOperatorList(int step);

    LoginLogic& logic_;
    Prompter& prompter_;
    QTimer idleTimer_;
    bool idleReconnectFailed_ = false;
};
