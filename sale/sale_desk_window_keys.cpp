/*
 * Routes the window's keyboard and focus events: eventFilter sees each event of a control in this
 * window first, sends key presses to handleKey and focus changes to the enter handlers in the
 * window file or to showHint. handleKey maps single keys to actions and decides which keys reach
 * the controls; Enter goes on to pressEnter, and "+" and "-" go to step, which moves the focused
 * control's value and uses moveTripRow for the trip list.
 */
#include "sale/sale_desk_window.h"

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

// The sale desk from the keyboard: the key map of the numeric keypad, and what a control that is
// entered starts.

namespace {

const QString kTicketGridHint =
    QStringLiteral("本栏为最近的已售车票。在指定行上双击鼠标左键，可重新打印车票。");
const QString kSellHint = QStringLiteral("按“Enter”键，确认售票。");
const QString kContinueHint = QStringLiteral("按“Enter”键，继续下一售票工作。");
const QString kVoidHint = QStringLiteral("如出现打印机卡票，造成废票的，请及时“废票处理”以增加废票数。");
const QString kInsuranceHint = QStringLiteral("注：×表示不打印保险，√表是打印保险单。按任意键可以切换状态。");

// Both the main Return key and the keypad Enter count as Enter.
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// Focus arriving from a window switch or a closing pop-up is no entering of the control.
bool SaleDeskWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    // Events of widgets outside this window go on untouched.
    if (control == nullptr || (control != this && control->window() != this))
        return QDialog::eventFilter(watched, event);
    // A key handleKey dealt with is consumed; any other key reaches the control.
    if (event->type() == QEvent::KeyPress && handleKey(control, static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
        // Focus entering a control resets the steps after it; other controls only get a hint.
        if (control == travelDateEdit)
            enterDate();
        else if (control == stopChoice)
            enterStop();
        else if (control == tripCodeEdit)
            enterTrip();
        else if (control == fullCountSpin)
            enterFullCount();
        else if (control == halfCountSpin)
            enterHalfCount();
        else if (control == receivedEdit)
            enterReceived();
        else
            showHint(control);
    } else if (event->type() == QEvent::FocusOut && control == tripGrid) {
        // Leaving the trip grid puts the seat map back in the stacked area.
        leaveTripGrid();
    }
    // Focus events are still passed on, so the controls themselves see them.
    return QDialog::eventFilter(watched, event);
}

void SaleDeskWindow::showHint(QWidget* focused) {
    if (focused == ticketGrid)
        hintStrip->setText(kTicketGridHint);
    else if (focused == sellButton)
        hintStrip->setText(kSellHint);
    else if (focused == continueButton)
        hintStrip->setText(kContinueHint);
    else if (focused == voidTicketsButton)
        hintStrip->setText(kVoidHint);
    else if (focused == insuranceSwitch)
        hintStrip->setText(kInsuranceHint);
}

// The keyboard map: the window sees every key first. Letters work in either case and are
// swallowed; after the map only digits, Tab, Backspace and Enter are typed into the controls.
bool SaleDeskWindow::handleKey(QWidget* target, QKeyEvent* event) {
    const int key = event->key();
    // The key's text, upper-cased, so "z" and "Z" both clear the total.
    const QString letter = event->text().toUpper();
    if (key == Qt::Key_F11) {
        context_.lockScreen();
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (isEnter(key))
        return pressEnter(target);
    if (letter == u"Z") {
        clearRunningTotal();
    } else if (letter == u"B") {
        toggleInsurance();
    } else if (letter == u"D") {
        chooseSeatToSell();
    } else if (letter == u"H") {
        // Holding a typed seat needs the edit right; without it H does nothing but is still
        // swallowed.
        if (context_.session().module.rights.canEdit)
            holdTypedSeat();
    } else if (letter == u"P") {
        reprintTicket();
    } else if (letter == u"T") {
        refund();
    } else if (letter == u"L") {
        if (holdButton->isEnabled())
            holdButton->click();
    } else if (letter == u"N") {
        resultPanel->hide();
        if (fullCountSpin->isEnabled())
            fullCountSpin->setFocus(Qt::TabFocusReason);
    } else if (letter == u"S") {
        if (receivedEdit->isEnabled())
            receivedEdit->setFocus(Qt::TabFocusReason);
    } else if (letter == u" ") {
        // Space goes to the trip code only once a destination is chosen.
        if (stopChoice->currentIndex() >= 0 && tripCodeEdit->isEnabled())
            tripCodeEdit->setFocus(Qt::TabFocusReason);
    } else if (letter == u".") {
        stopChoice->setFocus(Qt::TabFocusReason);
    } else if (letter == u"*") {
        travelDateEdit->setFocus(Qt::TabFocusReason);
    } else if (letter == u"-" || letter == u"+") {
        step(target, letter == u"+" ? 1 : -1);
    } else if (target == insuranceSwitch && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
        toggleInsurance();
    } else {
        // Keys without a character (arrows, Tab, Backspace) keep their usual meaning; of the
        // characters only digits are typed.
        return !letter.isEmpty() && !(letter.size() == 1 && letter.at(0).isDigit()) &&
               key != Qt::Key_Backspace && key != Qt::Key_Tab;
    }
    return true;
}

bool SaleDeskWindow::pressEnter(QWidget* target) {
    if (target == ticketGrid) {
        reprintTicket();
        return true;
    }
    // Push buttons are clicked on Enter, except the insurance switch, which falls through to
    // moving focus on.
    if (auto* button = qobject_cast<QPushButton*>(target); button != nullptr && button != insuranceSwitch) {
        button->click();
        return true;
    }
    // Enter in the trip code takes the trip list's current row's code before moving on.
    if (target == tripCodeEdit && desk_.tripList().current()) {
        tripCodeEdit->setText(desk_.tripList().current()->trip);
    }
    if (target == tripGrid) {
        fullCountSpin->setFocus(Qt::TabFocusReason);
        return true;
    }
    focusNextChild();
    return true;
}

void SaleDeskWindow::step(QWidget* target, int by) {
    // The cast is safe because only the two spins reach it.
    if (target == fullCountSpin || target == halfCountSpin) {
        static_cast<QSpinBox*>(target)->stepBy(by);
    } else if (target == stopChoice) {
        const int index = stopChoice->currentIndex() + by;
        // The destination stops at either end of the list instead of wrapping.
        if (index >= 0 && index < stopChoice->count())
            stopChoice->setCurrentIndex(index);
    } else if (target == tripGrid || target == tripCodeEdit) {
        moveTripRow(by);
    } else if (target == travelDateEdit) {
        travelDateEdit->setDate(travelDateEdit->date().addDays(by));
    } else if (target == receivedEdit) {
        // In the received field "-" deletes backwards and "+" goes back to the full count.
        if (by < 0)
            receivedEdit->backspace();
        else
            fullCountSpin->setFocus(Qt::TabFocusReason);
    } else if (target == insuranceSwitch) {
        toggleInsurance();
    }
}

void SaleDeskWindow::moveTripRow(int by) {
    ClientDataSet& trips = desk_.tripList().rows();
    if (trips.isEmpty())
        return;
    // The record number is kept within 1 and the record count: at record 1, "-" stays on 1.
    trips.setRecNo(std::clamp(trips.recNo() + by, 1, trips.recordCount()));
    tripGrid->selectRow(trips.recNo() - 1);
    // The trip code follows the row only while it has focus, so stepping the grid itself leaves
    // the edit alone.
    if (tripCodeEdit->hasFocus())
        tripCodeEdit->setText(trips.text(QStringLiteral("车次")));
}
