/*
 * Drives the sale desk's counter window: each handler reads the controls, calls SaleDesk and
 * paints the answer onto the seat map, fare fields, result panel and hint strip. openDesk must run
 * before anything else; it fills the destinations, starts the clock and subscribes to other desks'
 * reports, and done and the destructor cancel that subscription. The seller moves from date to
 * destination to trip to counts, and entering each control resets what lies after it, so selling
 * and holding stay off until enterFullCount finds a sellable trip. Server failures go through
 * reportServerError, which also moves to the next server when the connection itself was lost.
 */
#include "sale/sale_desk_window.h"

#include "sale/refund_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "common/format_stamp.h"
#include "sale/hold_dialog.h"
#include "sale/number_confirm_dialog.h"
#include "sale/seat_map_panel.h"
#include "sale/seat_menu.h"
#include "sale/seat_number_dialog.h"
#include "sale/ticket_printing.h"
#include "server_access/dataset_model.h"
#include "shell/desk_context.h"
#include "shell/desk_printing.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/station_datasets.h"
#include "shell/system_parameters.h"

namespace {

// How long the result panel of a sale stays up before resultTimer_ hides it, in milliseconds.
constexpr int kResultShownMillis = 6000;
// The tickets print just after the sale has been shown, so the desk answers first.
constexpr int kPrintDelay = 10;
// Neither count spin may go above the seat map's size, whatever seat count the trip reports.
constexpr int kMostTickets = SeatMap::kSeats;

const QString kNoRefundRight = QStringLiteral("对不起，你无退票权限！");
const QString kNoSaleRight = QStringLiteral("对不起，你无售票权限，或没有进行售票登记！");
const QString kToday = QStringLiteral("(当天)");
const QString kInsuranceOn = QStringLiteral("√");
const QString kInsuranceOff = QStringLiteral("×");

const QString kDateHint = QStringLiteral("请指定所售票的乘车日期，按“+ 或 -”可设为其他日期。快捷键“*”。");
const QString kStopHint =
    QStringLiteral("请输入站点代号，按“+ 或 -”可选择其他站点。空格键可打开选择窗口。快捷键“·”。");
const QString kTripHint = QStringLiteral("请输入车次代号，按“+ 或 -”可选择其他车次。空格键可打开选择窗口。");
const QString kFullCountHint = QStringLiteral("输入乘客要购买的全票数，如果指定座位售票，本值最大为1。");
const QString kHalfCountHint = QStringLiteral("输入乘客要购买的半票数，如果指定座位售票，本值最大为1。");
const QString kReceivedHint =
    QStringLiteral("收到的购票款不能小于“总计票款”，按“确定”后，显示找回余额数。“-”键往前删。");
}  // namespace

// desk_, seatActions_ and reprints_ all get server_, the SessionServer member, so the members must
// stay declared in this order: server_ before desk_, desk_ before the two helpers that take a
// reference to it.
SaleDeskWindow::SaleDeskWindow(DeskContext& desk, const QString& shiftNumber, const Clock& clock,
                               QWidget* parent)
    : QDialog(parent),
      context_(desk),
      server_(desk.session()),
      desk_(server_, desk.session(), desk.systemParameters(), clock, desk.prompter(), desk.programFolder(),
            shiftNumber),
      seatActions_(server_, desk.session(), desk_, desk.prompter()),
      reprints_(server_, desk.session(), desk_, desk.systemParameters(), clock, desk.prompter()) {
    setObjectName(QStringLiteral("saleDeskWindow"));
    setWindowTitle(SaleDeskCaption(shiftNumber));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    buildWindow();
    watchControls();
    seatNumberDialog_ = new SeatNumberDialog(this);
    holdDialog_ = new HoldDialog(this);
    numberDialog_ = new NumberConfirmDialog(this);
    // The clock label ticks once a second, but only after openDesk starts the timer.
    clockTimer_.setInterval(1000);
    connect(&clockTimer_, &QTimer::timeout, this,
            [this] { clockLabel->setText(QTime::currentTime().toString(QStringLiteral("hh:mm.ss"))); });
    // Single-shot, so each sale restarts the six-second countdown and the panel disappears once
    // after the last sale.
    resultTimer_.setSingleShot(true);
    resultTimer_.setInterval(kResultShownMillis);
    connect(&resultTimer_, &QTimer::timeout, resultPanel, &QWidget::hide);
    resize(1180, 780);
}

