/*
 * Edits the six fares of the listing's current row in a dialog bound to a FestivalFareTable.
 * Showing the dialog fills the boxes from that row, and every way out or move first saves through
 * the table, staying on the row when a box or the server refuses. An event filter on the price
 * boxes and the OK button turns + and - into save-and-move, and Enter in a box into a move to the
 * next box. The stop code and name boxes are shown but disabled.
 */
#include "route_network/festival_fare_row_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "route_network/festival_fare_table.h"
#include "route_network/typed_fare.h"
#include "server_access/client_dataset.h"
#include "server_access/server_error.h"
#include "shell/prompter.h"

namespace {

// The first and sixth classes carry extra words in their labels; the rest use the column name, and
// refusal texts name a box by this label.
QString priceLabel(FareClass fareClass) {
    switch (fareClass) {
        case FareClass::First:
            return QStringLiteral("一类(直达)价");
        case FareClass::Sixth:
            return QStringLiteral("六类(指导)价");
        default:
            return FareClassColumn(fareClass);
    }
}

}  // namespace

FestivalFareRowDialog::FestivalFareRowDialog(FestivalFareTable& table, Prompter& prompter, QWidget* parent)
    : QDialog(parent), table_(table), prompter_(prompter) {
    setObjectName(QStringLiteral("festivalFareRowDialog"));
    setWindowTitle(QStringLiteral("节日票价修改"));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    stopCodeEdit = new QLineEdit(this);
    stopNameEdit = new QLineEdit(this);
    stopCodeEdit->setEnabled(false);
    stopNameEdit->setEnabled(false);
    form->addRow(QStringLiteral("站点编号"), stopCodeEdit);
    form->addRow(QStringLiteral("站点名称"), stopNameEdit);
    for (FareClass fareClass : kFareClasses) {
        auto* edit = new QLineEdit(this);
        edit->setAlignment(Qt::AlignRight);
        edit->installEventFilter(this);
        priceEdits_[static_cast<size_t>(fareClass)] = edit;
        form->addRow(priceLabel(fareClass), edit);
    }

    scrollHint = new QLabel(QStringLiteral("按 + - 可滚动记录"), this);
    scrollHint->setStyleSheet(QStringLiteral("QLabel { color: #7a4a00; }"));
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setDefault(true);
    okButton->installEventFilter(this);
    connect(okButton, &QPushButton::clicked, this, &FestivalFareRowDialog::saveAndClose);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(scrollHint);
    bottom->addStretch();
    bottom->addWidget(okButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    setMinimumWidth(300);
}

void FestivalFareRowDialog::showEvent(QShowEvent* event) {
    showRow();
    // Focus goes to the first class box each time the dialog appears, after showRow has filled the
    // boxes.
    priceEdit(FareClass::First)->setFocus();
    QDialog::showEvent(event);
}

void FestivalFareRowDialog::showRow() {
    const ClientDataSet& listing = table_.listing();
    const bool hasRow = !listing.isEmpty();
    // With no listed row the boxes are emptied rather than left holding an earlier row's values.
    stopCodeEdit->setText(hasRow ? listing.text(QStringLiteral("站点编号")) : QString());
    stopNameEdit->setText(hasRow ? listing.text(QStringLiteral("站点名称")) : QString());
    for (FareClass fareClass : kFareClasses)
        priceEdit(fareClass)->setText(hasRow ? listing.money(FareClassColumn(fareClass)).toText()
                                             : QString());
}

bool FestivalFareRowDialog::saveRow() {
    ClassFares typed;
    for (FareClass fareClass : kFareClasses) {
        QLineEdit* edit = priceEdit(fareClass);
        const std::optional<Money> price = TypedFare(edit->text());
        // The first box that holds no price stops the save: its text is selected for retyping and
        // nothing is sent for any class.
        if (!price) {
            prompter_.information(TypedFareRefusal(priceLabel(fareClass), edit->text()));
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        typed[fareClass] = *price;
    }
    try {
        // A server refusal leaves the boxes as typed, so the person can correct them and try
        // again.
        table_.saveRow(typed);
    } catch (const ServerError& error) {
        prompter_.serverError(error);
        return false;
    }
    showRow();
    return true;
}

void FestivalFareRowDialog::saveAndClose() {
    if (saveRow())
        accept();
}

// Esc and the window's close button save like 确定.
void FestivalFareRowDialog::reject() {
    // reject() is not passed on to QDialog here, so the dialog only closes through accept() after
    // a successful save.
    saveAndClose();
}

void FestivalFareRowDialog::saveAndMove(bool forward) {
    if (!saveRow())
        return;
    // The cursor moves only after a successful save, so a refused box keeps the editor on its row.
    if (forward)
        table_.listing().next();
    else
        table_.listing().prior();
    showRow();
}

bool FestivalFareRowDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->text() == u"+" || key->text() == u"-") {
        saveAndMove(key->text() == u"+");
        return true;
    }
    // Enter on a price box moves to the next child in focus order; on the OK button it falls
    // through, so the default button is pressed.
    if (watched != okButton && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        static_cast<QWidget*>(watched)->setFocus();
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
