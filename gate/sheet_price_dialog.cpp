/*
 * Edits one row of the sheet at a time. showRow copies the row's prices and counts into four
 * edits, and postRow writes them back through SettlementSheet::updateRow. row_ names the row on
 * show: "+" and "-" post it and step to a neighbour, and done posts it once more, so both
 * accepting and rejecting keep the edits. Enter walks through the four edits in order and accepts
 * from the last one.
 */
#include "gate/sheet_price_dialog.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "gate/settlement_sheet.h"
#include "gate/sheet_prices.h"

namespace {

// Prices take up to six integer digits and two decimals. Text that Money::parse rejects becomes a
// default Money in postRow.
QLineEdit* priceEdit() {
    auto* edit = new QLineEdit;
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}(\\.\\d{0,2})?")), edit));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QLineEdit* countEdit() {
    auto* edit = new QLineEdit;
    // Counts take up to four digits; an empty edit reads back as 0.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edit));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

}  // namespace

SheetPriceDialog::SheetPriceDialog(SettlementSheet& sheet, int row, QWidget* parent)
    : QDialog(parent), sheet_(sheet), row_(row) {
    setObjectName(QStringLiteral("sheetPriceDialog"));
    setWindowTitle(QStringLiteral("更改结算票价、 上车人数"));
    fullPriceEdit = priceEdit();
    stopEdit = new QLineEdit;
    stopEdit->setReadOnly(true);
    // Read-only and outside the focus chain, so the Enter sequence starting at the full price
    // never stops on it.
    stopEdit->setFocusPolicy(Qt::NoFocus);
    fullCountEdit = countEdit();
    halfCountEdit = countEdit();
    halfPriceEdit = priceEdit();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("到站"), stopEdit);
    form->addRow(QStringLiteral("全票价"), fullPriceEdit);
    form->addRow(QStringLiteral("全票数"), fullCountEdit);
    form->addRow(QStringLiteral("半票价"), halfPriceEdit);
    form->addRow(QStringLiteral("半票数"), halfCountEdit);
    auto* hint = new QLabel(QStringLiteral("按+ -更改其它票价"));
    hint->setStyleSheet(QStringLiteral("color: blue"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    for (QLineEdit* edit : {fullPriceEdit, fullCountEdit, halfPriceEdit, halfCountEdit})
        edit->installEventFilter(this);
    showRow(row);
}

void SheetPriceDialog::showRow(int row) {
    // Out-of-range rows are ignored and row_ keeps its value. On the last of three rows (index 2),
    // "+" posts row 2, asks for row 3 and stays on row 2. A constructor row outside the sheet
    // stays in row_, and postRow then writes nothing.
    if (row < 0 || row >= sheet_.rows().size())
        return;
    row_ = row;
    const SheetRow& shown = sheet_.rows().at(row);
    stopEdit->setText(shown.stop);
    fullPriceEdit->setText(SheetMoneyText(shown.fullPrice));
    fullCountEdit->setText(QString::number(shown.fullCount));
    halfPriceEdit->setText(SheetMoneyText(shown.halfPrice));
    halfCountEdit->setText(QString::number(shown.halfCount));
    fullPriceEdit->setFocus();
    fullPriceEdit->selectAll();
}

void SheetPriceDialog::postRow() {
    if (row_ < 0 || row_ >= sheet_.rows().size())
        return;
    // The whole row is copied, so fields the dialog does not edit go back unchanged.
    SheetRow edited = sheet_.rows().at(row_);
    edited.fullPrice = Money::parse(fullPriceEdit->text()).value_or(Money());
    edited.fullCount = fullCountEdit->text().toInt();
    edited.halfPrice = Money::parse(halfPriceEdit->text()).value_or(Money());
    edited.halfCount = halfCountEdit->text().toInt();
    sheet_.updateRow(row_, edited);
}

bool SheetPriceDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
        postRow();
        showRow(row_ + (key == Qt::Key_Plus ? 1 : -1));
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    if (watched == fullPriceEdit)
        fullCountEdit->setFocus();
    else if (watched == fullCountEdit)
        halfPriceEdit->setFocus();
    else if (watched == halfPriceEdit)
        halfCountEdit->setFocus();
    else
        accept();
    return true;
}

void SheetPriceDialog::done(int result) {
    // Runs on accept and reject alike, Esc included, so closing never drops the row on show.
    postRow();
    QDialog::done(result);
}
