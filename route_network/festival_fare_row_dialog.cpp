#include "route_network/festival_fare_row_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "route_network/festival_fare_rows.h"
#include "route_network/typed_fare.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/server_error.h"
#include "shell/prompter.h"

namespace {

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

FestivalFareRowDialog::FestivalFareRowDialog(AppServer& server, ClientDataSet& listing, Prompter& prompter, QWidget* parent)
    : QDialog(parent), server_(server), listing_(listing), prompter_(prompter) {
    setObjectName(QStringLiteral("Desk012Fm"));
    setWindowTitle(QStringLiteral("节日票价修改"));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    StopCodeEdit = new QLineEdit(this);
    StopNameEdit = new QLineEdit(this);
    StopCodeEdit->setEnabled(false);
    StopNameEdit->setEnabled(false);
    form->addRow(QStringLiteral("站点编号"), StopCodeEdit);
    form->addRow(QStringLiteral("站点名称"), StopNameEdit);
    for (FareClass fareClass : kFareClasses) {
        auto* edit = new QLineEdit(this);
        edit->setAlignment(Qt::AlignRight);
        edit->installEventFilter(this);
        PriceEdits[static_cast<size_t>(fareClass)] = edit;
        form->addRow(priceLabel(fareClass), edit);
    }

    HintLabel = new QLabel(QStringLiteral("按 + - 可滚动记录"), this);
    HintLabel->setStyleSheet(QStringLiteral("QLabel { color: #7a4a00; }"));
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setDefault(true);
    Button1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &FestivalFareRowDialog::Button1Click);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(HintLabel);
    bottom->addStretch();
    bottom->addWidget(Button1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    setMinimumWidth(300);
}

void FestivalFareRowDialog::showEvent(QShowEvent* event) {
    showRow();
    priceEdit(FareClass::First)->setFocus();
    QDialog::showEvent(event);
}

void FestivalFareRowDialog::showRow() {
    const bool hasRow = !listing_.isEmpty();
    StopCodeEdit->setText(hasRow ? listing_.text(QStringLiteral("站点编号")) : QString());
    StopNameEdit->setText(hasRow ? listing_.text(QStringLiteral("站点名称")) : QString());
    for (FareClass fareClass : kFareClasses)
        priceEdit(fareClass)->setText(hasRow ? listing_.money(FareClassColumn(fareClass)).toText()
                                             : QString());
}

bool FestivalFareRowDialog::SaveRow() {
    if (listing_.isEmpty())
        return true;
    FestivalFareRow row = FestivalFareRowOf(listing_.current());
    ClassFares typed;
    for (FareClass fareClass : kFareClasses) {
        QLineEdit* edit = priceEdit(fareClass);
        const std::optional<Money> price = TypedFare(edit->text());
        if (!price) {
            prompter_.information(TypedFareRefusal(priceLabel(fareClass), edit->text()));
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        typed[fareClass] = *price;
    }
    if (typed != row.fares) {
        row.fares = typed;
        try {
            server_.execute(FestivalRowEditorUpdate(row));
        } catch (const ServerError& error) {
            prompter_.serverError(error);
            return false;
        }
        StoreClassFares(listing_, typed);
    }
    showRow();
    return true;
}

void FestivalFareRowDialog::Button1Click() {
    if (SaveRow())
        accept();
}

// Esc and the window's close button save like 确定.
void FestivalFareRowDialog::reject() {
    Button1Click();
}

void FestivalFareRowDialog::saveAndMove(bool forward) {
    if (!SaveRow())
        return;
    if (forward)
        listing_.next();
    else
        listing_.prior();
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
    if (watched != Button1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        static_cast<QWidget*>(watched)->setFocus();
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