SaleDeskWindow::~SaleDeskWindow() {
    // The report listener captures this; clearing it keeps a late report from calling into a
    // destroyed window.
    context_.listenToDeskReports({});
}

// On any ServerError from opening the desk or filling the destinations nothing else is set up and
// the caller gets false.
bool SaleDeskWindow::openDesk() {
    DeskOpening opening;
    try {
        opening = desk_.open();
        fillStops();
    } catch (const ServerError& error) {
        reportServerError(error);
        return false;
    }
    setWindowTitle(opening.caption);
    // Without an insurance fee the switch shows "×" and is disabled, so request never asks for
    // insurance.
    insuranceSwitch->setText(opening.insuranceAvailable ? kInsuranceOn : kInsuranceOff);
    insuranceSwitch->setEnabled(opening.insuranceAvailable);
    fareFloatEdit->setText(opening.fareFloatText);
    // The sale mode radio follows the host the session is connected to, checked once at opening.
    const SaleMode mode = SaleModeForHost(context_.session().connection.host);
    (mode == SaleMode::Remote ? remoteModeButton : localModeButton)->setChecked(true);
    runningTotalEdit->setText(TwoDecimals(desk_.runningTotal()));
    // No trip is set up yet, so selling and holding stay off until enterFullCount allows them.
    setSaleButtons(false);
    for (QLineEdit* fare : {fullFareEdit, halfFareEdit, subtotalEdit})
        fare->clear();
    {
        // The blocker keeps the edit from emitting dateChanged while the desk's own travel date is
        // written into it.
        const QSignalBlocker quiet(travelDateEdit);
        travelDateEdit->setDate(desk_.travelDate().date);
    }
    showTravelDate(desk_.travelDate());
    seatMap->paint(desk_.seatMap());
    // The newest tickets are at the bottom; the grid can scroll there once it is laid out.
    QTimer::singleShot(0, ticketGrid, &QTableView::scrollToBottom);
    clockLabel->setText(QTime::currentTime().toString(QStringLiteral("hh:mm.ss")));
    clockTimer_.start();
    // Every report from another desk repaints the seat map through otherDeskSold; the text of the
    // report is ignored.
    context_.listenToDeskReports([this](const QString&) { otherDeskSold(); });
    travelDateEdit->setFocus();
    hintStrip->setText(kDateHint);
    return true;
}

// Stops both timers and the report listener before closing the desk, so no tick or report reaches
// a desk whose pending tickets have already been written away.
void SaleDeskWindow::done(int result) {
    clockTimer_.stop();
    resultTimer_.stop();
    context_.listenToDeskReports({});
    desk_.close();
    QDialog::done(result);
}

void SaleDeskWindow::fillStops() {
    // The destinations come from the shared fares data set, opened on first use; its current
    // record is the chosen destination.
    ClientDataSet& stops = context_.datasets().fares;
    if (!stops.isActive())
        stops.open(context_.server());
    // While the combo is cleared and refilled it emits no index-change signal, so the data set's
    // current record is not moved by the refill.
    const QSignalBlocker quiet(stopChoice);
    stopChoice->clear();
    for (int row = 0; row < stops.recordCount(); ++row) {
        const RecordView stop = stops.rowAt(row);
        stopChoice->addItem(stop.text(QStringLiteral("站点编号")) + QStringLiteral("  ") +
                            stop.text(QStringLiteral("站点名称")));
    }
    // Combo rows follow the data set's records, which count from 1: record 3 is row 2; an empty
    // set leaves nothing chosen.
    stopChoice->setCurrentIndex(stops.isEmpty() ? -1 : stops.recNo() - 1);
}

void SaleDeskWindow::stopChosen(int index) {
    // A negative index (nothing chosen) leaves the data set's current record as it was.
    if (index >= 0)
        context_.datasets().fares.setRecNo(index + 1);
    // A new destination invalidates the trip code and the sale buttons until a trip is set up
    // again.
    tripCodeEdit->clear();
    setSaleButtons(false);
}

void SaleDeskWindow::enterDate() {
    tripCodeEdit->clear();
    setSaleButtons(false);
    hintStrip->setText(kDateHint);
}

