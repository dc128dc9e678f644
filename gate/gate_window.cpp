#include "gate/gate_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "server_access/server_error.h"
#include "shell/desk_context.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/system_parameters.h"

namespace {

const QString kNoTripArranged = QStringLiteral("没有安排检票车次！请按F2安排要检票的车次。");
const QString kNumberHint = QStringLiteral(
    "用条码枪快速检票；手工检票,只需输入票号的后6位或后2位即可；如输入4位为车次编号，表示整班快速全检。");
const QStringList kTripColumns{QStringLiteral("车次"), QStringLiteral("线路"), QStringLiteral("时间"),
                               QStringLiteral("座位"), QStringLiteral("售出"), QStringLiteral("已检"),
                               QStringLiteral("车号")};

QLineEdit* readOnlyField() {
    auto* field = new QLineEdit;
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

}  // namespace

GateWindow::GateWindow(DeskContext& desk, const Clock& clock, QWidget* parent)
    : QDialog(parent),
      desk_(desk),
      server_(desk.session()),
      check_(server_, clock, desk.session().user.code, desk.systemParameters().lockMode) {
    setObjectName(QStringLiteral("gateWindow"));
    setWindowTitle(QStringLiteral("检票系统     条码或手工检票"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    buildWindow();
}

void GateWindow::buildWindow() {
    tripGrid = new QTableWidget(0, kTripColumns.size());
    tripGrid->setHorizontalHeaderLabels(kTripColumns);
    tripGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tripGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    tripGrid->verticalHeader()->hide();
    tripGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tripGrid->horizontalHeader()->setStretchLastSection(true);

    numberEdit = new QLineEdit;
    numberEdit->setObjectName(QStringLiteral("numberEdit"));
    numberEdit->setMaxLength(12);
    numberEdit->setToolTip(kNumberHint);
    QFont large = numberEdit->font();
    large.setPointSize(large.pointSize() * 2);
    numberEdit->setFont(large);
    connect(numberEdit, &QLineEdit::returnPressed, this, &GateWindow::checkEntry);
    connect(numberEdit, &QLineEdit::textEdited, this, &GateWindow::entryEdited);

    routeEdit = readOnlyField();
    platformEdit = readOnlyField();
    stopEdit = readOnlyField();
    seatEdit = readOnlyField();
    departureEdit = readOnlyField();
    tripEdit = readOnlyField();
    serialLine = new QLabel(QStringLiteral("NO."));
    resultLine = new QLabel(QStringLiteral("此票已检!"));
    resultLine->setFont(large);
    resultLine->hide();
    messageLine = new QLabel;
    messageLine->setWordWrap(true);
    countLine = new QLabel;

    auto* details = new QFormLayout;
    details->addRow(QStringLiteral("检票(F1):"), numberEdit);
    details->addRow(QStringLiteral("线路:"), routeEdit);
    details->addRow(QStringLiteral("停靠:"), platformEdit);
    details->addRow(QStringLiteral("到站:"), stopEdit);
    details->addRow(QStringLiteral("座位:"), seatEdit);
    details->addRow(QStringLiteral("发车:"), departureEdit);
    details->addRow(QStringLiteral("车次:"), tripEdit);

    auto* result = new QVBoxLayout;
    result->addLayout(details);
    result->addWidget(serialLine);
    result->addWidget(resultLine);
    result->addWidget(messageLine);
    result->addWidget(countLine);
    result->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tripGrid, 3);
    layout->addLayout(result, 2);
    resize(960, 560);
}

bool GateWindow::openWindow() {
    try {
        check_.loadTrips();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
        return false;
    }
    showTrips();
    numberEdit->setFocus();
    return true;
}

// Letters go upper case as typed; a new entry empties what the last check showed.
void GateWindow::entryEdited(const QString& text) {
    const QString upper = text.toUpper();
    if (upper != text) {
        const int cursor = numberEdit->cursorPosition();
        numberEdit->setText(upper);
        numberEdit->setCursorPosition(cursor);
    }
    if (text.size() == 2)
        clearTicket();
}

void GateWindow::clearTicket() {
    for (QLineEdit* field : {routeEdit, platformEdit, stopEdit, seatEdit, departureEdit, tripEdit})
        field->clear();
    serialLine->setText(QStringLiteral("NO."));
    resultLine->hide();
    messageLine->clear();
}

void GateWindow::checkEntry() {
    const QString entry = numberEdit->text().trimmed();
    numberEdit->clear();
    if (entry.isEmpty())
        return;
    if (check_.trips().isEmpty()) {
        desk_.prompter().information(kNoTripArranged);
        return;
    }
    // Typed entries must be whole ticket numbers: trip and seat alone need the manual-check
    // permission, which this window does not ask for.
    try {
        const CheckResult result = check_.type(entry, false);
        check_.loadTrips();
        showResult(result);
        showTrips();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
    }
}

void GateWindow::showResult(const CheckResult& result) {
    clearTicket();
    routeEdit->setText(result.route);
    platformEdit->setText(result.platform);
    stopEdit->setText(result.stop);
    seatEdit->setText(result.seat);
    departureEdit->setText(result.departure);
    tripEdit->setText(result.trip);
    serialLine->setText(QStringLiteral("NO.") + result.serial);
    resultLine->setText(result.resultLine);
    resultLine->setStyleSheet(result.passed() ? QStringLiteral("color: navy") : QStringLiteral("color: red"));
    resultLine->show();
    messageLine->setText(result.message);

    countLine->clear();
    for (const GateTrip& trip : check_.trips()) {
        if (trip.code == result.trip)
            countLine->setText(
                QStringLiteral("班次:%1 售出:%2 已检:%3").arg(trip.code).arg(trip.sold).arg(trip.checked));
    }
}

// A row is marked when its bus is done: every sold ticket checked, or every seat taken.
void GateWindow::showTrips() {
    const QList<GateTrip>& trips = check_.trips();
    tripGrid->setRowCount(int(trips.size()));
    for (int row = 0; row < trips.size(); ++row) {
        const GateTrip& trip = trips.at(row);
        const QStringList cells{trip.code,
                                trip.route,
                                trip.departure,
                                QString::number(trip.seats),
                                QString::number(trip.sold),
                                QString::number(trip.checked),
                                trip.bus};
        const bool done = trip.checked == trip.sold || trip.checked == trip.seats;
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (done)
                item->setBackground(palette().highlight());
            tripGrid->setItem(row, column, item);
        }
    }
}
