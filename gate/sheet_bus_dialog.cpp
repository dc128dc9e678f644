/*
 * Edits the bus details passed in as a SheetBus, which the caller reads back through bus() after
 * exec. An event filter on each edit turns Enter into a move to the next widget, and Esc accepts
 * rather than rejects, so Esc and OK both close the dialog as Accepted.
 */
#include "gate/sheet_bus_dialog.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SheetBusDialog::SheetBusDialog(const SheetBus& bus, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("sheetBusDialog"));
    setWindowTitle(QStringLiteral("更改车号"));
    busEdit = new QLineEdit(bus.bus);
    busEdit->setMaxLength(15);
    kindEdit = new QLineEdit(bus.kind);
    kindEdit->setMaxLength(4);
    seatsEdit = new QLineEdit(QString::number(bus.seats));
    // Seats are limited to 0 through 99; an empty edit reads back as 0 through toInt.
    seatsEdit->setValidator(new QIntValidator(0, 99, seatsEdit));
    organisationEdit = new QLineEdit(bus.organisation);
    organisationEdit->setMaxLength(32);
    departureEdit = new QLineEdit(bus.departure);
    // The mask takes digits only, two before the colon and two after it.
    departureEdit->setInputMask(QStringLiteral("99:99"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("车号："), busEdit);
    form->addRow(QStringLiteral("类型"), kindEdit);
    form->addRow(QStringLiteral("座位数"), seatsEdit);
    form->addRow(QStringLiteral("车属单位:"), organisationEdit);
    form->addRow(QStringLiteral("发车时间"), departureEdit);
    auto* okButton = new QPushButton(QStringLiteral("确定"));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okButton, 0, Qt::AlignRight);
    for (QLineEdit* edit : {busEdit, kindEdit, seatsEdit, organisationEdit, departureEdit})
        edit->installEventFilter(this);
    resize(360, sizeHint().height());
}

SheetBus SheetBusDialog::bus() const {
    // Every field except the departure time is trimmed; the masked departure text is passed on as
    // the edit returns it.
    return SheetBus{busEdit->text().trimmed(), kindEdit->text().trimmed(), seatsEdit->text().toInt(),
                    organisationEdit->text().trimmed(), departureEdit->text()};
}

bool SheetBusDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is consumed here, so from inside an edit it never reaches the default OK
            // button.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SheetBusDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