void SaleDeskWindow::travelDateChosen(QDate date) {
    // The desk may move the date it is given, so the edit is corrected, again without a signal,
    // only when the returned date differs.
    const TravelDate travel = desk_.chooseTravelDate(date);
    if (travel.date != date) {
        const QSignalBlocker quiet(travelDateEdit);
        travelDateEdit->setDate(travel.date);
    }
    showTravelDate(travel);
}

void SaleDeskWindow::showTravelDate(const TravelDate& travel) {
    saleKindLabel->setText(travel.saleKind);
    calendarLabel->setText(travel.calendarLabel);
}

// A lost server is left for the next one at once: the seller's next try goes there.
void SaleDeskWindow::reportServerError(const ServerError& error) {
    context_.prompter().serverError(error);
    // Only a lost connection moves to the next server; any other failure is just shown.
    if (!error.isConnectionFailure())
        return;
    try {
        context_.switchServer();
    } catch (const ServerError&) {
        // Nobody answered on the next registration either; the message poll keeps trying.
    }
}

void SaleDeskWindow::enterStop() {
    ClientDataSet& stops = context_.datasets().fares;
    try {
        // Only an unopened destination set is filled here; a failure is reported but the stop is
        // still entered.
        if (!stops.isActive())
            fillStops();
    } catch (const ServerError& error) {
        reportServerError(error);
    }
    tripCodeEdit->clear();
    // Passes the edit's date through the desk again, so the sale kind and calendar labels match
    // the date on entering the destination.
    travelDateChosen(travelDateEdit->date());
    hintStrip->setText(kStopHint);
    resultPanel->hide();
    setSaleButtons(false);
}

void SaleDeskWindow::enterTrip() {
    // Entering the trip starts a new sale: counts reset to one full ticket, the result hidden, and
    // the subtotal priced at the previous trip's fares or 0 when none is set up.
    holdButton->setEnabled(false);
    resultPanel->hide();
    receivedEdit->setEnabled(true);
    {
        const QSignalBlocker quietFull(fullCountSpin);
        const QSignalBlocker quietHalf(halfCountSpin);
        fullCountSpin->setValue(1);
        halfCountSpin->setValue(0);
    }
    subtotalEdit->setText(TwoDecimals(desk_.subtotal({1, 0})));
    hintStrip->setText(kTripHint);
    ClientDataSet& stops = context_.datasets().fares;
    // With no destinations there is nothing to list; focus goes on to the continue button.
    if (stops.isEmpty()) {
        continueButton->setFocus();
        return;
    }
    TripListing listing;
    try {
        // The listing is of the destination under the fares set's current record and the trip
        // filter radios as they stand.
        listing = desk_.listTrips(stops.text(QStringLiteral("站点编号")),
                                  stops.text(QStringLiteral("站点名称")), tripFilter());
    } catch (const ServerError& error) {
        reportServerError(error);
        travelDateEdit->setFocus();
        return;
    }
    setSaleButtons(false);
    tripGrid->resizeColumnsToContents();
    // An empty listing is explained and sends the seller back to choose another destination.
    if (listing.count == 0) {
        context_.prompter().information(listing.message);
        stopChoice->setFocus();
        return;
    }
    // The trip grid replaces the seat map in the stacked area until it loses focus, when
    // leaveTripGrid brings the map back.
    seatArea_->setCurrentWidget(tripGrid);
    // Grid rows count from 0 and data set records from 1, so record n is row n-1.
    tripGrid->selectRow(desk_.tripList().rows().recNo() - 1);
    tripGrid->setFocus();
}

void SaleDeskWindow::leaveTripGrid() {
    seatArea_->setCurrentWidget(seatMap);
}

