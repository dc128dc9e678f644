/*
 * Shows a trip line with a target-trip edit that is enabled only while the radio button is
 * checked. The dialog, the edit and the button all share one key filter, so Enter and Esc accept,
 * "-" opens the target and "+" or "*" closes it, whichever of them has focus. The caller reads
 * changesTarget and target after the dialog closes.
 */
#include "gate/special_check_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

SpecialCheckDialog::SpecialCheckDialog(const QString& tripText, const QString& target, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("specialCheckDialog"));
    setWindowTitle(QStringLiteral("指定特检"));
    tripLine = new QLabel(tripText);
    targetEdit = new QLineEdit(target);
    targetEdit->setObjectName(QStringLiteral("targetEdit"));
    // The target is limited to four characters.
    targetEdit->setMaxLength(4);
    // The edit starts disabled even when a target is given; only openTarget enables it.
    targetEdit->setEnabled(false);
    boardElsewhereButton = new QRadioButton(QStringLiteral("特检 (-)  检到"));
    // An auto-exclusive radio button cannot be unchecked from code, so openTarget(false) needs
    // this turned off.
    boardElsewhereButton->setAutoExclusive(false);
    // Only a check opens the target; closing goes through openTarget(false).
    connect(boardElsewhereButton, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            openTarget(true);
    });

    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(boardElsewhereButton);
    targetRow->addWidget(new QLabel(QStringLiteral("车次")));
    targetRow->addWidget(targetEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tripLine);
    layout->addLayout(targetRow);
    // Filtering all three catches the keys whichever of them holds the focus.
    for (QWidget* child : {static_cast<QWidget*>(this), static_cast<QWidget*>(targetEdit),
                           static_cast<QWidget*>(boardElsewhereButton)})
        child->installEventFilter(this);
}

bool SpecialCheckDialog::changesTarget() const {
    return boardElsewhereButton->isChecked();
}

QString SpecialCheckDialog::target() const {
    // The target is trimmed and upper-cased.
    return targetEdit->text().trimmed().toUpper();
}

void SpecialCheckDialog::openTarget(bool open) {
    // When called from the toggled handler the button is already checked, so this emits nothing
    // more.
    boardElsewhereButton->setChecked(open);
    targetEdit->setEnabled(open);
    if (open) {
        targetEdit->selectAll();
        targetEdit->setFocus();
    }
}

// The dialog's keys come before the edit's, and are not typed into it.
bool SpecialCheckDialog::eventFilter(QObject* watched, QEvent* event) {
    // Events that are not key presses pass on untouched.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Esc accepts too, so the result rests only on changesTarget.
            accept();
            return true;
        case Qt::Key_Minus:
            openTarget(true);
            return true;
        case Qt::Key_Plus:
        case Qt::Key_Asterisk:
            openTarget(false);
            return true;
        default:
            return QDialog::eventFilter(watched, event);
    }
}
