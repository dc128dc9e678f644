/*
 * The check gate dialog. Each typed or scanned entry goes to check_, which checks it against the
 * trips in checking at this workstation's gates. The window then shows the ticket's details,
 * speaks the result and blinks its seat on the panel of the viewed trip. A five-second timer
 * reloads the trip list and the panel; each check and each modal action stops the timer and starts
 * it again afterwards. Trips go into and out of checking through assignment_: by a swiped trip
 * card, by the list's menu, or through the F2 assignment window. The manual password decides
 * whether whole-trip checks are allowed.
 */
#include "gate/gate_window.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "gate/checking_trip_grid.h"
#include "gate/gate_assignment_window.h"
#include "gate/gate_filter.h"
#include "gate/manual_check_dialog.h"
#include "gate/running_trip_chooser.h"
#include "gate/special_check_dialog.h"
#include "printing/form_printer.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "shell/card_reporting.h"
#include "shell/desk_context.h"
#include "shell/desk_printing.h"
#include "shell/menu_map.h"
#include "shell/prompter.h"
#include "shell/row_step_keys.h"
#include "shell/session.h"
#include "shell/system_parameters.h"

namespace {

const QString kNoTripArranged = QStringLiteral("没有安排检票车次！请按F2安排要检票的车次。");
const QString kNumberHint = QStringLiteral(
    "用条码枪快速检票；手工检票,只需输入票号的后6位或后2位即可；如输入4位为车次编号，表示整班快速全检。");
const QString kViewedTripHint =
    QStringLiteral("此项为空时，按Enter键可查阅今天所有车次，按“+”自动返回检票处。");
const QString kArrangedTripsHint = QStringLiteral("按Enter键可调入今天所有车次，你可安排检票车次。");
const QString kTripListHint = QStringLiteral("可双击对应车次或按Enter键，可设补票或特检。");
// Timer periods in milliseconds. 20 toggles at 300 ms blink a seat for about six seconds.
constexpr int kRefreshMillis = 5000;
constexpr int kBlinkMillis = 300;
constexpr int kBlinkToggles = 20;
// The seat panel is laid out ten seats to a row.
constexpr int kSeatColumns = 10;

// Display-only fields that keyboard focus skips.
QLineEdit* readOnlyField() {
    auto* field = new QLineEdit;
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

// Sold and Free share the default blue.
QString seatStyle(PanelSeat::State state) {
    switch (state) {
        case PanelSeat::State::Checked:
            return QStringLiteral("color: red");
        case PanelSeat::State::Moved:
            return QStringLiteral("color: green");
        case PanelSeat::State::Held:
            return QStringLiteral("color: black; background: yellow");
        case PanelSeat::State::Sold:
        case PanelSeat::State::Free:
            break;
    }
    return QStringLiteral("color: blue");
}

}  // namespace

// check_ gets the user's code and name and the lock mode. Once the dialog finishes, the refresh
// stops and the gate card handler is cleared, so cards swiped later no longer reach this window.
GateWindow::GateWindow(DeskContext& desk, const Clock& clock, QWidget* parent)
    : QDialog(parent),
      desk_(desk),
      clock_(clock),
      server_(desk.session()),
      check_(server_, clock, desk.session().user.code, desk.systemParameters().lockMode,
             desk.session().user.name),
      assignment_(server_, clock, desk.settings()) {
    setObjectName(QStringLiteral("gateWindow"));
    setWindowTitle(QStringLiteral("检票系统     条码或手工检票"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    buildWindow();
    refreshTimer.setInterval(kRefreshMillis);
    connect(&refreshTimer, &QTimer::timeout, this, &GateWindow::refresh);
    blinkTimer_.setInterval(kBlinkMillis);
    connect(&blinkTimer_, &QTimer::timeout, this, &GateWindow::blinkSeat);
    connect(this, &QDialog::finished, this, [this] {
        refreshTimer.stop();
        desk_.cardReporting().setGateHandler({});
    });
}

void GateWindow::buildWindow() {
    tripGrid = NewCheckingTripGrid(QStringLiteral("tripGrid"), kTripListHint);
    tripGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    tripGrid->installEventFilter(this);
    connect(tripGrid, &QTableWidget::cellDoubleClicked, this, &GateWindow::openSpecialCheck);
    connect(tripGrid, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { tripMenu->popup(tripGrid->viewport()->mapToGlobal(at)); });
    buildTripMenu();

    arrangedTripsEdit = readOnlyField();
    arrangedTripsEdit->setObjectName(QStringLiteral("arrangedTripsEdit"));
    arrangedTripsEdit->setToolTip(kArrangedTripsHint);
    viewedTripEdit = new QLineEdit;
    viewedTripEdit->setObjectName(QStringLiteral("viewedTripEdit"));
    viewedTripEdit->setMaxLength(4);
    viewedTripEdit->setToolTip(kViewedTripHint);
    viewedTripEdit->installEventFilter(this);
    connect(viewedTripEdit, &QLineEdit::returnPressed, this, &GateWindow::viewTrip);

    auto* tripSide = new QVBoxLayout;
    tripSide->addWidget(new QLabel(QStringLiteral("F8.检票班次")));
    tripSide->addWidget(tripGrid, 1);
    tripSide->addWidget(new QLabel(QStringLiteral("F2.安排检票班次 (同时输出到LED显示屏、支持刷卡)")));
    tripSide->addWidget(arrangedTripsEdit);
    auto* viewedRow = new QHBoxLayout;
    viewedRow->addWidget(new QLabel(QStringLiteral("F3.查看班次")));
    viewedRow->addWidget(viewedTripEdit);
    tripSide->addLayout(viewedRow);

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
    // Hidden until showResult() fills it, and hidden again by clearTicket().
    resultLine = new QLabel(QStringLiteral("此票已检!"));
    resultLine->setFont(large);
    resultLine->hide();
    messageLine = new QLabel;
    messageLine->setWordWrap(true);
    elapsedLine = new QLabel(QStringLiteral("用时:00"));
    manualPasswordButton = new QPushButton(QStringLiteral("输手工密码 F4"));
    manualPasswordButton->setFocusPolicy(Qt::NoFocus);
    connect(manualPasswordButton, &QPushButton::clicked, this, &GateWindow::askManualPassword);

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
    result->addWidget(elapsedLine);
    result->addStretch();
    result->addWidget(manualPasswordButton);

    auto* top = new QHBoxLayout;
    top->addLayout(tripSide, 3);
    top->addLayout(result, 2);
    statusLine = new QLabel(kNumberHint);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setFrameShape(QFrame::Panel);
    statusLine->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buildSeatPanel());
    layout->addWidget(statusLine);
    resize(1080, 760);
}

QWidget* GateWindow::buildSeatPanel() {
    seatPanel = new QGroupBox(QStringLiteral("班次售座情况表[]"));
    seatPanel->setObjectName(QStringLiteral("seatPanel"));
    seatPanelHead = new QLabel;
    auto* seats = new QGridLayout;
    seats->setHorizontalSpacing(4);
    seats->setVerticalSpacing(2);
    // Seat n sits at row (n-1)/10, column (n-1)%10, so seat 23 is at row 2, column 2. Labels start
    // disabled until a panel shows them in a state other than Free.
    for (int seat = 1; seat <= SeatPanelView::kSeats; ++seat) {
        auto* label = new QLabel(FreeSeatLabel(seat));
        label->setStyleSheet(seatStyle(PanelSeat::State::Free));
        label->setEnabled(false);
        seats->addWidget(label, (seat - 1) / kSeatColumns, (seat - 1) % kSeatColumns);
        seatLabels[seat - 1] = label;
    }
    auto* layout = new QVBoxLayout(seatPanel);
    layout->addWidget(seatPanelHead);
    layout->addLayout(seats);
    return seatPanel;
}

void GateWindow::buildTripMenu() {
    tripMenu = new QMenu(this);
    tripMenu->addAction(QStringLiteral("&1.查看班次"), this, &GateWindow::viewRowTrip);
    tripMenu->addAction(QStringLiteral("&2.整班全检"), this, &GateWindow::checkRowTrip);
    tripMenu->addAction(QStringLiteral("&3.特殊检票"), this, &GateWindow::openSpecialCheck);
    tripMenu->addAction(QStringLiteral("&4.取消检票"), this, &GateWindow::switchRowChecking);
    tripMenu->addAction(QStringLiteral("5.打印座位表"), this, &GateWindow::printSeatPanel);
    // Every entry is disabled on an empty list. The second entry, the whole-trip check, also needs
    // manual permission, and finding it depends on the order of the addAction calls above.
    connect(tripMenu, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> entries = tripMenu->actions();
        for (QAction* entry : entries)
            entry->setEnabled(tripGrid->rowCount() > 0);
        entries.at(1)->setEnabled(tripGrid->rowCount() > 0 && manualPermission_);
    });
}

bool GateWindow::openWindow() {
    // Writes the stored filter back, which puts "0" into LedLX when nothing was stored. The timer
    // and card reporting start only after the first load succeeds.
    StoreGateFilter(desk_.settings(), StoredGateFilter(desk_.settings()));
    try {
        reloadTrips();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
        return false;
    }
    showTrips();
    numberEdit->setFocus();
    refreshTimer.start();
    startCardReporting();
    return true;
}

void GateWindow::startCardReporting() {
    CardReporting& cards = desk_.cardReporting();
    // The gate handler is replaced, not added. The loaded connection uses this window as its
    // context, so it ends when the window is destroyed.
    cards.setGateHandler([this](const QString& card) { takeCard(card); });
    connect(&cards, &CardReporting::loaded, this,
            [this] { statusLine->setText(CardReporting::kLoadedText); });
    cards.start();
}

// A swipe toggles checking by card number and then reloads the list. The number field and the seat
// panel are not touched.
void GateWindow::takeCard(const QString& card) {
    try {
        showSwitch(assignment_.toggleTripChecking(card, true));
        reloadTrips();
        showTrips();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
    }
}

void GateWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F1:
            numberEdit->setFocus();
            return;
        case Qt::Key_F2:
            arrangeTrips();
            return;
        case Qt::Key_F3:
            // F3 outside the field moves focus there; F3 inside it opens the trip chooser.
            if (viewedTripEdit->hasFocus())
                chooseTrip();
            else
                viewedTripEdit->setFocus();
            return;
        case Qt::Key_F4:
            askManualPassword();
            return;
        case Qt::Key_F5:
            settleTrip();
            return;
        case Qt::Key_F8:
            tripGrid->setFocus();
            return;
        case Qt::Key_F9:
            tripMenu->popup(tripGrid->mapToGlobal(QPoint(0, 0)));
            return;
        case Qt::Key_F11:
            desk_.lockScreen();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// In the viewed-trip edit "+" returns to the number entry and "-" deletes back; in the trip list
// Enter opens the special check and "+" and "-" move.
bool GateWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Keys that editKey does not take go on to the edit as usual.
    if (watched == viewedTripEdit)
        return editKey(viewedTripEdit, key) || QDialog::eventFilter(watched, event);
    if (watched == tripGrid) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openSpecialCheck();
            return true;
        }
        return stepRowByKey(*tripGrid, key) || QDialog::eventFilter(watched, event);
    }
    return QDialog::eventFilter(watched, event);
}

