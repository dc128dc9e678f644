#pragma once

#include <QDialog>

#include "shell/password_change.h"

class QLineEdit;
class QPushButton;
class Prompter;
struct Session;

// "更改密码": the logged-in operator's code and name, the old password and the new one twice.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
  public:
    ChangePasswordDialog(Session& session, Prompter& prompter, QWidget* parent = nullptr);

    // Shows the window; true when the password was changed on the server.
    static bool run(Session& session, Prompter& prompter, QWidget* parent);

    QLineEdit* oldPasswordEdit;
    QLineEdit* newPasswordEdit;
    QLineEdit* repeatedPasswordEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // Changes the password on the server when the old one is right and the new one typed twice.
    void changePassword();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    PasswordChange change_;
    Prompter& prompter_;
};
