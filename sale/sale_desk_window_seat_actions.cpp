/*
 * Window slots for holding seats, acting on one seat from the seat menu, adding void tickets and
 * reprinting tickets or insurance lines. seatActions_ and reprints_ do the work, while the window
 * asks through its dialogs, shows results and moves focus. runSeatAction wraps most slots. It
 * turns a ServerError into a report and repaints the seat map from the desk's state, whether the
 * action finished, returned early or threw that error.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include "printing/print_kit.h"
#include "sale/hold_dialog.h"
#include "sale/number_confirm_dialog.h"
#include "sale/sale_desk_window.h"
#include "sale/seat_map_panel.h"
#include "sale/seat_number_dialog.h"
#include "shell/desk_context.h"
#include "shell/desk_printing.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/system_parameters.h"

// The desk's holds, the seat menu's actions on one seat, void tickets and reprints from the grid of
// recent tickets.

namespace {

// A reprint that did not reach paper is still in the reprint log: the person hears why, and may
// reprint it again.
QString notPrinted(const PrintRunResult& run) {
    return QStringLiteral("车票没有打印：") + run.problem;
}

}  // namespace

// Only ServerError is caught. Any other exception leaves without the repaint.
void SaleDeskWindow::runSeatAction(const std::function<void()>& action) {
    try {
        action();
    } catch (const ServerError& error) {
        reportServerError(error);
    }
    seatMap->paint(desk_.seatMap());
}

// The dialog's count replaces the full count and the half count drops to 0 even when the person
// declines, so the spins show the answer either way. The hold is made only if answer.hold is set.
void SaleDeskWindow::holdByCount() {
    if (!seatActions_.mayHoldByCount())
        return;
    const HoldDialog::Answer answer = holdDialog_->ask(context_.session().user.code, fullCountSpin->value());
    fullCountSpin->setValue(answer.count);
    halfCountSpin->setValue(0);
    if (answer.hold)
        showSaleResult(seatActions_.holdByCount(answer.count, request()));
}

void SaleDeskWindow::holdPressedSeat(int seat) {
    showSaleResult(seatActions_.holdSeat(seat, request()));
    sellButton->setFocus(Qt::TabFocusReason);
}

void SaleDeskWindow::holdTypedSeat() {
    resultPanel->hide();
    // The result panel is hidden first, even when selling is disabled and nothing else happens.
    if (!sellButton->isEnabled())
        return;
    // The seat number dialog is placed 18 pixels below the top-left of the ticket grid.
    seatNumberDialog_->move(mapToGlobal(ticketGrid->geometry().topLeft()) + QPoint(0, 18));
    if (const std::optional<int> seat = seatNumberDialog_->ask(QStringLiteral("指定座号   留位")))
        showSaleResult(seatActions_.holdSeat(*seat, request()));
    sellButton->setFocus(Qt::TabFocusReason);
}

void SaleDeskWindow::sellHeldSeat(int seat) {
    SaleResult result;
    // If the sale throws a ServerError, result keeps its default value and showSaleResult still
    // receives it.
    runSeatAction([&] { result = seatActions_.sellHeldSeat(seat, request()); });
    showSaleResult(result);
}

void SaleDeskWindow::deleteSeat(int seat) {
    runSeatAction([this, seat] { seatActions_.deleteSeatRow(seat); });
}

void SaleDeskWindow::showSeatInformation(int seat) {
    runSeatAction([this, seat] { seatActions_.showSeat(seat); });
}

void SaleDeskWindow::addVoidTickets() {
    const std::optional<VoidTicketOffer> offer = reprints_.voidTicketOffer();
    if (!offer)
        return;
    // The count starts at 1 and is held between 1 and offer->most, with the offer's label as the
    // prompt.
    const std::optional<qint64> count =
        numberDialog_->ask(QStringLiteral("增加废票数"), offer->label, 1, 1, offer->most);
    if (count)
        runSeatAction([this, &count] { reprints_.addVoidTickets(static_cast<int>(*count)); });
}

// A ticket that is not the seller's open one is refused without a word; an operator without the print
// right is told `refusal`.
bool SaleDeskWindow::mayReprint(const PendingTicket& ticket, const QString& refusal) {
    if (reprints_.mayReprint(ticket))
        return true;
    if (!context_.session().module.rights.canPrint)
        context_.prompter().error(refusal);
    return false;
}

void SaleDeskWindow::reprintTicket() {
    // With no current row the index row is -1, and ticketAt decides whether that yields a ticket.
    const std::optional<PendingTicket> ticket = reprints_.ticketAt(ticketGrid->currentIndex().row());
    if (!ticket)
        return;
    Prompter& prompter = context_.prompter();
    // Steps run in order: reprint right, confirmation, choice of a new serial between
    // serial.lowest and serial.highest starting at serial.current, writing the print job,
    // printing. Any refusal or cancel stops the chain, and the seat map is still repainted.
    runSeatAction([&] {
        if (!mayReprint(*ticket, kNoTicketReprintRight))
            return;
        if (!reprints_.confirmReprint(*ticket))
            return;
        const SerialChoice serial = reprints_.serialChoice(*ticket);
        const std::optional<qint64> newSerial =
            numberDialog_->ask(QStringLiteral("车票重打"), QStringLiteral("请确认新流水号"), serial.current,
                               serial.lowest, serial.highest);
        if (!newSerial)
            return;
        const ReprintOutcome outcome = reprints_.reprint(*ticket, *newSerial);
        if (!outcome.printJobWritten) {
            prompter.error(outcome.message);
            return;
        }
        const PrintRunResult run = context_.printing().ticketKit().printBatch();
        if (!run.printed())
            prompter.error(notPrinted(run));
    });
    ticketGrid->setFocus(Qt::TabFocusReason);
}

void SaleDeskWindow::reprintInsurance() {
    const std::optional<PendingTicket> ticket = reprints_.ticketAt(ticketGrid->currentIndex().row());
    if (!ticket)
        return;
    Prompter& prompter = context_.prompter();
    runSeatAction([&] {
        if (!mayReprint(*ticket, kNoReprintRight))
            return;
        if (!reprints_.confirmInsuranceReprint(*ticket))
            return;
        const ReprintOutcome outcome = reprints_.writeInsuranceLine(*ticket);
        if (!outcome.printJobWritten) {
            prompter.error(outcome.message);
            return;
        }
        // When the insurance fee equals an empty Money, the insurance line is written but no batch
        // is printed.
        if (context_.systemParameters().insuranceFee == Money())
            return;
        const PrintRunResult run = context_.printing().insuranceKit().printBatch();
        if (!run.printed())
            prompter.error(QStringLiteral("保险单没有打印：") + run.problem);
    });
    ticketGrid->setFocus(Qt::TabFocusReason);
}