// Consumes "+" and "-" so neither is ever typed into the edit.
bool GateWindow::editKey(QLineEdit* edit, int key) {
    if (key == Qt::Key_Plus) {
        numberEdit->setFocus();
        return true;
    }
    if (key == Qt::Key_Minus) {
        edit->backspace();
        return true;
    }
    return false;
}

// Letters go upper case as typed; a new entry empties what the last check showed.
void GateWindow::entryEdited(const QString& text) {
    const QString upper = text.toUpper();
    // Rewrites the text only when its case changed, keeping the cursor position. setText does not
    // emit textEdited, so this does not call itself again.
    if (upper != text) {
        const int cursor = numberEdit->cursorPosition();
        numberEdit->setText(upper);
        numberEdit->setCursorPosition(cursor);
    }
    // Clears when the entry reaches two characters, whether by typing a second character or by
    // deleting back to two.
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

// The five-second refresh waits while an entry is being checked.
void GateWindow::checkEntry() {
    const QString entry = numberEdit->text().trimmed();
    // Emptied before the check, so the next scan starts with an empty field even if the check
    // throws.
    numberEdit->clear();
    if (entry.isEmpty())
        return;
    // With no trip in checking there is nothing to check against. The timer has not been stopped
    // yet, so it keeps running.
    if (check_.trips().isEmpty()) {
        desk_.prompter().information(kNoTripArranged);
        return;
    }
    refreshTimer.stop();
    QElapsedTimer took;
    took.start();
    try {
        // The viewed trip is passed along with the entry. NoTripChosen only shows its message and
        // leaves the fields as they were.
        const CheckResult result = check_.type(entry, manualPermission_, viewedTripEdit->text());
        if (result.outcome == CheckResult::Outcome::NoTripChosen) {
            desk_.prompter().information(result.message);
        } else {
            // A result that names a trip makes it the viewed trip, so the seat panel redrawn below
            // is that ticket's trip.
            if (!result.trip.isEmpty())
                viewedTripEdit->setText(result.trip);
            showResult(result);
            desk_.cardReporting().speak(result.spokenWords());
            reloadTrips();
            showTrips();
            refreshSeatPanel();
            // Blinks only for a passed ticket with a positive seat number; an empty seat text
            // gives toInt() 0 and no blink.
            if (result.passed() && result.seat.toInt() > 0) {
                blinkingSeat_ = result.seat.toInt();
                blinksLeft_ = kBlinkToggles;
                blinkTimer_.start();
            }
            // Shows elapsed seconds to three significant digits; for example, 1234 ms shows as
            // 1.23秒.
            elapsedLine->setText(QStringLiteral("用时:") + QString::number(took.elapsed() / 1000.0, 'g', 3) +
                                 QStringLiteral("秒"));
        }
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
    }
    refreshTimer.start();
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
    // Red when the ticket failed, magenta when it passed but was moved, navy otherwise.
    const QString colour = !result.passed() ? QStringLiteral("red")
                           : result.moved   ? QStringLiteral("magenta")
                                            : QStringLiteral("navy");
    resultLine->setStyleSheet(QStringLiteral("color: ") + colour);
    resultLine->show();
    QString message = result.message;
    // For a ticket already checked, a line with the earlier check's time and checker is put before
    // the message.
    if (result.outcome == CheckResult::Outcome::AlreadyChecked)
        message = QStringLiteral("%1 检票员:%2\n").arg(result.checkedAt, result.checkedBy) + message;
    messageLine->setText(message);
}

void GateWindow::refresh() {
    // Also called after the F2 and F5 windows close, to pick up what they changed.
    try {
        reloadTrips();
        showTrips();
        refreshSeatPanel();
    } catch (const ServerError&) {
        // A lost server shows at the next check; the refresh tries again in five seconds.
    }
}

void GateWindow::reloadTrips() {
    // The filter is read from settings on every reload, so a filter kept in the assignment window
    // applies from the next refresh.
    check_.loadTrips(GateCondition(StoredGateFilter(desk_.settings())));
    QStringList codes;
    for (const GateTrip& trip : check_.trips())
        codes.append(trip.code);
    arrangedTripsEdit->setText(codes.join(u','));
}

// A row is marked when its bus is done, and green when its passengers board another trip.
void GateWindow::showTrips() {
    ShowCheckingTrips(*tripGrid, check_.trips(), [this](QTableWidgetItem& cell, const GateTrip& trip) {
        if (trip.done())
            cell.setBackground(palette().highlight());
        if (!trip.target.isEmpty())
            cell.setForeground(Qt::darkGreen);
    });
}

void GateWindow::refreshSeatPanel() {
    // Without a viewed trip it returns at once and the last panel stays shown. Otherwise it also
    // writes the trip into the ticket's trip field.
    const QString trip = viewedTripEdit->text().trimmed();
    if (trip.isEmpty())
        return;
    const SeatPanelView view = readSeatPanel(
        server_, clock_.now().date().toString(QStringLiteral("yyyy-MM-dd")), trip, check_.arranged(trip));
    for (int seat = 0; seat < SeatPanelView::kSeats; ++seat) {
        QLabel* label = seatLabels.at(seat);
        const PanelSeat& shown = view.labels.at(seat);
        label->setText(shown.text);
        label->setStyleSheet(seatStyle(shown.state));
        label->setEnabled(shown.state != PanelSeat::State::Free);
    }
    seatPanelHead->setText(view.head());
    seatPanel->setTitle(view.title());
    tripEdit->setText(trip);
}

void GateWindow::blinkSeat() {
    // The post-decrement allows 20 toggles before the stop. Odd counts left show the yellow
    // background, so the first toggle lights it. When done, or when the seat is out of range, the
    // panel is redrawn with its real colours.
    if (blinksLeft_-- <= 0 || blinkingSeat_ < 1 || blinkingSeat_ > SeatPanelView::kSeats) {
        blinkTimer_.stop();
        refreshSeatPanel();
        return;
    }
    QLabel* label = seatLabels.at(blinkingSeat_ - 1);
    label->setStyleSheet(blinksLeft_ % 2 ? QStringLiteral("background: yellow; color: red")
                                         : QStringLiteral("color: red"));
}

void GateWindow::viewTrip() {
    // An empty field opens the chooser instead; otherwise the panel is redrawn and focus goes back
    // to the number field.
    if (viewedTripEdit->text().trimmed().isEmpty()) {
        chooseTrip();
        return;
    }
    try {
        refreshSeatPanel();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
    }
    numberEdit->setFocus();
}

void GateWindow::chooseTrip() {
    // Whatever chosenTrip() returns replaces the field, and the chooser is given the current hour
    // as HH.
    viewedTripEdit->clear();
    try {
        RunningTripChooser chooser(server_.open(provider::Query, runningTripsStatement()),
                                   clock_.now().time().toString(QStringLiteral("HH")), this);
        chooser.exec();
        viewedTripEdit->setText(chooser.chosenTrip());
        refreshSeatPanel();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
    }
    numberEdit->setFocus();
}

const GateTrip* GateWindow::rowTrip() const {
    // The grid row maps straight to check_.trips(), so the grid must be drawn from that list in
    // the same order.
    const int row = tripGrid->currentRow();
    if (row < 0 || row >= check_.trips().size())
        return nullptr;
    return &check_.trips().at(row);
}

void GateWindow::viewRowTrip() {
    if (const GateTrip* trip = rowTrip()) {
        viewedTripEdit->setText(trip->code);
        viewTrip();
    }
}

void GateWindow::checkRowTrip() {
    // Checks a whole trip by putting its code through the normal entry path, and only with manual
    // permission.
    const GateTrip* trip = rowTrip();
    if (!trip || !manualPermission_)
        return;
    numberEdit->setText(trip->code);
    checkEntry();
}

void GateWindow::openSpecialCheck() {
    // The edit right is tested before a row is needed. The timer is stopped while the dialog is
    // open, and a refusal from setTarget is shown as information.
    if (!desk_.session().module.rights.canEdit) {
        desk_.prompter().information(QStringLiteral("很抱歉，您无补票及特检权限！"));
        return;
    }
    const GateTrip* trip = rowTrip();
    if (!trip)
        return;
    const QString code = trip->code;
    refreshTimer.stop();
    SpecialCheckDialog dialog(QStringLiteral("安排 %1次  %2  %3").arg(code, trip->departure, trip->route),
                              trip->target, this);
    dialog.move(mapToGlobal(QPoint(400, 50)));
    dialog.exec();
    if (dialog.changesTarget()) {
        try {
            const QString refused = check_.setTarget(code, dialog.target());
            if (!refused.isEmpty())
                desk_.prompter().information(refused);
            showTrips();
        } catch (const ServerError& error) {
            desk_.prompter().serverError(error);
        }
    }
    refreshTimer.start();
    numberEdit->setFocus();
}

void GateWindow::switchRowChecking() {
    // Toggles by trip code. Whether the trip comes out or goes in is decided by the departure
    // table's 检票, not by the list.
    const GateTrip* trip = rowTrip();
    if (!trip)
        return;
    try {
        showSwitch(assignment_.toggleTripChecking(trip->code, false));
        reloadTrips();
        showTrips();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
    }
}

void GateWindow::showSwitch(const TripCheckingSwitch& done) {
    // An empty notice or voice leaves that part out.
    if (!done.notice.isEmpty())
        desk_.notify(done.noticeKind, done.notice);
    if (!done.voice.isEmpty())
        desk_.cardReporting().speak(done.voice);
}

void GateWindow::arrangeTrips() {
    // A fresh assignment window is built on each F2, and the refresh after it closes shows what it
    // changed.
    refreshTimer.stop();
    GateAssignmentWindow window(desk_, clock_, this);
    if (window.openWindow())
        window.exec();
    refresh();
    refreshTimer.start();
    numberEdit->setFocus();
}

void GateWindow::printSeatPanel() {
    // Views the selected trip first so the printed panel is that trip's; this view happens even
    // when printing is then refused.
    viewRowTrip();
    if (!desk_.session().module.rights.canPrint) {
        desk_.prompter().information(QStringLiteral("对不起，您无“打印”操作权限!!"));
        return;
    }
    FormPrinter& printer = desk_.printing().formPrinter();
    printer.useSharedPrinterSettings();
    printer.setMargins(QMargins(50, 20, 1, 1));
    desk_.printing().printForm(seatPanel, desk_.prompter());
}

void GateWindow::settleTrip() {
    // The settlement sheet runs as a menu entry with the timer stopped, followed by a refresh.
    if (check_.trips().isEmpty()) {
        desk_.prompter().information(QStringLiteral("需要安排有检票车次时，才可以出单！"));
        return;
    }
    refreshTimer.stop();
    desk_.runMenuEntry(menu::TicketMenu, menu::TripSheet);
    refresh();
    refreshTimer.start();
    numberEdit->setFocus();
}

void GateWindow::askManualPassword() {
    // Permission is recomputed from whatever password the dialog returns, and a server error takes
    // it away.
    ManualCheckDialog dialog(manualPassword_, this);
    dialog.exec();
    manualPassword_ = dialog.password();
    try {
        manualPermission_ = server_.checkManualPassword(manualPassword_);
    } catch (const ServerError& error) {
        manualPermission_ = false;
        desk_.prompter().serverError(error);
    }
    numberEdit->setFocus();
}
