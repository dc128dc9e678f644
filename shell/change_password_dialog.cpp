/*
 * Shows the logged-in operator's code and name with three masked boxes. The OK button passes the
 * three texts to a PasswordChange built from the session, and that object decides the outcome. The
 * dialog only reports the outcome through the prompter and chooses where focus goes next. An event
 * filter on the boxes makes Return, Enter and the arrow keys move between them, and Escape
 * cancels. run builds the dialog on the stack, runs it modally and returns whether it closed
 * accepted.
 */
#include "shell/change_password_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/prompter.h"
#include "shell/session.h"

namespace {

// Each password box masks what is typed and holds at most ten characters; the object name lets the
// box be found by name.
QLineEdit* passwordBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(10);
    return box;
}

}  // namespace

ChangePasswordDialog::ChangePasswordDialog(Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), change_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("更改密码"));
    oldPasswordEdit = passwordBox(this, "oldPasswordEdit");
    newPasswordEdit = passwordBox(this, "newPasswordEdit");
    repeatedPasswordEdit = passwordBox(this, "repeatedPasswordEdit");
    okButton = new QPushButton(QStringLiteral("确  定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(QStringLiteral("取  消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // With auto-default off, Return pressed in a box triggers neither button, so the event filter
    // alone decides what Return does there.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员代号："), new QLabel(session.user.code, this));
    form->addRow(QStringLiteral("操作员姓名："), new QLabel(session.user.name, this));
    form->addRow(QStringLiteral("输入旧密码"), oldPasswordEdit);
    form->addRow(QStringLiteral("请输入新密码"), newPasswordEdit);
    form->addRow(QStringLiteral("再次输入新密码"), repeatedPasswordEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(buttons);

    // Only the three boxes are filtered; the buttons keep Qt's own key handling.
    for (QLineEdit* box : {oldPasswordEdit, newPasswordEdit, repeatedPasswordEdit})
        box->installEventFilter(this);
    connect(okButton, &QPushButton::clicked, this, &ChangePasswordDialog::changePassword);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool ChangePasswordDialog::run(Session& session, Prompter& prompter, QWidget* parent) {
    ChangePasswordDialog window(session, prompter, parent);
    return window.exec() == QDialog::Accepted;
}

// Only a Changed outcome closes the dialog accepted; each refusal handled here leaves it open so
// the person can try again.
void ChangePasswordDialog::changePassword() {
    const auto outcome =
        change_.change(oldPasswordEdit->text(), newPasswordEdit->text(), repeatedPasswordEdit->text());
    switch (outcome) {
        case PasswordChange::Outcome::Changed:
            prompter_.information(change_.message(outcome));
            accept();
            return;
        case PasswordChange::Outcome::WrongOldPassword:
            prompter_.error(change_.message(outcome));
            oldPasswordEdit->setFocus();
            return;
        case PasswordChange::Outcome::NewPasswordsDiffer:
            prompter_.error(change_.message(outcome));
            newPasswordEdit->setFocus();
            return;
        // A server refusal moves no focus and leaves the typed boxes as they are.
        case PasswordChange::Outcome::ServerRefused:
            prompter_.error(change_.message(outcome));
            return;
    }
}

bool ChangePasswordDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const QList<QWidget*> order = {oldPasswordEdit, newPasswordEdit, repeatedPasswordEdit};
    // indexOf gives -1 for a widget outside the list; Down then goes to the first box and Up to
    // the last.
    const qsizetype at = order.indexOf(qobject_cast<QWidget*>(watched));
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            (at + 1 < order.size() ? order[at + 1] : static_cast<QWidget*>(okButton))->setFocus();
            return true;
        case Qt::Key_Up:
            // Up wraps: from the first box (at 0) focus goes to the last box, index 2.
            order[at > 0 ? at - 1 : order.size() - 1]->setFocus();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            return QDialog::eventFilter(watched, event);
    }
}
