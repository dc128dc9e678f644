/*
 * Builds the 指定检票客车 dialog and drives its keyboard path: an editable lookup over the bus register,
 * then the seats, then the organisation. Leaving the lookup runs BusFromRegister on the typed
 * code. It does so on Enter, on a focus change, or when a bus is picked from the list, and it
 * overwrites both other fields. ask() loads a proposed bus, runs the dialog modally and returns
 * whatever the three fields hold, whether it was accepted or rejected.
 */
#include "gate/checking_bus_dialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "server_access/client_dataset.h"

namespace {

const QStringList kRegisterColumns{QStringLiteral("客车编号"), QStringLiteral("客车名称"),
                                   QStringLiteral("座位数")};

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The register's buses as the lookup's list shows them: code, name and seats.
QStandardItemModel* registerModel(const ClientDataSet& buses, QObject* parent) {
    // One row per register record; each column's text is read by its header name, so the header
    // labels double as field names.
    auto* model = new QStandardItemModel(buses.recordCount(), kRegisterColumns.size(), parent);
    model->setHorizontalHeaderLabels(kRegisterColumns);
    for (int position = 0; position < buses.recordCount(); ++position) {
        const RecordView bus = buses.rowAt(position);
        for (int column = 0; column < kRegisterColumns.size(); ++column)
            model->setItem(position, column, new QStandardItem(bus.text(kRegisterColumns.at(column))));
    }
    return model;
}

// Both headers are hidden, so the dropped-down list shows bare rows of code, name and seats.
QTableView* registerView() {
    auto* view = new QTableView;
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->hide();
    view->setShowGrid(false);
    view->setWordWrap(false);
    return view;
}

}  // namespace

CheckingBusDialog::CheckingBusDialog(const ClientDataSet& buses, bool dropDownAtOnce, QWidget* parent)
    : QDialog(parent), buses_(buses), dropDownAtOnce_(dropDownAtOnce) {
    setObjectName(QStringLiteral("checkingBusDialog"));
    setWindowTitle(QStringLiteral("指定检票客车"));

    busBox = new QComboBox(this);
    busBox->setObjectName(QStringLiteral("busBox"));
    busBox->setEditable(true);
    busBox->setInsertPolicy(QComboBox::NoInsert);
    // The model is parented to the combo box and goes away with it.
    busBox->setModel(registerModel(buses, busBox));
    QTableView* view = registerView();
    busBox->setView(view);
    view->resizeColumnsToContents();
    // The header's length after resizing is the sum of the column widths; the 24 extra pixels
    // leave room so all three columns fit in the popup.
    view->setMinimumWidth(view->horizontalHeader()->length() + 24);
    // No row is chosen until ask() sets one.
    busBox->setCurrentIndex(-1);
    busBox->installEventFilter(this);
    // A bus chosen from the list is taken at once, whichever way the focus then goes.
    connect(busBox, &QComboBox::activated, this, &CheckingBusDialog::leaveLookup);

    seatEdit = new QLineEdit(this);
    seatEdit->setObjectName(QStringLiteral("seatEdit"));
    // At most three digits; an empty field reads as 0 seats through toInt.
    seatEdit->setMaxLength(3);
    seatEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), seatEdit));
    seatEdit->installEventFilter(this);

    organisationEdit = new QLineEdit(this);
    organisationEdit->setObjectName(QStringLiteral("organisationEdit"));
    organisationEdit->setMaxLength(32);
    organisationEdit->installEventFilter(this);

    closeHint = new QLabel(QStringLiteral("按ESC或鼠标双击关闭"), this);
    closeHint->setStyleSheet(QStringLiteral("QLabel { color: #7a4a00; }"));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("承运客车（车号） +"), busBox);
    form->addRow(QStringLiteral("座位数"), seatEdit);
    form->addRow(QStringLiteral("车属单位"), organisationEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(closeHint, 0, Qt::AlignRight);
    setMinimumWidth(340);
}

CheckingBus CheckingBusDialog::ask(const CheckingBus& proposed) {
    // MatchFixedString matches without regard to case; with no match the index is -1, and the next
    // line still puts the proposed text in.
    busBox->setCurrentIndex(busBox->findText(proposed.code, Qt::MatchFixedString));
    busBox->setEditText(proposed.code);
    seatEdit->setText(QString::number(proposed.seats));
    // The organisation starts empty and is filled only when the lookup is left.
    organisationEdit->clear();
    if (parentWidget() != nullptr)
        move(parentWidget()->window()->pos() + QPoint(100, -20));
    busBox->setFocus();
    if (dropDownAtOnce_) {
        // Once the dialog is on the screen, for the list to open below the lookup.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                busBox->showPopup();
        });
    }
    exec();
    return givenBus();
}

CheckingBus CheckingBusDialog::givenBus() const {
    // The code is trimmed here, but the organisation is returned as typed.
    return CheckingBus{busBox->currentText().trimmed(), seatEdit->text().toInt(), organisationEdit->text()};
}

void CheckingBusDialog::leaveLookup() {
    // This replaces the seats and organisation the clerk may have typed. An unknown code yields
    // seats 0 and the guest organisation.
    const CheckingBus bus = BusFromRegister(buses_, busBox->currentText());
    busBox->setEditText(bus.code);
    seatEdit->setText(QString::number(bus.seats));
    organisationEdit->setText(bus.organisation);
}

void CheckingBusDialog::returnToLookup() {
    busBox->setFocus();
    busBox->lineEdit()->selectAll();
}

bool CheckingBusDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == busBox && event->type() == QEvent::FocusOut) {
        // The lookup's own list and another window taking the focus do not leave the lookup.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The event is still passed on after the lookup is left, so the combo box handles its own
        // focus loss.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            leaveLookup();
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    // Enter is consumed here, so it only moves on to the seats with their text selected.
    if (watched == busBox && isEnter(key)) {
        leaveLookup();
        seatEdit->setFocus();
        seatEdit->selectAll();
        return true;
    }
    if (watched == seatEdit) {
        if (isEnter(key)) {
            organisationEdit->setFocus();
            return true;
        }
        // These keys are rejected by the seat validator anyway, so here they serve only to jump
        // back.
        if (key.text().size() == 1 && QStringLiteral("+-/*.").contains(key.text())) {
            returnToLookup();
            return true;
        }
    }
    if (watched == organisationEdit) {
        if (isEnter(key)) {
            accept();
            return true;
        }
        // Only "+" and "-" jump back from the organisation, so "/", "*" and "." can be typed into
        // it.
        if (key.text() == u"+" || key.text() == u"-") {
            returnToLookup();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A double click on the dialog itself rejects it, yet the fields keep their values and ask() still
// returns them.
void CheckingBusDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    QDialog::mouseDoubleClickEvent(event);
    reject();
}