void SaleDeskWindow::enterFullCount() {
    hintStrip->setText(kFullCountHint);
    // A failure is reported first; otherwise the desk's message, if any, is shown before the map
    // and details are repainted.
    const TripSetUp setUp = desk_.setUpTrip();
    if (setUp.failure)
        reportServerError(*setUp.failure);
    else if (!setUp.message.isEmpty())
        context_.prompter().information(setUp.message);
    seatMap->paint(desk_.seatMap());
    showTripDetails();
    setSaleButtons(setUp.sellable);
    // Only the FullCount outcome stays on the counts; any other sends focus back to the control
    // the desk names and skips the reset below.
    switch (setUp.focus) {
        case TripSetUp::Focus::Stop:
            stopChoice->setFocus();
            return;
        case TripSetUp::Focus::Date:
            travelDateEdit->setFocus();
            return;
        case TripSetUp::Focus::Trip:
            tripCodeEdit->setFocus();
            return;
        case TripSetUp::Focus::FullCount:
            break;
    }
    // The received money is cleared and the counts are limited for the new trip before the full
    // count is selected for typing over.
    receivedEdit->clear();
    countsChanged();
    fullCountSpin->selectAll();
}

void SaleDeskWindow::showTripDetails() {
    const std::optional<SaleTrip>& trip = desk_.trip();
    // Without a chosen trip the detail fields keep whatever they showed before.
    if (!trip)
        return;
    const std::optional<TripFares>& fares = desk_.fares();
    tripCodeEdit->setText(trip->trip());
    stopNameEdit->setText(trip->stopName);
    departureEdit->setText(trip->listed.departure);
    // The distance is read from the fares set's current record, the destination, not from the
    // trip.
    distanceEdit->setText(context_.datasets().fares.text(QStringLiteral("路程")));
    fareClassEdit->setText(trip->listed.fareClass);
    routeEdit->setText(trip->listed.route);
    busEdit->setText(trip->busText());
    fullFareEdit->setText(fares ? TwoDecimals(fares->full) : QString());
    halfFareEdit->setText(fares ? TwoDecimals(fares->half) : QString());
    // Example: a trip of 55 seats on a smaller map lets each spin go only up to the map's seat
    // count.
    fullCountSpin->setMaximum(std::min(trip->seatCount(), kMostTickets));
    halfCountSpin->setMaximum(std::min(trip->seatCount(), kMostTickets));
}

void SaleDeskWindow::enterHalfCount() {
    hintStrip->setText(kHalfCountHint);
}

void SaleDeskWindow::enterReceived() {
    countsChanged();
    hintStrip->setText(kReceivedHint);
}

void SaleDeskWindow::countsChanged() {
    // The desk caps the counts; the capped values are written back with the spins' signals
    // blocked, so the write-back emits no valueChanged.
    const TicketCounts counts = desk_.limitCounts({fullCountSpin->value(), halfCountSpin->value()});
    {
        const QSignalBlocker quietFull(fullCountSpin);
        const QSignalBlocker quietHalf(halfCountSpin);
        fullCountSpin->setValue(counts.full);
        halfCountSpin->setValue(counts.half);
    }
    // The subtotal uses the capped counts, so it always matches what the spins show.
    subtotalEdit->setText(TwoDecimals(desk_.subtotal(counts)));
}

TripFilter SaleDeskWindow::tripFilter() const {
    // Express wins when checked; with neither express nor ordinary checked every trip is listed.
    if (expressTripsButton->isChecked())
        return TripFilter::Express;
    if (ordinaryTripsButton->isChecked())
        return TripFilter::Ordinary;
    return TripFilter::All;
}

SaleRequest SaleDeskWindow::request() const {
    SaleRequest asked;
    asked.counts = {fullCountSpin->value(), halfCountSpin->value()};
    // Insurance is asked for only when the switch is enabled and shows "√".
    asked.insurance = insuranceSwitch->isEnabled() && insuranceSwitch->text() == kInsuranceOn;
    // The received field is read as whole yuan; text that is not a number reads as 0.
    asked.received = Money::fromYuan(receivedEdit->text().toLongLong());
    asked.mode = remoteModeButton->isChecked() ? SaleMode::Remote : SaleMode::Local;
    return asked;
}

void SaleDeskWindow::sellByCount() {
    // With an open shift the buttons go off before selling, so another sale needs the trip set up
    // again; without a shift they stay as they were.
    if (desk_.shift().isOpen())
        setSaleButtons(false);
    showSaleResult(desk_.sellByCount(request()));
}

// After a sale the seller goes on with "继续" before the next one: a stray double click on the map
// does not sell again.
void SaleDeskWindow::sellSeat(int seat) {
    if (desk_.shift().isOpen() && !sellButton->isEnabled()) {
        context_.prompter().information(kChooseTripFirst);
        return;
    }
    showSaleResult(desk_.sellSeat(seat, request()));
    // The continue button takes focus so Enter goes on to the next sale.
    continueButton->setFocus(Qt::TabFocusReason);
}

