#include "shell/prompter.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPushButton>

#include "server_access/server_error.h"

namespace {

Prompter* gPrompter = nullptr;

}  // namespace

void Prompter::serverError(const ServerError& error, const QString& context) {
    qWarning().noquote() << "server call failed:" << context << error.message();
    // A refusal carries the server's own words, a lost link the desk's: both are told as they are.
    this->error(context + error.message());
}

namespace {

void tell(QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setDefaultButton(box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole));
    box.exec();
}

}  // namespace

void MessageBoxPrompter::error(const QString& text) {
    tell(QMessageBox::Critical, QStringLiteral("错误"), text);
}

void MessageBoxPrompter::information(const QString& text) {
    tell(QMessageBox::Information, QStringLiteral("提示"), text);
}

// The answer buttons speak the desk's language; Y and N answer from the keyboard. No is the
// default, so a stray Enter never deletes or sells.
bool MessageBoxPrompter::question(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("确认"), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

Prompter& AppPrompter() {
    static MessageBoxPrompter messageBoxes;
    return gPrompter ? *gPrompter : messageBoxes;
}

void SetAppPrompter(Prompter* prompter) {
    gPrompter = prompter;
}
