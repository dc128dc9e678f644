/*
 * A modal prompt for one whole number, with 确定 and 取消 buttons. ask fits the qint64 range and value
 * into what a QSpinBox can hold, and returns the value on accept or nothing otherwise. The event
 * filter stops Enter in the spin box from ending the dialog at once.
 */
#include "sale/number_confirm_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

NumberConfirmDialog::NumberConfirmDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    label = new QLabel(this);
    numberSpin = new QSpinBox(this);
    numberSpin->setObjectName(QStringLiteral("numberSpin"));
    numberSpin->installEventFilter(this);
    confirmButton = new QPushButton(QStringLiteral("确定"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(confirmButton);
    buttons->addWidget(cancelButton);
    layout->addWidget(label);
    layout->addWidget(numberSpin);
    layout->addLayout(buttons);
    connect(confirmButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<qint64> NumberConfirmDialog::ask(const QString& caption, const QString& text, qint64 value,
                                               qint64 lowest, qint64 highest) {
    // QSpinBox holds int, so every bound is clamped to 0 through INT_MAX. For example, highest
    // 5000000000 becomes 2147483647 and lowest −3 becomes 0.
    constexpr qint64 kMost = std::numeric_limits<int>::max();
    setWindowTitle(caption);
    label->setText(text);
    numberSpin->setRange(static_cast<int>(std::clamp<qint64>(lowest, 0, kMost)),
                         static_cast<int>(std::clamp<qint64>(highest, 0, kMost)));
    // Set after the range, so the spin box clamps the value into lowest to highest.
    numberSpin->setValue(static_cast<int>(std::clamp<qint64>(value, 0, kMost)));
    numberSpin->setFocus();
    numberSpin->selectAll();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return numberSpin->value();
}

bool NumberConfirmDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == numberSpin && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter moves focus to 确定 and is consumed here, so confirming takes a further press on
        // that button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirmButton->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
