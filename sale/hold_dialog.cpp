/*
 * Asks how many seats to hold for the given holder. Enter accepts, and Esc clears the holder and
 * rejects. ask reports the spin value in both cases, with hold true only while the holder text is
 * not empty.
 */
#include "sale/hold_dialog.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

#include "sale/seat_map.h"

HoldDialog::HoldDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("留位"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* form = new QFormLayout(this);
    holderEdit = new QLineEdit(this);
    holderEdit->setObjectName(QStringLiteral("holderEdit"));
    holderEdit->setReadOnly(true);
    countSpin = new QSpinBox(this);
    countSpin->setObjectName(QStringLiteral("holdCountSpin"));
    // Allows at least one seat and at most SeatMap::kSeats; the spin box clamps a count outside
    // that range.
    countSpin->setRange(1, SeatMap::kSeats);
    form->addRow(QStringLiteral("留位人"), holderEdit);
    form->addRow(QStringLiteral("留位数:"), countSpin);
}

HoldDialog::Answer HoldDialog::ask(const QString& holder, int count) {
    holderEdit->setText(holder);
    countSpin->setValue(count);
    countSpin->setFocus();
    countSpin->selectAll();
    exec();
    // hold follows the holder text, not the result of exec, so an empty holder passed in gives
    // false even after Enter.
    return {countSpin->value(), !holderEdit->text().isEmpty()};
}

void HoldDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        holderEdit->clear();
        reject();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
    } else {
        QDialog::keyPressEvent(event);
    }
}