void SaleDeskWindow::chooseSeatToSell() {
    resultPanel->hide();
    // With selling off nothing is asked; a missing or out-of-range seat number sells nothing.
    if (!sellButton->isEnabled())
        return;
    const std::optional<int> seat = seatNumberDialog_->ask(QStringLiteral("指定座号   售票"));
    if (seat && *seat >= 1 && *seat <= SeatMap::kSeats)
        sellSeat(*seat);
}

void SaleDeskWindow::showSaleResult(const SaleResult& result) {
    // A failure is reported, yet the map is still repainted below, since part of the sale may have
    // reached the server.
    if (result.failure)
        reportServerError(*result.failure);
    if (!result.message.isEmpty())
        context_.prompter().information(result.message);
    seatMap->paint(desk_.seatMap());
    // An empty result line means nothing to show: no panel, no printing, no total update.
    if (result.resultLine.isEmpty())
        return;
    resultLine->setText(result.resultLine);
    timeTakenLine->setText(result.timeTaken);
    changeDueLine->setText(result.changeDue);
    printLine->clear();
    if (result.anyWritten()) {
        // Insurance slips print only when the fee is not 0 and the controls still ask for
        // insurance at this moment.
        const bool insuranceSlips =
            context_.systemParameters().insuranceFee != Money() && request().insurance;
        // The short delay lets the window show the result before printing starts; the print line
        // fills when printTickets runs.
        QTimer::singleShot(kPrintDelay, this, [this, insuranceSlips] { printTickets(insuranceSlips); });
    }
    runningTotalEdit->setText(TwoDecimals(desk_.runningTotal()));
    resultPanel->show();
    resultTimer_.start();
    ticketGrid->scrollToBottom();
    if (!result.notice.isEmpty())
        context_.prompter().information(result.notice);
    // Focus moves to continue only when tickets were written; otherwise it stays where the seller
    // was.
    if (result.anyWritten())
        continueButton->setFocus(Qt::TabFocusReason);
}

void SaleDeskWindow::printTickets(bool insuranceSlips) {
    DeskPrinting& printing = context_.printing();
    // The print line shows whatever PrintSaleTickets reports for this job.
    printLine->setText(PrintSaleTickets(printing.ticketKit(), printing.insuranceKit(), insuranceSlips));
}

void SaleDeskWindow::seatPressed(int seat) {
    // Remembers the seat under a press and hides the last sale's result.
    pressedSeat_ = seat;
    resultPanel->hide();
}

void SaleDeskWindow::showSeatMenu(int seat, const QPoint& position) {
    const Session& session = context_.session();
    // Which entries are enabled follows the seat's state, whether selling is on, whether a trip
    // code is shown, the shift and the administrator flag.
    const SeatMenuEntries entries =
        SeatMenuFor({desk_.seatMap().state(seat), sellButton->isEnabled(), !tripCodeEdit->text().isEmpty(),
                     desk_.shift().isOpen(), session.user.isAdministrator()});
    QMenu menu(this);
    QAction* sell = menu.addAction(QStringLiteral("&1.售出"));
    sell->setEnabled(entries.sell);
    // The sell entry checks the add right again when chosen, telling the seller when it is
    // missing.
    connect(sell, &QAction::triggered, this, [this, seat] {
        if (context_.session().module.rights.canAdd)
            sellSeat(seat);
        else
            context_.prompter().information(kNoSaleRight);
    });
    // The other entries are built from this table; each lambda captures the seat by value, so it
    // acts on the seat the menu was opened for.
    const std::tuple<QString, bool, std::function<void()>> laterEntries[] = {
        {QStringLiteral("&2.留位"), entries.hold, [this, seat] { holdPressedSeat(seat); }},
        {QStringLiteral("&3.售留位"), entries.sellHold, [this, seat] { sellHeldSeat(seat); }},
        {QStringLiteral("&4.退票"), entries.refund, [this, seat] { refundSeat(seat); }},
        {QStringLiteral("&5.删除"), entries.remove, [this, seat] { deleteSeat(seat); }},
        {QStringLiteral("&6.信息"), entries.information, [this, seat] { showSeatInformation(seat); }},
    };
    for (const auto& [caption, enabled, action] : laterEntries) {
        QAction* entry = menu.addAction(caption);
        entry->setEnabled(enabled);
        connect(entry, &QAction::triggered, this, action);
    }
    // Runs modally; the menu and its actions go away when this method returns.
    menu.exec(position);
}

