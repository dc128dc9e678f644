/*
 * A modal lock dialog that only an accepted password, confirmed with Enter, closes. tryUnlock asks
 * the accepts_ callback, then sets unlocked_ and accepts. reject does nothing, so Escape is
 * ignored, and closeEvent refuses to close until unlocked_ is set.
 */
#include "shell/lock_screen_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kWrongPassword = QStringLiteral("密码不正确，请重新输入！");

}  // namespace

LockScreenDialog::LockScreenDialog(std::function<bool(const QString&)> accepts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      accepts_(std::move(accepts)) {
    setObjectName(QStringLiteral("lockScreenDialog"));
    setWindowTitle(QStringLiteral("暂时离开-锁定"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入密码："), this));
    passwordEdit = new QLineEdit(this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    passwordEdit->setMaxLength(10);
    layout->addWidget(passwordEdit);
    refusalLabel = new QLabel(this);
    refusalLabel->setObjectName(QStringLiteral("refusalLabel"));
    refusalLabel->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    layout->addWidget(refusalLabel);
    connect(passwordEdit, &QLineEdit::returnPressed, this, &LockScreenDialog::tryUnlock);
    setFixedSize(260, 120);
}

void LockScreenDialog::tryUnlock() {
    const QString typed = passwordEdit->text();
    // The box is cleared before the check, so a wrong password never stays in it.
    passwordEdit->clear();
    if (!accepts_(typed)) {
        refusalLabel->setText(kWrongPassword);
        return;
    }
    // Set before accept, so closeEvent lets any close that follows through.
    unlocked_ = true;
    accept();
}

// Escape and every other reject path leave the dialog open.
void LockScreenDialog::reject() {}

void LockScreenDialog::closeEvent(QCloseEvent* event) {
    if (unlocked_) {
        event->accept();
    } else {
        event->ignore();
    }
}
