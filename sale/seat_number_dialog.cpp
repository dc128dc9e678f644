/*
 * A digit-only field, at most two characters long, read after exec returns: ask goes by the
 * field's text, not by exec's result. Esc clears the field before rejecting, and Enter normalises
 * it before accepting.
 */
#include "sale/seat_number_dialog.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

SeatNumberDialog::SeatNumberDialog(QWidget* parent) : QDialog(parent) {
    // The title shows no close button, so keyPressEvent's Esc and Enter are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* form = new QFormLayout(this);
    seatEdit = new QLineEdit(this);
    seatEdit->setObjectName(QStringLiteral("seatEdit"));
    seatEdit->setMaxLength(2);
    seatEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), seatEdit));
    form->addRow(QStringLiteral("座位号:"), seatEdit);
}

std::optional<int> SeatNumberDialog::ask(const QString& caption) {
    setWindowTitle(caption);
    seatEdit->setFocus();
    seatEdit->selectAll();
    exec();
    // An empty field means Esc was pressed, or nothing was typed.
    if (seatEdit->text().isEmpty())
        return std::nullopt;
    return seatEdit->text().toInt();
}

void SeatNumberDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        seatEdit->clear();
        reject();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter on an empty field does nothing and the dialog stays open.
        if (!seatEdit->text().isEmpty()) {
            // "07" is stored back as "7", so the number kept for the next time is normalised.
            seatEdit->setText(QString::number(seatEdit->text().toInt()));
            accept();
        }
    }
}
