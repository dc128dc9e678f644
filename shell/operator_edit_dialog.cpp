/*
 * Builds the operator form and hands its values to OperatorEditor: add when adding, save
 * otherwise. The editor shows its own messages, so this window only moves focus, beeps or closes
 * by the Outcome it gets back, and shows a ServerError through the Prompter while staying open. An
 * event filter on the three line edits gives Return, Enter, Up and Down movement between the
 * boxes.
 */
#include "shell/operator_edit_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "server_access/server_error.h"
#include "shell/operator_editor.h"
#include "shell/prompter.h"

OperatorEditDialog::OperatorEditDialog(OperatorEditor& editor, Prompter& prompter, bool adding,
                                       QWidget* parent)
    : QDialog(parent), editor_(editor), prompter_(prompter), adding_(adding) {
    setObjectName(QStringLiteral("operatorEditDialog"));
    setWindowTitle(adding ? QStringLiteral("新增操作员") : QStringLiteral("修改操作员资料"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    codeEdit = new QLineEdit(this);
    codeEdit->setMaxLength(10);
    nameEdit = new QLineEdit(this);
    nameEdit->setMaxLength(10);
    roleChoice = new QComboBox(this);
    roleChoice->addItems(OperatorEditor::roles());
    passwordEdit = new QLineEdit(this);
    passwordEdit->setMaxLength(10);
    passwordEdit->setEchoMode(QLineEdit::Password);
    // Only an administrator's session can type a password here.
    passwordEdit->setEnabled(editor_.passwordEditable());
    passwordEdit->setPlaceholderText(adding ? QStringLiteral("必填") : QStringLiteral("不填则不更改"));
    form->addRow(QStringLiteral("操作员代号"), codeEdit);
    form->addRow(QStringLiteral("操作员姓名"), nameEdit);
    form->addRow(QStringLiteral("操作员职务"), roleChoice);
    form->addRow(QStringLiteral("操作员密码"), passwordEdit);
    layout->addLayout(form);
    copyRightsButton = new QPushButton(QStringLiteral("√将权限设为和最前面同职务的相同"), this);
    layout->addWidget(copyRightsButton);
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确    定"), this);
    backButton = new QPushButton(QStringLiteral("返    回"), this);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(backButton);
    layout->addLayout(buttons);
    if (!adding) {
        const OperatorEntry entry = editor_.current();
        codeEdit->setText(entry.code);
        // The code cannot change while editing, so through this window save always sees the same
        // code as before.
        codeEdit->setReadOnly(true);
        nameEdit->setText(entry.name);
        // indexOf gives -1 for a stored role not in the list, and the clamp turns it into 0, the
        // first role: an unknown role shows as Operator::kAdministratorRole.
        roleChoice->setCurrentIndex(
            std::max(0, static_cast<int>(OperatorEditor::roles().indexOf(entry.role))));
    } else {
        roleChoice->setCurrentIndex(OperatorEditor::roles().indexOf(QStringLiteral("售票员")));
    }
    // The role box gets no filter, so Up and Down keep changing its selection.
    for (QWidget* box : {static_cast<QWidget*>(codeEdit), static_cast<QWidget*>(nameEdit),
                         static_cast<QWidget*>(passwordEdit)}) {
        box->installEventFilter(this);
    }
    connect(okButton, &QPushButton::clicked, this, &OperatorEditDialog::save);
    connect(backButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(copyRightsButton, &QPushButton::clicked, this, &OperatorEditDialog::copyRights);
}

void OperatorEditDialog::save() {
    // Code and name are trimmed, but the password is taken exactly as typed, spaces included.
    const OperatorEntry entry{codeEdit->text().trimmed(), nameEdit->text().trimmed(),
                              roleChoice->currentText(), passwordEdit->text()};
    try {
        switch (adding_ ? editor_.add(entry) : editor_.save(entry)) {
            // Each refusal has already been announced by the editor; only the two empty-box cases
            // beep as well.
            case OperatorEditor::Outcome::MissingCode:
                QApplication::beep();
                codeEdit->setFocus();
                return;
            case OperatorEditor::Outcome::MissingName:
                QApplication::beep();
                nameEdit->setFocus();
                return;
            case OperatorEditor::Outcome::CodeTaken:
                nameEdit->setFocus();
                return;
            case OperatorEditor::Outcome::MissingPassword:
                passwordEdit->setFocus();
                return;
            case OperatorEditor::Outcome::RoleRefused:
                roleChoice->setFocus();
                return;
            // The caller has no right to add at all, so the window closes without storing
            // anything.
            case OperatorEditor::Outcome::AddRefused:
                reject();
                return;
            // Saved falls through here, and the window closes below.
            default:
                break;
        }
    } catch (const ServerError& error) {
        // The window stays open so the entry can be corrected and sent again.
        prompter_.serverError(error);
        return;
    }
    nameEdit->clear();
    accept();
}

void OperatorEditDialog::copyRights() {
    try {
        // Uses the code and role as they stand in the boxes, not as stored; the Outcome is not
        // looked at.
        editor_.copyRights(codeEdit->text().trimmed(), roleChoice->currentText());
    } catch (const ServerError& error) {
        prompter_.serverError(error);
    }
}

bool OperatorEditDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are redirected; every other event goes to the base filter.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return, Enter and Down all move forward; Up moves back.
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    // From the code box, forward goes to the name and Up wraps round to the password.
    if (watched == codeEdit && (forward || key == Qt::Key_Up)) {
        (forward ? static_cast<QWidget*>(nameEdit) : passwordEdit)->setFocus();
        return true;
    }
    // From the name box, forward goes to the role choice and Up goes back to the code.
    if (watched == nameEdit && (forward || key == Qt::Key_Up)) {
        (forward ? static_cast<QWidget*>(roleChoice) : codeEdit)->setFocus();
        return true;
    }
    if (watched == passwordEdit && (forward || key == Qt::Key_Up)) {
        // Return or Enter in the password box only focuses the OK button; it is not pressed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            okButton->setFocus();
        } else {
            (key == Qt::Key_Up ? static_cast<QWidget*>(roleChoice) : codeEdit)->setFocus();
        }
        // Returning true keeps the key from reaching the line edit.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
