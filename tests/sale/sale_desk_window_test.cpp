/*
 * Drives SaleDeskWindow through real key clicks on workstations of the demo station. It covers
 * choosing a trip from the keypad, selling by count and by seat, holding seats, refunding through
 * the refund window and reprinting when printing fails. Another workstation's desk repaints its
 * seat map from the server's poll. Each test logs workstations into one ServerFixture and handles
 * modal dialogs with zero-delay timers, which run once the dialog's event loop is up. It compares
 * the seats the window paints with the 已售车票 rows on the server.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

#include "common/clock.h"
#include "common/sql.h"
#include "common/ticket_barcode.h"
#include "printing/output_targets.h"
#include "printing/print_engine.h"
#include "printing/print_kit.h"
#include "sale/number_confirm_dialog.h"
#include "sale/refund_window.h"
#include "sale/sale_desk_window.h"
#include "sale/sale_modules.h"
#include "sale/sale_refund.h"
#include "sale/seat_map_panel.h"
#include "sale/seat_number_dialog.h"
#include "sale/ticket_counts.h"
#include "server_access/app_server.h"
#include "server_access/schema_names.h"
#include "shell/desk_area.h"
#include "shell/desk_printing.h"
#include "shell/grid_workspace.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "tests/support/desk_window.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/wait_until.h"

namespace {

// The poll that brings another desk's sale comes every five seconds.
constexpr int kPollWaitMs = 15000;

// Sale desk windows on workstations of the demo station, worked from the keyboard.
class SaleDeskWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString(); }

    // The sale modules are registered before login so the menu entries exist; EXPECT is used
    // because a gtest ASSERT needs a function returning void.
    std::unique_ptr<DeskWindow> workstation(const QString& code, RecordingPrompter& prompter) {
        auto desk = std::make_unique<DeskWindow>(fixture, prompter);
        RegisterSaleModules(*desk->window, *desk->window);
        EXPECT_TRUE(desk->logIn(code, QStringLiteral("1234"))) << prompter.errors.join(u'\n').toStdString();
        return desk;
    }

    // The sale desk window of a seller with every right of the module, admitted as the main window's
    // menu entry admits it (with the seller's open shift).
    static std::unique_ptr<SaleDeskWindow> admittedDesk(DeskWindow& station, const Clock& clock) {
        Session& session = station.window->session();
        const SaleDeskAdmission admission =
            AdmitToSaleDesk(station.server(), session.user.code,
                            ModuleRights{true, true, true, true, true, true}, SaleDeskAttempt::First);
        // The rights are copied into the session before the window is built, so the window sees
        // them from its start.
        session.module.rights = admission.rights;
        return std::make_unique<SaleDeskWindow>(*station.window, admission.shiftNumber, clock);
    }

    // The desk opened on tomorrow's first trip to 广州, with one full ticket sold there; an empty
    // ticket when the sale failed.
    static SoldTicket sellOneToGuangzhou(SaleDeskWindow& desk) {
        EXPECT_TRUE(desk.openDesk());
        desk.show();
        chooseTripToGuangzhou(desk);
        SaleRequest request;
        request.counts = {1, 0};
        const SaleResult sold = desk.saleDesk().sellByCount(request);
        EXPECT_EQ(sold.tickets.size(), 1);
        // value(0) gives a default SoldTicket when nothing sold, which is why callers check for an
        // empty number.
        return sold.tickets.value(0);
    }

    // One key on the control that has the focus, as the numeric keypad sends it.
    static void press(char key) { QTest::keyClick(QApplication::focusWidget(), key); }
    static void pressEnter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    static bool focusOn(QWidget* control) {
        // Focus moves through queued events, so this waits up to three seconds instead of checking
        // once.
        return WaitUntil([control] { return QApplication::focusWidget() == control; }, 3000);
    }

    // Tomorrow's first trip to 广州, chosen with the keys: "+" on the date, "." to the stop, "+"
    // down the stops, Enter to the trip list and Enter on its first row.
    static void chooseTripToGuangzhou(SaleDeskWindow& desk) {
        // The desk must be the active window so that focusWidget lies inside it and the key clicks
        // reach it.
        QApplication::setActiveWindow(&desk);
        ASSERT_TRUE(focusOn(desk.travelDateEdit));
        const QDate today = desk.travelDateEdit->date();
        // "+" on the date adds one day, and the sale kind turns to (预售).
        press('+');
        EXPECT_EQ(desk.travelDateEdit->date(), today.addDays(1));
        EXPECT_EQ(desk.saleKindLabel->text(), u"(预售)");
        EXPECT_FALSE(desk.calendarLabel->text().isEmpty());
        press('.');
        ASSERT_TRUE(focusOn(desk.stopChoice));
        // The index is reset first, then "+" steps down the stops; the count bounds the loop when
        // no stop ends in 广州.
        desk.stopChoice->setCurrentIndex(0);
        for (int i = 0; i < desk.stopChoice->count() && !desk.stopChoice->currentText().endsWith(u"广州");
             ++i)
            press('+');
        ASSERT_TRUE(desk.stopChoice->currentText().endsWith(u"广州"));
        pressEnter();
        // On failure, the hint strip's text says why the trip list did not open.
        ASSERT_TRUE(focusOn(desk.tripGrid)) << desk.hintStrip->text().toStdString();
        EXPECT_TRUE(desk.tripGrid->isVisible());
        // Enter on the first trip row chooses that trip and moves focus to the full-ticket count.
        pressEnter();
        ASSERT_TRUE(focusOn(desk.fullCountSpin));
        ASSERT_TRUE(desk.saleDesk().trip().has_value());
        EXPECT_TRUE(desk.seatMap->isVisible());
        EXPECT_EQ(desk.tripCodeEdit->text(), desk.saleDesk().trip()->trip());
        EXPECT_EQ(desk.stopNameEdit->text(), u"广州");
        EXPECT_FALSE(desk.fullFareEdit->text().isEmpty());
    }

    // The seats of the trip that the server has as sold.
    QList<int> soldSeats(AppServer& server, const SaleTrip& trip) {
        // Refund rows are left out but holds are not, so held seats count too. The list is sorted
        // to compare with seatsPainted, which runs from seat 1 upward.
        const wire::DataSet rows =
            server.open(provider::Query, QStringLiteral("select 座位号 from 已售车票 where 乘车日期=") +
                                             sqlText(trip.travelDate.toString(Qt::ISODate)) +
                                             QStringLiteral(" and 车次=") + sqlText(trip.trip()) +
                                             QStringLiteral(" and 标志<>'退票'"));
        QList<int> seats;
        for (const QList<QVariant>& cells : rows.rows)
            seats.append(cells.at(0).toInt());
        std::sort(seats.begin(), seats.end());
        return seats;
    }

    static QList<int> seatsPainted(const SaleDeskWindow& desk, SeatState state) {
        QList<int> seats;
        // A seat counts only if its label is visible in the map and its text colour is the one
        // SeatMapPanel gives that state.
        for (int seat = 1; seat <= SeatMap::kSeats; ++seat) {
            const QLabel* label = desk.seatMap->seatLabel(seat);
            if (label->isVisibleTo(desk.seatMap) &&
                label->palette().color(QPalette::WindowText) == SeatMapPanel::colourOf(state))
                seats.append(seat);
        }
        return seats;
    }

    // The demo option loads the demo station's data, which the logins and trips here rely on.
    ServerFixture fixture{ServerFixture::Options{.demo = true}};
};

// The seller 1001 sells two full tickets and a half one through the main window's menu entry, from
// the keyboard alone, then one chosen seat; 1002, watching the same trip at another workstation,
// sees the seats go.
TEST_F(SaleDeskWindowTest, AWholeSaleFromTheKeyboardAndAnotherDeskSeesTheSeatsSold) {
    RecordingPrompter watcherPrompter;
    const std::unique_ptr<DeskWindow> watcherStation = workstation(QStringLiteral("1002"), watcherPrompter);
    ASSERT_TRUE(watcherStation->window->isEnabled());
    const SystemClock clock;
    // An empty shift number gives the hold-only desk, which the window title then names.
    SaleDeskWindow watcher(*watcherStation->window, QString(), clock);
    ASSERT_TRUE(watcher.openDesk());
    EXPECT_TRUE(watcher.windowTitle().contains(u"没有售票登记"));
    watcher.show();
    chooseTripToGuangzhou(watcher);
    EXPECT_TRUE(seatsPainted(watcher, SeatState::Sold).isEmpty());

    RecordingPrompter sellerPrompter;
    const std::unique_ptr<DeskWindow> sellerStation = workstation(QStringLiteral("1001"), sellerPrompter);
    MainWindow& main = *sellerStation->window;
    QAction* entry = main.menuAction(menu::TicketMenu, menu::SaleDesk);
    ASSERT_TRUE(entry->isEnabled());
    EXPECT_TRUE(main.deskArea()->pictureButton(1)->isEnabled());

    bool sold = false;
    std::optional<SaleTrip> trip;
    // entry->trigger opens the desk modally and does not return until it closes. This timer does
    // the whole sale inside the desk, and the scope guard rejects the desk on any exit, including
    // a failed ASSERT.
    QTimer::singleShot(0, [&] {
        auto* desk = qobject_cast<SaleDeskWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(desk, nullptr);
        const auto closeDesk = qScopeGuard([desk] { desk->reject(); });
        EXPECT_TRUE(desk->windowTitle().contains(u"ID:"));
        EXPECT_EQ(main.workspace().title(), u"前台售退票系统");
        EXPECT_TRUE(desk->remoteModeButton->isChecked());  // the server is 127.0.0.1
        chooseTripToGuangzhou(*desk);
        trip = desk->saleDesk().trip();
        EXPECT_TRUE(desk->sellButton->isEnabled());

        // The full count starts at 1, so "+" makes it 2; Enter then moves on to the half count.
        press('+');
        EXPECT_EQ(desk->fullCountSpin->value(), 2);
        pressEnter();
        ASSERT_TRUE(focusOn(desk->halfCountSpin));
        press('+');
        EXPECT_EQ(desk->halfCountSpin->value(), 1);
        press('s');
        ASSERT_TRUE(focusOn(desk->receivedEdit));
        // "x" is refused, "-" rubs out the last digit ("50"), and "0" brings it back to "500".
        QTest::keyClicks(desk->receivedEdit, QStringLiteral("500x"));
        press('-');
        EXPECT_EQ(desk->receivedEdit->text(), u"50");
        press('0');
        EXPECT_EQ(desk->receivedEdit->text(), u"500");
        pressEnter();
        ASSERT_TRUE(focusOn(desk->sellButton));
        // Enter on the focused sell button sells the three tickets.
        pressEnter();

        EXPECT_TRUE(desk->resultPanel->isVisible());
        EXPECT_EQ(desk->resultLine->text(), u"要求:3张,实售:3张");
        EXPECT_TRUE(desk->changeDueLine->text().startsWith(u"应找回:"));
        // The tickets go to the printer just after the sale: one 24-pin page each, with the layout
        // the program ships, to the port the workstation maps to a file.
        EXPECT_TRUE(WaitUntil([&] { return desk->printLine->text() == u"车票已送打印机：3张"; }, 3000))
            << desk->printLine->text().toStdString();
        EXPECT_TRUE(
            WaitUntil([&] { return QFileInfo(sellerStation->portFile(u"LPT1"_qs)).size() > 0; }, 3000));
        EXPECT_TRUE(sellerPrompter.errors.isEmpty()) << sellerPrompter.errors.join(u'\n').toStdString();
        EXPECT_EQ(desk->ticketGrid->model()->rowCount(), 3);
        // After a sale, selling stays off and focus rests on "继续" until the trip is set up again.
        EXPECT_FALSE(desk->sellButton->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), desk->continueButton);
        const QList<int> seats = soldSeats(main.server(), *trip);
        ASSERT_EQ(seats.size(), 3);
        EXPECT_EQ(seatsPainted(*desk, SeatState::Sold), seats);
        QFile printJob(desk->saleDesk().printJobPath());
        ASSERT_TRUE(printJob.open(QIODevice::ReadOnly));
        // The print-job file holds one CR LF line per ticket sold.
        EXPECT_EQ(printJob.readAll().count("\r\n"), 3);

        // "z" clears the running total to 0.00.
        press('z');
        EXPECT_EQ(desk->runningTotalEdit->text(), u"0.00");

        // A double click on the map before "继续" does not sell again.
        emit desk->seatMap->seatDoubleClicked(20);
        // The seat map's double click is refused with this message, and the server's seats stay as
        // they were.
        EXPECT_EQ(sellerPrompter.informations.value(0), u"请先选定车次！");
        EXPECT_EQ(soldSeats(main.server(), *trip), seats);

        // N sets the trip up again; D asks for a seat number and sells that seat after a question.
        press('n');
        ASSERT_TRUE(focusOn(desk->fullCountSpin));
        ASSERT_TRUE(desk->sellButton->isEnabled());
        // A nested timer answers the seat dialog that "d" opens, typing seat 10 and Enter.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<SeatNumberDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), u"指定座号   售票");
            QTest::keyClicks(dialog->seatEdit, QStringLiteral("10"));
            QTest::keyClick(dialog->seatEdit, Qt::Key_Return);
        });
        press('d');
        // The question that the prompter answered, naming seat 10.
        EXPECT_EQ(sellerPrompter.questions.value(0), u"你要指定购买“10[      ]”的票吗?");
        EXPECT_EQ(desk->resultLine->text(), u"要求:1张,实售:1张");
        EXPECT_TRUE(seatsPainted(*desk, SeatState::Sold).contains(10));
        sold = true;
    });
    // This returns only after the scope guard has closed the desk, so sold shows whether the whole
    // lambda ran.
    entry->trigger();
    ASSERT_TRUE(sold) << sellerPrompter.informations.join(u'\n').toStdString()
                      << sellerPrompter.errors.join(u'\n').toStdString();
    EXPECT_TRUE(sellerPrompter.errors.isEmpty()) << sellerPrompter.errors.join(u'\n').toStdString();
    // After the desk closes, the session's module name is "No".
    EXPECT_EQ(main.session().module.name, u"No");

    ASSERT_TRUE(trip.has_value());
    const QList<int> seats = soldSeats(main.server(), *trip);
    // The watcher learns of the sale only through the poll, so the wait allows three poll periods.
    EXPECT_TRUE(WaitUntil([&] { return seatsPainted(watcher, SeatState::Sold) == seats; }, kPollWaitMs));
    EXPECT_TRUE(watcherPrompter.errors.isEmpty()) << watcherPrompter.errors.join(u'\n').toStdString();
}

// A seller without a shift may look: selling and refunds say why not; without pending tickets there
// is nothing to reprint or void, and nothing is said.
TEST_F(SaleDeskWindowTest, WithoutAShiftSellingIsRefusedAndNothingIsReprinted) {
    RecordingPrompter prompter;
    const std::unique_ptr<DeskWindow> station = workstation(QStringLiteral("1002"), prompter);
    const SystemClock clock;
    SaleDeskWindow desk(*station->window, QString(), clock);
    // With no shift number, openDesk still succeeds: a seller without a shift may look at trips.
    ASSERT_TRUE(desk.openDesk());
    desk.show();
    chooseTripToGuangzhou(desk);
    desk.sellButton->click();
    // The sell button tells why selling is refused; the message is cleared so the later empty
    // check sees only what "p" and the void button say.
    EXPECT_EQ(prompter.informations.value(0), u"只有进行了售票登记，才可以售票！");
    prompter.informations.clear();
    press('t');
    // "t" is refused with an error, and no refund window opens.
    EXPECT_EQ(prompter.errors, QStringList{u"对不起，你无退票权限！"_qs});
    press('p');
    desk.voidTicketsButton->click();
    // With no pending tickets, "p" and the void button say nothing.
    EXPECT_TRUE(prompter.informations.isEmpty());
    EXPECT_TRUE(seatsPainted(desk, SeatState::Sold).isEmpty());
}

// 1001 sells a ticket; 1002 watches the trip. The bar code typed into the refund window (key T)
// fills the number and the seat, the rate 80 gives the amount, "退票" refunds, and both desks paint
// the seat free again.
TEST_F(SaleDeskWindowTest, ARefundByBarCodeFreesTheSeatOnEveryDesk) {
    RecordingPrompter watcherPrompter;
    const std::unique_ptr<DeskWindow> watcherStation = workstation(QStringLiteral("1002"), watcherPrompter);
    const SystemClock clock;
    SaleDeskWindow watcher(*watcherStation->window, QString(), clock);
    ASSERT_TRUE(watcher.openDesk());
    watcher.show();
    chooseTripToGuangzhou(watcher);

    RecordingPrompter sellerPrompter;
    const std::unique_ptr<DeskWindow> sellerStation = workstation(QStringLiteral("1001"), sellerPrompter);
    const std::unique_ptr<SaleDeskWindow> seller = admittedDesk(*sellerStation, clock);
    SaleDeskWindow& desk = *seller;
    const SoldTicket ticket = sellOneToGuangzhou(desk);
    ASSERT_FALSE(ticket.number.isEmpty());
    // Before the refund, the watcher shows exactly the seat just sold.
    ASSERT_TRUE(WaitUntil([&] { return seatsPainted(watcher, SeatState::Sold) == QList<int>{ticket.seat}; },
                          kPollWaitMs));

    // The fare is read before the refund window opens; the expected amounts below derive from it.
    const Money fare = desk.saleDesk().fares()->full;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<RefundWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        // Escape closes the refund window on every exit, so press('t') returns.
        const auto closeWindow = qScopeGuard([window] { QTest::keyClick(window, Qt::Key_Escape); });
        EXPECT_EQ(window->windowTitle(), u"退票系统");
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(focusOn(window->numberEdit));
        // The rate starts at 100.
        EXPECT_EQ(window->rateEdit->text(), u"100");
        // The start of a bar code (days 27 to 31) keeps its "-" and "$"; further on "-" rubs out.
        QTest::keyClicks(window->numberEdit, QStringLiteral("L-$010109-5"));
        // Enter splits the typed code between the number and seat fields, whose joined text is
        // checked.
        pressEnter();
        EXPECT_EQ(window->numberEdit->text() + window->seatEdit->text(), u"122831010105");
        // "+" returns focus to the number field for another code.
        press('+');
        ASSERT_TRUE(focusOn(window->numberEdit));
        window->numberEdit->clear();
        // The lower-cased bar code of the sold ticket still fills in its number and seat.
        QTest::keyClicks(window->numberEdit, BarcodeFromTicketNo(ticket.number).text.toLower());
        pressEnter();
        EXPECT_EQ(window->numberEdit->text() + window->seatEdit->text(), ticket.number);
        ASSERT_TRUE(focusOn(window->rateEdit));
        // A known ticket moves focus to the rate, shows the rate hint and fills in the ticket's
        // fare.
        EXPECT_EQ(window->statusLine->text(), kRefundRateHint);
        EXPECT_EQ(window->fareEdit->text(), TwoDecimals(fare));
        window->rateEdit->selectAll();
        QTest::keyClicks(window->rateEdit, QStringLiteral("30"));
        pressEnter();
        // A typed 30 is replaced by 50, and the amount follows RefundAmount at that rate.
        EXPECT_EQ(window->rateEdit->text(), u"50");
        EXPECT_EQ(window->amountEdit->text(), TwoDecimals(RefundAmount(fare, 50, 1)));
        // "h" sends focus back to the number field; the rate is then focused again by hand.
        press('h');
        ASSERT_TRUE(focusOn(window->numberEdit));
        window->rateEdit->setFocus();
        window->rateEdit->selectAll();
        QTest::keyClicks(window->rateEdit, QStringLiteral("8x0"));
        pressEnter();
        // The "x" in "8x0" is dropped, leaving 80.
        EXPECT_EQ(window->rateEdit->text(), u"80");
        ASSERT_TRUE(focusOn(window->refundButton));
        EXPECT_EQ(window->amountEdit->text(), TwoDecimals(RefundAmount(fare, 80, 1)));
        // Once the refund succeeds, the status line names the ticket, the prompter reports the
        // amount, the seat field is cleared and focus returns to the number field.
        window->refundButton->click();
        EXPECT_EQ(window->statusLine->text(),
                  QStringLiteral("票号:") + ticket.number + QStringLiteral(" 退票成功！"));
        EXPECT_EQ(sellerPrompter.informations,
                  QStringList{QStringLiteral("退票成功！应退:") + RefundAmount(fare, 80, 1).toText() +
                              QStringLiteral("元。")});
        EXPECT_TRUE(window->seatEdit->text().isEmpty());
        EXPECT_TRUE(focusOn(window->numberEdit));
    });
    QApplication::setActiveWindow(&desk);
    ASSERT_TRUE(focusOn(desk.fullCountSpin));
    // "t" opens the refund window; once it closes, the seat is free, and the refunded ticket has
    // left the pending list.
    press('t');
    EXPECT_TRUE(sellerPrompter.errors.isEmpty()) << sellerPrompter.errors.join(u'\n').toStdString();
    EXPECT_TRUE(seatsPainted(desk, SeatState::Sold).isEmpty());
    EXPECT_TRUE(desk.saleDesk().pendingTickets().tickets().isEmpty());
    // Like the sale, the refund reaches the watcher only through the poll.
    EXPECT_TRUE(WaitUntil([&] { return seatsPainted(watcher, SeatState::Sold).isEmpty(); }, kPollWaitMs));
}

// The seat menu's "&4.退票" opens the refund window on the seat's ticket; a refused refund says why.
TEST_F(SaleDeskWindowTest, TheSeatMenuHandsTheSeatsTicketToTheRefundWindow) {
    RecordingPrompter prompter;
    const std::unique_ptr<DeskWindow> station = workstation(QStringLiteral("1001"), prompter);
    const SystemClock clock;
    const std::unique_ptr<SaleDeskWindow> seller = admittedDesk(*station, clock);
    SaleDeskWindow& desk = *seller;
    const SoldTicket ticket = sellOneToGuangzhou(desk);
    ASSERT_FALSE(ticket.number.isEmpty());
    // Marking the ticket 开出 '是' is what makes the refund below be refused.
    station->server().execute(QStringLiteral("update 已售车票 set 开出='是' where 票号=") +
                              sqlText(ticket.number));

    // The outer timer acts on the seat's popup menu; the inner one acts on the refund window that
    // the menu's action opens.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The refund entry is the menu's fourth action.
        QAction* refund = menu->actions().value(3);
        ASSERT_EQ(refund->text(), u"&4.退票");
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<RefundWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            const auto closeWindow = qScopeGuard([window] { window->reject(); });
            EXPECT_EQ(window->numberEdit->text() + window->seatEdit->text(), ticket.number);
            EXPECT_EQ(window->fareEdit->text(), TwoDecimals(ticket.fare));
            window->refundButton->click();
            // A refused refund gives exactly the kNotRefundable error and keeps focus on the
            // number field.
            EXPECT_EQ(prompter.errors, QStringList{kNotRefundable});
            EXPECT_TRUE(focusOn(window->numberEdit));
        });
        refund->trigger();
        menu->close();
    });
    // The seat menu opens here; after the refused refund, the seat is still painted sold.
    emit desk.seatMap->seatMenuRequested(ticket.seat, desk.mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(seatsPainted(desk, SeatState::Sold), QList<int>{ticket.seat});
}

// Key L on a chosen trip opens "留位" with the seller as holder; Enter there holds that many seats.
TEST_F(SaleDeskWindowTest, KeyLHoldsSeatsThroughItsDialog) {
    RecordingPrompter prompter;
    const std::unique_ptr<DeskWindow> station = workstation(QStringLiteral("1001"), prompter);
    station->window->session().module.rights.canEdit = true;  // as the rights gate leaves a seller
    const SystemClock clock;
    SaleDeskWindow desk(*station->window, QString(), clock);
    ASSERT_TRUE(desk.openDesk());
    desk.show();
    chooseTripToGuangzhou(desk);
    desk.fullCountSpin->setValue(2);
    // The timer is tied to the desk, so it is dropped if the desk goes first; it accepts the 留位
    // dialog with Enter.
    QTimer::singleShot(0, &desk, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u"留位");
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("holderEdit"))->text(), u"1001");
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    // "L" opens the hold dialog for the two seats of the full count.
    press('L');
    EXPECT_EQ(desk.resultLine->text(), u"要求:2张,实留:2张")
        << (prompter.errors + prompter.informations).join(u'\n').toStdString();
    EXPECT_EQ(seatsPainted(desk, SeatState::Held).size(), 2);
    // The held seats are rows on the server as well, so soldSeats counts them.
    EXPECT_EQ(soldSeats(station->server(), *desk.saleDesk().trip()).size(), 2);
}

// A reprint whose ticket does not reach paper is in the reprint log all the same, and the seller
// hears why: a print run that cannot start says so at once, a port that cannot be written says so
// when the output goes out.
TEST_F(SaleDeskWindowTest, AReprintThatDoesNotReachPaperIsLoggedAndTheSellerHearsWhy) {
    RecordingPrompter prompter;
    const std::unique_ptr<DeskWindow> station = workstation(QStringLiteral("1001"), prompter);
    const SystemClock clock;
    const std::unique_ptr<SaleDeskWindow> seller = admittedDesk(*station, clock);
    SaleDeskWindow& desk = *seller;
    const SoldTicket ticket = sellOneToGuangzhou(desk);
    ASSERT_FALSE(ticket.number.isEmpty());
    const QString number = sqlText(ticket.number);

    // Both cases below break printing in place. The first case's broken port is still in force
    // during the second.
    DeskPrinting& printing = station->window->printing();
    struct Case {
        const char* name;
        std::function<void()> breakPrinting;
        QString told;  // how what the seller hears begins
    };
    const Case cases[] = {
        {"the port's folder does not exist",
         [&] {
             // The port setting now points at a file in a folder that does not exist.
             station->settings().setLocalValue(
                 OutputTargets::portSettingKey(QStringLiteral("LPT1")),
                 QFileInfo(station->portFile(QStringLiteral("LPT1"))).dir().filePath(u"gone/LPT1.prn"_qs));
         },
         QStringLiteral("无法打开打印端口 LPT1")},
        {"the ticket layout cannot be used",
         [&] {
             QFile layout(printing.ticketKit().layoutPath());
             ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
             // An unusable layout is written over the shipped one, and forgetLayout makes the kit
             // read the file again.
             layout.write("100|100|100|0|1200|300|x|0||宋体|0|\r\n");
             layout.close();
             printing.ticketKit().forgetLayout();
         },
         QStringLiteral("车票没有打印：")},
    };
    // This counts reprints across the cases, because each reprint adds a log row and raises the
    // ticket's PID.
    qsizetype reprinted = 0;
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.name);
        failing.breakPrinting();
        prompter.errors.clear();
        bool confirmed = false;
        // The timer confirms the 车票重打 dialog that the grid's double click opens.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<NumberConfirmDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), u"车票重打");
            confirmed = true;
            dialog->confirmButton->click();
        });
        emit desk.ticketGrid->doubleClicked(QModelIndex());
        // This flush sends queued raw output to the port, so a port that cannot be written reports
        // its error before the checks.
        printing.engine().flushRaw();
        ASSERT_TRUE(confirmed);
        ++reprinted;
        // Exactly one error per reprint: in the second case the layout fault is the only one
        // reported, although the port is still broken.
        ASSERT_EQ(prompter.errors.size(), 1) << prompter.errors.join(u'\n').toStdString();
        EXPECT_TRUE(prompter.errors.first().startsWith(failing.told))
            << prompter.errors.first().toStdString();
        const wire::DataSet logged = station->server().open(
            provider::Query, QStringLiteral("select 原流水号,新流水号 from 重打车票 where 票号=") + number);
        // Each reprint adds one 重打车票 row even though nothing reached paper.
        EXPECT_EQ(logged.rows.size(), reprinted);
        const wire::DataSet counted = station->server().open(
            provider::Query, QStringLiteral("select PID from 已售车票 where 票号=") + number);
        ASSERT_EQ(counted.rows.size(), 1);
        // The ticket's PID equals the number of reprints so far: 1, then 2.
        EXPECT_EQ(counted.rows.first().first().toString(), QString::number(reprinted));
    }
}

}  // namespace
