/*
 * Asks for the manual-check password in one masked field that starts with the last password given.
 * Enter and Esc both accept the dialog, so the caller reads password() and the server decides
 * whether it is right.
 */
#include "gate/manual_check_dialog.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>

ManualCheckDialog::ManualCheckDialog(const QString& lastPassword, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("manualCheckDialog"));
    setWindowTitle(QStringLiteral("手工检票许可"));
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without system buttons, so
    // the dialog is meant to close through Enter or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    passwordEdit = new QLineEdit(lastPassword);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("许可密码:"), passwordEdit);
    connect(passwordEdit, &QLineEdit::returnPressed, this, &QDialog::accept);
}

QString ManualCheckDialog::password() const {
    return passwordEdit->text();
}

// Esc is turned into accept() in place of QDialog's usual reject, so what was typed is kept.
void ManualCheckDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