void SaleDeskWindow::showTicketMenu(const QPoint& position) {
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("&1.重打车票")), &QAction::triggered, this,
            &SaleDeskWindow::reprintTicket);
    QAction* insurance = menu.addAction(QStringLiteral("&2.重打保险"));
    // Reprinting insurance is offered only when there is an insurance fee.
    insurance->setEnabled(context_.systemParameters().insuranceFee != Money());
    connect(insurance, &QAction::triggered, this, &SaleDeskWindow::reprintInsurance);
    // The position arrives relative to the grid's viewport and is mapped to screen coordinates.
    menu.exec(ticketGrid->viewport()->mapToGlobal(position));
}

void SaleDeskWindow::continueSelling() {
    // A sale for a day other than today goes back to the date first; a sale for today goes
    // straight to the trip code.
    if (saleKindLabel->text() != kToday)
        travelDateEdit->setFocus(Qt::TabFocusReason);
    else
        tripCodeEdit->setFocus(Qt::TabFocusReason);
}

void SaleDeskWindow::refund() {
    // Refunding needs the delete right.
    if (!context_.session().module.rights.canDelete) {
        context_.prompter().error(kNoRefundRight);
        return;
    }
    RefundWindow window(desk_.refund(), this);
    runRefundWindow(window);
}

// The seat's ticket or hold goes to the refund window; a sold ticket only for a seller with a shift.
void SaleDeskWindow::refundSeat(int seat) {
    // Needs both a trip code on screen and a trip set up in the desk.
    if (tripCodeEdit->text().isEmpty() || !desk_.trip()) {
        context_.prompter().information(kChooseTripFirst);
        return;
    }
    std::optional<RefundableTicket> ticket;
    try {
        ticket = desk_.refund().ticketOnSeat(desk_.trip()->travelDate, desk_.trip()->trip(), seat);
    } catch (const ServerError& error) {
        reportServerError(error);
        return;
    }
    if (!ticket) {
        context_.prompter().information(QStringLiteral("无此售票记录！"));
        return;
    }
    // Without an open shift only a hold goes on to the refund window; a sold ticket is silently
    // left alone.
    if (!desk_.shift().isOpen() && !ticket->isHold())
        return;
    RefundWindow window(desk_.refund(), this);
    window.showTicket(ticket->number, ticket->fare);
    runRefundWindow(window);
}

void SaleDeskWindow::runRefundWindow(RefundWindow& window) {
    // A refund may free seats, so the map is read again after the modal window closes.
    window.exec();
    repaintSeatMap();
}

void SaleDeskWindow::toggleInsurance() {
    // A disabled switch keeps its mark; otherwise "√" and "×" swap.
    if (insuranceSwitch->isEnabled())
        insuranceSwitch->setText(insuranceSwitch->text() == kInsuranceOn ? kInsuranceOff : kInsuranceOn);
}

void SaleDeskWindow::clearRunningTotal() {
    desk_.clearRunningTotal();
    runningTotalEdit->setText(TwoDecimals(desk_.runningTotal()));
}

// Another desk sold or held seats: the chosen trip's map is read again, unless a sale of this desk
// is under way.
void SaleDeskWindow::otherDeskSold() {
    if (!context_.session().relay.lockGranted)
        repaintSeatMap();
}

void SaleDeskWindow::repaintSeatMap() {
    // Without a chosen trip there is no map to read.
    if (!desk_.trip())
        return;
    try {
        desk_.reloadSeatMap();
        seatMap->paint(desk_.seatMap());
    } catch (const ServerError& error) {
        // A failed refresh is only shown in the hint strip; the prompter is not used and no server
        // switch is tried.
        hintStrip->setText(QStringLiteral("座位图未能刷新：") + error.message());
    }
}

void SaleDeskWindow::setSaleButtons(bool enabled) {
    // Sell and hold are always switched together.
    sellButton->setEnabled(enabled);
    holdButton->setEnabled(enabled);
}
