/*
 * A dialog that lists today's trips for the workstation's gates in a grid, where the operator
 * switches a trip's checking, changes the gate filter or rebuilds the departure table. Each action
 * is handed to assignment_. showTrips() then redraws the grid from assignment_.rows() and puts the
 * cursor back on the trip it was on, else where initialRow() says. Server errors are caught at
 * each entry point and reported through the prompter. toggleTrip still redraws after an error,
 * while refreshTrips returns without redrawing.
 */
#include "gate/gate_assignment_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

#include "gate/checking_bus_dialog.h"
#include "server_access/server_error.h"
#include "shell/desk_context.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/station_datasets.h"
#include "shell/system_parameters.h"

namespace {

// A column's title and its width in pixels, in the order cellsOf() lists a row's values.
struct GridColumn {
    const char16_t* title;
    int width;
};

// The organisation column has width 0 and is hidden below; the route column, index 2, takes the
// spare width.
constexpr GridColumn kColumns[] = {{u"车次", 56}, {u"发车", 56},     {u"线路名称", 110},
                                   {u"类型", 50}, {u"承运客车", 90}, {u"座数", 46},
                                   {u"检票", 46}, {u"检票口", 56},   {u"车属单位", 0}};
// These indexes must match the positions in kColumns and cellsOf().
constexpr int kSeatsColumn = 5;
constexpr int kCheckingColumn = 6;
constexpr int kOrganisationColumn = 8;

const QString kHint = QStringLiteral(
    "1、如找不到车次，请刷新。2、检票口：0表示所有检票口，多个检票口请用逗号分开 如:\"1,2,15\"。");

// Accepts both the main Return key and the keypad Enter key.
bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Nine values in kColumns order; seats are shown as a decimal number.
QStringList cellsOf(const DepartureRow& row) {
    return {row.code,     row.departure, row.route,       row.kind, row.bus, QString::number(row.seats),
            row.checking, row.gate,      row.organisation};
}

}  // namespace

// server_ is built from the desk's session before assignment_, which is handed server_. This
// depends on the members being declared in that order.
GateAssignmentWindow::GateAssignmentWindow(DeskContext& desk, const Clock& clock, QWidget* parent)
    : QDialog(parent), desk_(desk), server_(desk.session()), assignment_(server_, clock, desk.settings()) {
    setObjectName(QStringLiteral("gateAssignmentWindow"));
    setWindowTitle(QStringLiteral("安排检票车号（在选定车次上按Enter，系统会同时自动送往显示屏）"));
    buildWindow();
}

void GateAssignmentWindow::buildWindow() {
    // Starts with the stored filter, which is "0" when nothing is stored.
    gateFilterEdit = new QLineEdit(assignment_.gateFilter());
    gateFilterEdit->setObjectName(QStringLiteral("gateFilterEdit"));
    gateFilterEdit->setMaximumWidth(200);
    // Only Enter keeps a typed filter; leaving the field any other way stores nothing.
    connect(gateFilterEdit, &QLineEdit::returnPressed, this, &GateAssignmentWindow::keepGateFilter);
    auto* filterLabel = new QLabel(QStringLiteral("(S) 仅显示检票口:"));
    filterLabel->setBuddy(gateFilterEdit);

    refreshButton = new QPushButton(QStringLiteral("刷新车次数据(R)"));
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    refreshButton->setAutoDefault(false);
    connect(refreshButton, &QPushButton::clicked, this, &GateAssignmentWindow::refreshTrips);

    auto* top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(gateFilterEdit);
    top->addStretch();
    top->addWidget(refreshButton);

    tripGrid = new QTableWidget(0, static_cast<int>(std::size(kColumns)));
    tripGrid->setObjectName(QStringLiteral("tripGrid"));
    QStringList titles;
    for (const GridColumn& column : kColumns)
        titles.append(QString::fromUtf16(column.title));
    tripGrid->setHorizontalHeaderLabels(titles);
    for (int column = 0; column < tripGrid->columnCount(); ++column)
        tripGrid->setColumnWidth(column, kColumns[column].width);
    tripGrid->setColumnHidden(kOrganisationColumn, true);
    tripGrid->horizontalHeader()->setStretchLastSection(false);
    tripGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    tripGrid->verticalHeader()->hide();
    tripGrid->verticalHeader()->setDefaultSectionSize(tripGrid->fontMetrics().height() + 8);
    tripGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tripGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    tripGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter lets the grid turn Enter into a toggle and "+" or "-" into row moves.
    tripGrid->installEventFilter(this);
    // A double click toggles the clicked row; the column is ignored.
    connect(tripGrid, &QTableWidget::cellDoubleClicked, this, [this](int row) { toggleTrip(row); });

    hintPanel = new QLabel(kHint);
    hintPanel->setWordWrap(true);
    hintPanel->setFrameShape(QFrame::StyledPanel);
    hintPanel->setMargin(6);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tripGrid, 1);
    layout->addWidget(hintPanel);

    connect(new QShortcut(QKeySequence(Qt::Key_R), this), &QShortcut::activated, this,
            &GateAssignmentWindow::refreshTrips);
    connect(new QShortcut(QKeySequence(Qt::Key_S), this), &QShortcut::activated, this,
            &GateAssignmentWindow::focusGateFilter);
    resize(600, 580);
}

// Opens the bus register if it is not yet active, because the bus dialog reads it, then loads the
// trips. A ServerError at either step returns false, so the caller does not run exec().
bool GateAssignmentWindow::openWindow() {
    try {
        ClientDataSet& buses = desk_.datasets().buses;
        if (!buses.isActive())
            buses.open(desk_.server());
        assignment_.load();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
        return false;
    }
    // An empty trip matches no row, so the cursor starts where initialRow() says.
    showTrips(QString());
    tripGrid->setFocus();
    return true;
}

bool GateAssignmentWindow::reloadTrips() {
    // The code is taken before reloading so the cursor can follow the trip even if rows move.
    const QString trip = currentTrip();
    try {
        assignment_.load();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
        return false;
    }
    showTrips(trip);
    return true;
}

// The code is read before toggle(), because toggle() reads rows_ again. The grid is redrawn even
// after an error, so it always shows what rows_ now holds.
void GateAssignmentWindow::toggleTrip(int row) {
    if (row < 0 || row >= assignment_.rows().size())
        return;
    const QString trip = assignment_.rows().at(row).code;
    try {
        assignment_.toggle(row, [this](const CheckingBus& proposed) { return askBus(proposed); });
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
    }
    showTrips(trip);
}

CheckingBus GateAssignmentWindow::askBus(const CheckingBus& proposed) {
    // The dialog is given the buses dataset and the negation of settlementNeedsInspection as its
    // flag.
    CheckingBusDialog dialog(desk_.datasets().buses, !desk_.systemParameters().settlementNeedsInspection,
                             this);
    return dialog.ask(proposed);
}

// On an error the grid and the message are left alone. On success the message about trips gained
// is shown after the redraw.
void GateAssignmentWindow::refreshTrips() {
    const QString trip = currentTrip();
    QString message;
    try {
        message = assignment_.refresh();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
        return;
    }
    showTrips(trip);
    desk_.prompter().information(message);
}

// Stores the filter before reloading, because load() reads the stored filter.
void GateAssignmentWindow::keepGateFilter() {
    assignment_.setGateFilter(gateFilterEdit->text());
    reloadTrips();
    tripGrid->setFocus();
}

void GateAssignmentWindow::focusGateFilter() {
    gateFilterEdit->setFocus();
    gateFilterEdit->selectAll();
}

// Steps past either end of the list are ignored rather than wrapped.
void GateAssignmentWindow::moveBy(int rows) {
    const int row = tripGrid->currentRow() + rows;
    if (row >= 0 && row < tripGrid->rowCount())
        tripGrid->setCurrentCell(row, 0);
}

// Reads the code from column 0 of the current row; with no current row (-1) it returns an empty
// string.
QString GateAssignmentWindow::currentTrip() const {
    const int row = tripGrid->currentRow();
    return row < 0 ? QString() : tripGrid->item(row, 0)->text();
}

// Trips being checked have their 检票 cell bold and coloured.
void GateAssignmentWindow::showTrips(const QString& currentTrip) {
    // setRowCount trims or extends the grid first, and then every cell gets a new item on each
    // call.
    const QList<DepartureRow>& rows = assignment_.rows();
    tripGrid->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = cellsOf(rows.at(row));
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (column == kSeatsColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (column == kCheckingColumn) {
                item->setTextAlignment(Qt::AlignCenter);
                if (rows.at(row).inChecking()) {
                    QFont bold = item->font();
                    bold.setBold(true);
                    item->setFont(bold);
                    item->setForeground(QColor(0xb0, 0x00, 0x00));
                    item->setBackground(QColor(0xff, 0xf0, 0xb0));
                }
            }
            tripGrid->setItem(row, column, item);
        }
    }
    // A trip that is no longer listed falls back to initialRow(); a result of -1 leaves no current
    // cell.
    const int found = assignment_.rowOf(currentTrip);
    const int row = found >= 0 ? found : assignment_.initialRow();
    if (row >= 0)
        tripGrid->setCurrentCell(row, 0);
}

// Acts only on key presses in the grid. Enter toggles the current row, and toggleTrip ignores -1.
// Every other key goes on to QDialog, so Esc still closes the window.
bool GateAssignmentWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != tripGrid || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (isEnter(key)) {
        toggleTrip(tripGrid->currentRow());
        return true;
    }
    if (key.text() == u"+" || key.text() == u"-") {
        moveBy(key.text() == u"+" ? 1 : -1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
