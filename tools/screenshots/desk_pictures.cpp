/*
 * Drives real desk windows against a test server to take screenshots, with one function for each
 * role or window. Each function opens a desk, logs in and works the windows through their widgets
 * and simulated keys as an operator would, then hands the results to the Camera. A step that does
 * not reach its expected state is recorded with camera.fail, and the function goes on where it can
 * or returns early. Some functions depend on the server state that earlier ones leave. The gate
 * pictures put 1101 and 1102 in checking and sell tickets of 1101. The assignment pictures undo
 * that checking first. The sheet pictures settle 1101 with the passengers the gate checked.
 */
#include "tools/screenshots/desk_pictures.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

#include "common/clock.h"
#include "common/sql.h"
#include "common/ticket_barcode.h"
#include "gate/checking_bus_dialog.h"
#include "gate/gate_assignment_window.h"
#include "gate/gate_modules.h"
#include "gate/gate_window.h"
#include "gate/settlement_sheet_window.h"
#include "inspection/clickable_label.h"
#include "inspection/inspection_modules.h"
#include "inspection/inspection_settings_row.h"
#include "inspection/inspection_window.h"
#include "inspection/reason_dialog.h"
#include "inspection/record_sheet.h"
#include "printing/form_preview_window.h"
#include "printing/form_printer.h"
#include "reports/report_modules.h"
#include "route_network/festival_fare_row_dialog.h"
#include "route_network/festival_fare_window.h"
#include "route_network/master_record_forms.h"
#include "route_network/network_modules.h"
#include "route_network/open_stop_rule_dialog.h"
#include "route_network/scheduled_trip_form.h"
#include "sale/refund_window.h"
#include "sale/sale_desk.h"
#include "sale/sale_desk_window.h"
#include "sale/sale_modules.h"
#include "sale/seller_shift.h"
#include "sale/shift_window.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "shell/desk_printing.h"
#include "shell/grid_workspace.h"
#include "shell/login_dialog.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "shell/notice.h"
#include "shell/operator_rights_dialog.h"
#include "shell/platform/machine.h"
#include "shell/prompter.h"
#include "shell/server_link.h"
#include "shell/system_parameters.h"
#include "shell/tool_actions.h"
#include "tests/support/desk_window.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/wait_until.h"
#include "tools/screenshots/camera.h"
#include "tools/screenshots/dialog_watch.h"

namespace {

// The size of every desk's main window; openDesk sets it against the bottom right corner of the
// screen.
const QSize kWindowSize(1280, 800);
// The item of the inspection sheet that the inspector fails: the wheels.
constexpr int kInspectedWheels = 6;

// Keeps what the desk says, as the tests' prompter does; while `showBoxes` is set, the desk's
// information also comes up in the message box the operator sees.
class PicturePrompter : public RecordingPrompter {
  public:
    // Off by default, so the desk's information is only recorded and no box holds up a step.
    // TakeSellerPictures turns it on only around the refused departures, so that the box can be
    // pictured.
    bool showBoxes = false;
    void information(const QString& text) override {
        RecordingPrompter::information(text);
        if (showBoxes)
            boxes_.information(text);
    }

  private:
    MessageBoxPrompter boxes_;
};

// A workstation of the demo station as the program starts it, on the server's own machine (so it
// leaves the clock alone), with `code` proposed in its login window and its notices shown. The
// window fills the bottom right of the screen, where the notices come up.
std::unique_ptr<DeskWindow> openDesk(const ServerFixture& server, Prompter& prompter, const QString& code) {
    auto desk = std::make_unique<DeskWindow>(server, prompter);
    MainWindow& window = *desk->window;
    // Every module group is registered, so each desk has the whole menu whatever its operator may
    // use.
    RegisterNetworkModules(window, window);
    RegisterSaleModules(window, window);
    RegisterGateModules(window, window);
    RegisterInspectionModules(window, window);
    RegisterReportModules(window, window);
    // Notices go to ShowNotice, so the corner notices that Camera waits for and CloseNotices
    // closes really come up.
    window.setNotifier([](int kind, const QString& text) { ShowNotice(kind, text); });
    desk->machine().name = LocalMachine().hostName();
    desk->settings().writeSetting(u"LastOpno", code);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The top left is bottomRight minus the size plus (1,1), because QRect::bottomRight is the
    // last pixel inside. On an available area of 1920 by 1080 at the origin, bottomRight is
    // (1919,1079), and the window spans (640,280) to (1919,1079).
    window.setGeometry(
        QRect(screen.bottomRight() - QPoint(kWindowSize.width(), kWindowSize.height()) + QPoint(1, 1),
              kWindowSize));
    return desk;
}

// Polls the server until the desk has welcomed its own operator, so that no welcome comes up later
// in another picture.
bool awaitWelcome(MainWindow& window) {
    // Sends If_on_line on each poll and holds once the online list is no longer empty; false when
    // WaitUntil gives up.
    return WaitUntil([&] {
        window.sendToServer(QStringLiteral("If_on_line"));
        return !window.onlineList().isEmpty();
    });
}

// A desk logged in as the operator and welcomed, its notices closed; nothing when the login failed
// (the camera was told `refused`).
std::unique_ptr<DeskWindow> loggedInDesk(const ServerFixture& server, Prompter& prompter, const QString& code,
                                         const QString& password, Camera& camera, const QString& refused) {
    std::unique_ptr<DeskWindow> desk = openDesk(server, prompter, code);
    // When the login fails, the desk is destroyed on return and the caller gets null.
    if (!desk->logIn(code, password)) {
        camera.fail(refused);
        return nullptr;
    }
    // A welcome that never comes is not recorded as a failure here.
    awaitWelcome(*desk->window);
    CloseNotices();
    return desk;
}

// Compared with the action's whole text, so the caption must match exactly, any mnemonic ampersand
// included. Null when no entry matches.
QAction* menuBarEntry(MainWindow& window, const QString& caption) {
    for (QAction* action : window.menuBar()->actions()) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

// Takes a picture of the record edit form that `open` brings up, then closes it unchanged.
template <typename Form>
void pictureOfForm(Camera& camera, const std::function<void()>& open, const QString& name) {
    // WithDialog gives false when the form never shows, and that is recorded under the picture's
    // name.
    if (!WithDialog<Form>(open, [&](Form& form) {
            camera.dialog(form, name);
            form.reject();
        }))
        camera.fail(name + QStringLiteral(": the form did not come up"));
}

void reportErrors(Camera& camera, const QString& desk, const RecordingPrompter& prompter) {
    // Every error the desk raised becomes one failure line, with the desk's role in front.
    for (const QString& error : prompter.errors)
        camera.fail(desk + QStringLiteral(" was told: ") + error);
}

}  // namespace

void TakeSellerPictures(const ServerFixture& server, Camera& camera) {
    PicturePrompter prompter;
    const std::unique_ptr<DeskWindow> desk = openDesk(server, prompter, QStringLiteral("1001"));
    MainWindow& window = *desk->window;
    // The callback returns without acting when the operator choice already has entries. Otherwise
    // it connects, pictures the login window with its notices, closes them and logs in with the
    // typed password.
    const bool loggedIn = desk->start([&](LoginDialog& login) {
        if (login.operatorChoice->count() > 0)
            return;
        login.connectToServer();
        camera.window(window, QStringLiteral("login-window.png"));
        CloseNotices();
        login.passwordEdit->setText(QStringLiteral("1234"));
        login.logIn();
    });
    if (!loggedIn) {
        camera.fail(QStringLiteral("the seller could not log in"));
        reportErrors(camera, QStringLiteral("the seller"), prompter);
        return;
    }
    if (!awaitWelcome(window))
        camera.fail(QStringLiteral("the seller's desk was not welcomed"));
    camera.window(window, QStringLiteral("main-window-after-login.png"));
    CloseNotices();

    QAction* ticketMenu = menuBarEntry(window, menu::TicketMenu);
    // A missing Ticket menu is not reported itself; the wait for the popup below then fails.
    if (ticketMenu != nullptr)
        window.menuBar()->setActiveAction(ticketMenu);
    if (!WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }))
        camera.fail(QStringLiteral("the ticket menu did not open"));
    camera.window(window, QStringLiteral("main-window-seller-menu.png"));
    // The menu is closed so that its popup is not drawn in front of the later pictures.
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();

    prompter.showBoxes = true;
    // The refusal is caught only as a message box, which comes up only because showBoxes is set.
    const bool refused =
        WithDialog<QMessageBox>([&] { window.menuAction(menu::TicketMenu, menu::Departures)->trigger(); },
                                [&](QMessageBox& box) {
                                    camera.window(window, QStringLiteral("main-window-seller-refused.png"));
                                    box.accept();
                                });
    // Turned off again, so that later information is only recorded.
    prompter.showBoxes = false;
    if (!refused)
        camera.fail(QStringLiteral("the seller was not refused the departures"));
    reportErrors(camera, QStringLiteral("the seller"), prompter);
}

void TakeAdministratorPictures(const ServerFixture& server, Camera& camera) {
    PicturePrompter prompter;
    const std::unique_ptr<DeskWindow> desk = openDesk(server, prompter, QStringLiteral("0000"));
    MainWindow& window = *desk->window;
    // The administrator logs in directly, with no picture of the login window.
    if (!desk->logIn(QStringLiteral("0000"), QStringLiteral("admin"))) {
        camera.fail(QStringLiteral("the administrator could not log in"));
        reportErrors(camera, QStringLiteral("the administrator"), prompter);
        return;
    }
    if (!awaitWelcome(window))
        camera.fail(QStringLiteral("the administrator's desk was not welcomed"));
    CloseNotices();
    GridWorkspace& workspace = window.workspace();

    window.menuAction(menu::TicketMenu, menu::Departures)->trigger();
    camera.window(window, QStringLiteral("main-window-departures.png"));
    window.closeModule();

    // WithDialog gives false when the dialog never shows. Every dialog step below is checked the
    // same way and recorded under its own text.
    const bool rightsShown = WithDialog<OperatorRightsDialog>(
        [&] { window.menuAction(menu::SystemMenu, menu::OperatorRights)->trigger(); },
        [&](OperatorRightsDialog& rights) {
            rights.operatorGrid->selectRow(1);  // 1001, a seller
            camera.window(window, QStringLiteral("rights-window.png"));
            rights.closeButton->click();
        });
    if (!rightsShown)
        camera.fail(QStringLiteral("the rights window did not come up"));
    // Qt's own button of the about box, in Chinese.
    if (!WithDialog<QMessageBox>([&] { window.menuAction(menu::AboutMenu, QString())->trigger(); },
                                 [&](QMessageBox& about) {
                                     camera.window(window, QStringLiteral("about-box.png"));
                                     about.accept();
                                 }))
        camera.fail(QStringLiteral("the about box did not come up"));

    window.menuAction(menu::SystemMenu, menu::Fares)->trigger();
    // Row 2 is selected so that the Edit tool action below opens that fare in the form.
    workspace.grid()->selectRow(2);
    camera.window(window, QStringLiteral("fare_grid.png"));
    pictureOfForm<StopFareForm>(
        camera, [&] { workspace.runToolAction(ToolAction::Edit); }, QStringLiteral("fare_edit_form.png"));

    // The Chart tool action on the fare module opens the festival fares. Before the picture, two
    // dates are added and a 15 percent raise is applied to the fare class chosen by its text.
    const bool festivalShown = WithDialog<FestivalFareWindow>(
        [&] { workspace.runToolAction(ToolAction::Chart); },
        [&](FestivalFareWindow& festival) {
            for (const QString& date : {QStringLiteral("20260101"), QStringLiteral("20261001")}) {
                // Each date is typed into the choice and added with the button, one after the
                // other.
                festival.dateChoice->setEditText(date);
                festival.addDateButton->click();
            }
            festival.fareClassChoice->setCurrentText(QStringLiteral("全部票价"));
            festival.raisePercent->setValue(15);
            festival.raiseButton->click();
            festival.fareGrid->selectRow(2);
            camera.dialog(festival, QStringLiteral("festival_fares.png"));
            // The row editor is opened from inside the festival window's callback, so it is
            // pictured while the festival window is still open.
            if (!WithDialog<FestivalFareRowDialog>([&] { festival.editCurrentRow(); },
                                                   [&](FestivalFareRowDialog& row) {
                                                       camera.dialog(row,
                                                                     QStringLiteral("festival_fare_row.png"));
                                                       row.reject();
                                                   }))
                camera.fail(QStringLiteral("the festival fare row editor did not come up"));
            festival.closeButton->click();
        });
    if (!festivalShown)
        camera.fail(QStringLiteral("the festival fares did not come up"));

    window.menuAction(menu::SystemMenu, menu::Buses)->trigger();
    // The fare module was replaced by the bus module in the same workspace, so Edit now opens a
    // bus record in BusForm.
    pictureOfForm<BusForm>(
        camera, [&] { workspace.runToolAction(ToolAction::Edit); }, QStringLiteral("bus_form.png"));

    window.menuAction(menu::TicketMenu, menu::Timetable)->trigger();
    camera.window(window, QStringLiteral("timetable.png"));
    // Edit on the timetable opens the selected trip in ScheduledTripForm, and the rule dialog is
    // opened from that form.
    const bool tripShown = WithDialog<ScheduledTripForm>(
        [&] { workspace.runToolAction(ToolAction::Edit); },
        [&](ScheduledTripForm& trip) {
            camera.dialog(trip, QStringLiteral("trip_form.png"));
            // The rule dialog as someone fills in the days of the month it runs on, left with Esc.
            if (!WithDialog<OpenStopRuleDialog>([&] { trip.ruleButton->click(); },
                                                [&](OpenStopRuleDialog& rule) {
                                                    rule.onDaysOfMonthButton->click();
                                                    rule.onDaysOfMonthEdit->setText(
                                                        QStringLiteral("06,08,10,20,26"));
                                                    camera.dialog(rule, QStringLiteral("open_stop_rule.png"));
                                                    rule.reject();
                                                }))
                camera.fail(QStringLiteral("the open/stop rule did not come up"));
            // The trip form is rejected after its rule dialog, so nothing in the trip is stored.
            trip.reject();
        });
    if (!tripShown)
        camera.fail(QStringLiteral("the trip form did not come up"));
    window.closeModule();
    reportErrors(camera, QStringLiteral("the administrator"), prompter);
}

namespace {

// Tomorrow's first trip to 广州 on the desk, chosen as the seller's keys would: the date, the stop,
// the trip list and its first row.
bool chooseTomorrowsTrip(SaleDeskWindow& desk) {
    // Moves the date one day on from whatever the date edit shows.
    desk.travelDateEdit->setDate(desk.travelDateEdit->date().addDays(1));
    // The fields get focus as with the Tab key, and the desk is asked for its trip only after the
    // count field has focus.
    desk.stopChoice->setFocus(Qt::TabFocusReason);
    // MatchEndsWith finds an entry whose text ends with the name, whatever comes before it; -1
    // when there is none.
    const int guangzhou = desk.stopChoice->findText(QStringLiteral("广州"), Qt::MatchEndsWith);
    if (guangzhou < 0)
        return false;
    desk.stopChoice->setCurrentIndex(guangzhou);
    desk.tripCodeEdit->setFocus(Qt::TabFocusReason);
    desk.fullCountSpin->setFocus(Qt::TabFocusReason);
    // True only when the desk holds a trip after the focus has reached the count field.
    return desk.saleDesk().trip().has_value();
}

// The refund window (key T) on the last ticket sold: its number typed, the rate 80 entered, and
// the refund button next.
void takeRefundPicture(SaleDeskWindow& saleDesk, Camera& camera) {
    // The ticket refunded is the last of the desk's pending tickets.
    const QList<PendingTicket> sold = saleDesk.saleDesk().pendingTickets().tickets();
    if (sold.isEmpty()) {
        camera.fail(QStringLiteral("no ticket to refund"));
        return;
    }
    const QString number = sold.last().number;
    const bool shown =
        WithDialog<RefundWindow>([&] { saleDesk.refundButton->click(); },
                                 [&](RefundWindow& refund) {
                                     QApplication::setActiveWindow(&refund);
                                     // The number is split over two fields: the first 10
                                     // characters, and the rest as the seat. A number of 12
                                     // characters gives 10 and 2.
                                     refund.numberEdit->setText(number.left(10));
                                     refund.seatEdit->setText(number.mid(10));
                                     refund.rateEdit->setFocus(Qt::TabFocusReason);
                                     refund.rateEdit->setText(QStringLiteral("80"));
                                     refund.refundButton->setFocus(Qt::TabFocusReason);
                                     camera.dialog(refund, QStringLiteral("refund-window.png"));
                                     refund.reject();
                                 });
    if (!shown)
        camera.fail(QStringLiteral("the refund window did not come up"));
}

}  // namespace

void TakeSaleDeskPictures(const ServerFixture& server, Camera& camera) {
    PicturePrompter prompter;
    const std::unique_ptr<DeskWindow> desk =
        loggedInDesk(server, prompter, QStringLiteral("1001"), QStringLiteral("1234"), camera,
                     QStringLiteral("the seller could not log in to sell"));
    if (!desk)
        return;
    MainWindow& window = *desk->window;
    const bool shown = WithDialog<SaleDeskWindow>(
        [&] { window.menuAction(menu::TicketMenu, menu::SaleDesk)->trigger(); },
        [&](SaleDeskWindow& saleDesk) {
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            // Inset by 20 pixels on each side of the available screen, rather than at the desk's
            // 1280 by 800.
            saleDesk.setGeometry(screen.adjusted(20, 20, -20, -20));
            QApplication::setActiveWindow(&saleDesk);
            if (!chooseTomorrowsTrip(saleDesk)) {
                camera.fail(QStringLiteral("no trip to 广州 tomorrow"));
                saleDesk.reject();
                return;
            }
            // Half the bus sold or held by earlier sales.
            SaleRequest earlier;
            // The two earlier sales take 16 + 6 and 3 + 0 tickets, 25 in all, and the second is
            // only held.
            earlier.counts = {16, 6};
            saleDesk.saleDesk().sell(earlier);
            earlier.counts = {3, 0};
            earlier.hold = true;
            saleDesk.saleDesk().sell(earlier);
            // Cleared so that the earlier sales are not counted in the total shown for the
            // pictured sale.
            saleDesk.saleDesk().clearRunningTotal();
            saleDesk.tripCodeEdit->setFocus(Qt::TabFocusReason);
            saleDesk.fullCountSpin->setFocus(Qt::TabFocusReason);
            // The pictured sale is 2 and 1 tickets, chosen after the focus has returned to the
            // count field.
            saleDesk.fullCountSpin->setValue(2);
            saleDesk.halfCountSpin->setValue(1);
            camera.dialog(saleDesk, QStringLiteral("sale-desk-seat-map.png"));

            saleDesk.receivedEdit->setFocus(Qt::TabFocusReason);
            // 200 is typed as the money received before the sale; a result panel must show
            // afterwards.
            saleDesk.receivedEdit->setText(QStringLiteral("200"));
            saleDesk.sellButton->click();
            if (!saleDesk.resultPanel->isVisible())
                camera.fail(QStringLiteral("the sale desk showed no result"));
            camera.dialog(saleDesk, QStringLiteral("sale-desk-after-sale.png"));
            // The refund is pictured while the sale desk is still open, on the last ticket it
            // holds.
            takeRefundPicture(saleDesk, camera);
            saleDesk.reject();
        });
    if (!shown)
        camera.fail(QStringLiteral("the sale desk did not come up"));
    reportErrors(camera, QStringLiteral("the seller at the sale desk"), prompter);
}

void TakeShiftPictures(const ServerFixture& server, Camera& camera) {
    PicturePrompter prompter;
    const std::unique_ptr<DeskWindow> desk =
        loggedInDesk(server, prompter, QStringLiteral("1001"), QStringLiteral("1234"), camera,
                     QStringLiteral("the seller could not log in to settle"));
    if (!desk)
        return;
    MainWindow& window = *desk->window;
    const bool shown = WithDialog<ShiftWindow>(
        [&] { window.menuAction(menu::TicketMenu, menu::ShiftRegistration)->trigger(); },
        [&](ShiftWindow& shift) {
            QApplication::setActiveWindow(&shift);
            // The finance operator is chosen by the text 3001; findText gives -1 when it is
            // missing, which clears the choice.
            shift.financeChoice->setCurrentIndex(shift.financeChoice->findText(QStringLiteral("3001")));
            shift.sellerPasswordEdit->setText(QStringLiteral("1234"));
            shift.financePasswordEdit->setText(QStringLiteral("1234"));
            shift.voidsEdit->setFocus(Qt::TabFocusReason);
            camera.dialog(shift, QStringLiteral("shift-window.png"));
            // Settled, the list of the shift comes up in the preview and is closed unprinted.
            if (!WithDialog<FormPreviewWindow>([&] { shift.confirm(); },
                                               [&](FormPreviewWindow& preview) {
                                                   camera.dialog(preview,
                                                                 QStringLiteral("settlement-preview.png"));
                                                   preview.reject();
                                               }))
                camera.fail(QStringLiteral("the settlement list did not come up in the preview"));
            // The shift window may already be closed after confirming, so it is rejected only when
            // still shown.
            if (shift.isVisible())
                shift.reject();
        });
    if (!shown)
        camera.fail(QStringLiteral("the shift window did not come up"));
    reportErrors(camera, QStringLiteral("the seller settling the shift"), prompter);
}

namespace {

// Five in the morning of the server's day, when every trip of the day still sells.
class EarlyMorning final : public Clock {
  public:
    // Fixed at 05:00 of the given day, whatever the real time.
    explicit EarlyMorning(QDate day) : moment_(day, QTime(5, 0)) {}
    QDateTime now() const override { return moment_; }

  private:
    QDateTime moment_;
};

// Today's tickets of 1101 to 广州, sold by 1001 early in the morning; their numbers.
QStringList sellTodaysTickets(const ServerFixture& server, int count) {
    // Sells without any window, through a second session of 1001 and a bare SaleDesk.
    LoggedInDesk seller(server, QStringLiteral("1001"), QStringLiteral("1234"));
    // All six rights are asked for, and the session gets the rights that AdmitToSaleDesk grants.
    const ModuleRights granted{true, true, true, true, true, true};
    const SaleDeskAdmission admission =
        AdmitToSaleDesk(seller.server, seller.session.user.code, granted, SaleDeskAttempt::First);
    seller.session.module.rights = admission.rights;
    const SystemParameters parameters =
        SystemParameters::fromRow(seller.server.open(provider::SystemParameters));
    const EarlyMorning clock(seller.server.serverTime().date());
    // The desk's folder exists only during this function and is removed at its end.
    QTemporaryDir folder;
    SaleDesk desk(seller.server, seller.session, parameters, clock, seller.prompter, folder.path(),
                  admission.shiftNumber);
    desk.open();
    desk.chooseTravelDate(clock.now().date());
    const wire::DataSet stop = seller.server.open(
        provider::Query, QStringLiteral("select 站点编号 from 票价表 where 站点名称='广州'"));
    // An empty list stands for every failure: no such stop, no trip 1101, or a trip that cannot be
    // sold. The caller checks for exactly the count it asked for.
    if (stop.rows.isEmpty())
        return {};
    desk.listTrips(stop.rows.first().first().toString(), QStringLiteral("广州"), TripFilter::All);
    // findRecord is given the trip code 1101; setUpTrip must then report the trip as sellable.
    if (!desk.tripList().rows().findRecord(QStringLiteral("车次"), true, QStringLiteral("1101")) ||
        !desk.setUpTrip().sellable)
        return {};
    SaleRequest request;
    // Every ticket goes in the first count and none in the second.
    request.counts = {count, 0};
    QStringList numbers;
    // The numbers are given back in the order in which the sale returned its tickets.
    for (const SoldTicket& ticket : desk.sell(request).tickets)
        numbers.append(ticket.number);
    desk.close();
    return numbers;
}

}  // namespace

void TakeGatePictures(const ServerFixture& server, Camera& camera) {
    PicturePrompter prompter;
    const std::unique_ptr<DeskWindow> desk =
        loggedInDesk(server, prompter, QStringLiteral("2001"), QStringLiteral("1234"), camera,
                     QStringLiteral("the gate clerk could not log in"));
    if (!desk)
        return;
    MainWindow& window = *desk->window;
    // 1101 and 1102 are being checked, each on the bus that came in for it.
    for (const QString& trip : {QStringLiteral("1101"), QStringLiteral("1102")})
        desk->server().execute(
            QStringLiteral("update 发车表 set 检票='是', 座位数=45, 承运客车=(select 进站客车 from 站台客车 "
                           "where 车次=") +
            sqlText(trip) + QStringLiteral(") where 车次=") + sqlText(trip));
    // Sold once the trips are in checking, so that their sold counts grow too.
    const QStringList sold = sellTodaysTickets(server, 6);
    // Anything but exactly six numbers stops the gate pictures, because four scans of three
    // tickets follow.
    if (sold.size() != 6) {
        camera.fail(QStringLiteral("no tickets of 1101 sold for the gate"));
        return;
    }
    const bool shown = WithDialog<GateWindow>(
        [&] { window.menuAction(menu::TicketMenu, menu::GateCheck)->trigger(); },
        [&](GateWindow& gate) {
            QApplication::setActiveWindow(&gate);
            // Three passengers scanned, then the first comes through again.
            for (const QString& number : {sold.at(0), sold.at(1), sold.at(2), sold.at(0)}) {
                // Each number is typed as its barcode text, then Return, as a scanner would send
                // it.
                QTest::keyClicks(gate.numberEdit, BarcodeFromTicketNo(number).text);
                QTest::keyClick(gate.numberEdit, Qt::Key_Return);
            }
            // The result line is compared with the exact text for a ticket already checked; any
            // other text is recorded.
            if (gate.resultLine->text() != u"此票已检!")
                camera.fail(QStringLiteral("the gate did not find the ticket checked: ") +
                            gate.resultLine->text());
            camera.dialog(gate, QStringLiteral("gate-window.png"));
            gate.reject();
        });
    if (!shown)
        camera.fail(QStringLiteral("the gate window did not come up"));
    reportErrors(camera, QStringLiteral("the gate clerk"), prompter);
}

void TakeGateAssignmentPictures(const ServerFixture& server, Camera& camera) {
    PicturePrompter prompter;
    const std::unique_ptr<DeskWindow> desk =
        loggedInDesk(server, prompter, QStringLiteral("2001"), QStringLiteral("1234"), camera,
                     QStringLiteral("the gate clerk could not log in"));
    if (!desk)
        return;
    MainWindow& window = *desk->window;
    // No trip in checking yet, whatever the gate's pictures left.
    desk->server().execute(
        QStringLiteral("update 发车表 set 检票='否', 承运客车='', 座位数=0, 车属单位='' where 检票='是'"));
    // The window works with the early-morning clock, so every trip of the day can be listed.
    const EarlyMorning clock(desk->server().serverTime().date());
    GateAssignmentWindow assignment(window, clock, &window);
    if (!assignment.openWindow()) {
        camera.fail(QStringLiteral("the assignment window could not list the trips"));
        return;
    }
    assignment.show();
    QApplication::setActiveWindow(&assignment);
    QTableWidget& grid = *assignment.tripGrid;
    // 1101 and 1102 go into checking, each with the bus offered: the one that came in for it.
    for (const QString& trip : {QStringLiteral("1101"), QStringLiteral("1102")}) {
        // rowOf gives a negative row when the trip is not listed, and the pictures stop there.
        const int row = assignment.assignment().rowOf(trip);
        if (row < 0) {
            camera.fail(trip + QStringLiteral(" is not listed for assignment"));
            return;
        }
        grid.setCurrentCell(row, 0);
        const bool asked = WithDialog<CheckingBusDialog>(
            [&] { QTest::keyClick(&grid, Qt::Key_Return); },
            [&](CheckingBusDialog& dialog) {
                QApplication::setActiveWindow(&dialog);
                // The bus list's popup is hidden, then Return is pressed on each field in turn,
                // keeping what each offers.
                dialog.busBox->hidePopup();
                QTest::keyClick(dialog.busBox, Qt::Key_Return);
                // Only the dialog of the second trip is pictured.
                if (trip == u"1102")
                    camera.dialog(dialog, QStringLiteral("checking-bus-dialog.png"));
                QTest::keyClick(dialog.seatEdit, Qt::Key_Return);
                QTest::keyClick(dialog.organisationEdit, Qt::Key_Return);
            });
        if (!asked)
            camera.fail(QStringLiteral("no bus was asked for ") + trip);
    }
    // The trips are compared as one joined text, so both must be in checking, in this order.
    if (assignment.arrangedTrips() != u"1101,1102")
        camera.fail(QStringLiteral("the trips in checking are ") + assignment.arrangedTrips());
    camera.dialog(assignment, QStringLiteral("gate-assignment.png"));
    assignment.reject();
    reportErrors(camera, QStringLiteral("the gate clerk assigning trips"), prompter);
}

void TakeSheetPictures(const ServerFixture& server, Camera& camera) {
    PicturePrompter prompter;
    const std::unique_ptr<DeskWindow> desk =
        loggedInDesk(server, prompter, QStringLiteral("2001"), QStringLiteral("1234"), camera,
                     QStringLiteral("the gate clerk could not log in to settle a trip"));
    if (!desk)
        return;
    MainWindow& window = *desk->window;
    // 1101 leaves with the passengers the gate checked; the clerk takes a yuan off every ticket.
    const bool shown = WithDialog<SettlementSheetWindow>(
        [&] { window.menuAction(menu::TicketMenu, menu::TripSheet)->trigger(); },
        [&](SettlementSheetWindow& sheet) {
            QApplication::setActiveWindow(&sheet);
            QTest::keyClicks(sheet.tripEdit, QStringLiteral("1101"));
            QTest::keyClick(sheet.tripEdit, Qt::Key_Return);
            // The deduction field is cleared, 1 is typed and F1 is pressed; a stored sheet then
            // has a number in its header.
            sheet.deductionEdit->clear();
            QTest::keyClicks(sheet.deductionEdit, QStringLiteral("1"));
            QTest::keyClick(sheet.deductionEdit, Qt::Key_F1);
            if (sheet.sheet().header().number.isEmpty())
                camera.fail(QStringLiteral("the sheet of 1101 was not stored"));
            camera.dialog(sheet, QStringLiteral("trip-settlement-sheet.png"));
            sheet.reject();
        });
    if (!shown)
        camera.fail(QStringLiteral("the settlement window did not come up"));
    reportErrors(camera, QStringLiteral("the gate clerk settling a trip"), prompter);
}

void TakeLostServerPictures(Camera& camera) {
    // A server of its own, because it is stopped below; the server the other functions share keeps
    // running.
    ServerFixture server({.demo = true, .testAdministrator = false});
    if (!server.started()) {
        camera.fail(QStringLiteral("the server of the lost-server picture did not start: ") +
                    server.failure());
        return;
    }
    PicturePrompter prompter;
    const std::unique_ptr<DeskWindow> desk =
        loggedInDesk(server, prompter, QStringLiteral("0000"), QStringLiteral("admin"), camera,
                     QStringLiteral("the administrator could not log in to lose the server"));
    if (!desk)
        return;
    MainWindow& window = *desk->window;
    // Every registration on the stopped server's port, so no other server on this machine answers.
    for (int registration = 2; registration <= ServerLink::kRegistrations; ++registration) {
        desk->settings().setLocalValue(QStringLiteral("Servers/Port%1").arg(registration),
                                       QString::number(server.port()));
    }
    // The routes module is opened with row 1 selected, so the picture shows a working screen at
    // the moment the link is lost.
    window.menuAction(menu::SystemMenu, menu::Routes)->trigger();
    window.workspace().grid()->selectRow(1);
    ServerLink& link = window.serverLink();
    // An hour between polls keeps the desk from polling by itself; the wait below polls by hand
    // until the loss is seen.
    link.setPollInterval(3600 * 1000);
    server.stop();
    if (!WaitUntil([&] {
            link.pollMessages();
            return link.isLinkLost();
        }))
        camera.fail(QStringLiteral("the desk did not notice that its server stopped"));
    camera.window(window, QStringLiteral("main-window-server-lost.png"));
    CloseNotices();
    window.closeModule();
    reportErrors(camera, QStringLiteral("the desk that lost its server"), prompter);
}

void TakeInspectionPictures(const ServerFixture& server, Camera& camera) {
    PicturePrompter prompter;
    const std::unique_ptr<DeskWindow> desk =
        loggedInDesk(server, prompter, QStringLiteral("4001"), QStringLiteral("1234"), camera,
                     QStringLiteral("the inspector could not log in"));
    if (!desk)
        return;
    MainWindow& window = *desk->window;
    // A ServerError while the settings are stored is recorded, and no inspection picture is taken.
    try {
        // The station's settings as a new station starts with them, so no editor comes up first.
        InspectionSettingsRow(desk->server()).readOrStore(InspectionSettings::defaults());
    } catch (const ServerError& error) {
        camera.fail(QStringLiteral("the inspection settings could not be stored: ") + error.message());
        return;
    }
    QTemporaryDir printFolder;
    // Printing goes to a PDF in a temporary folder, and the printer's page pictures are read back
    // below.
    window.printing().formPrinter().setTarget(printFolder.filePath(QStringLiteral("notice.pdf")));

    const bool shown = WithDialog<InspectionWindow>(
        [&] { window.menuAction(menu::TicketMenu, menu::Inspection)->trigger(); },
        [&](InspectionWindow& inspection) {
            QApplication::setActiveWindow(&inspection);
            // The bus is typed into the box and confirmed with Return before its sheet is marked.
            inspection.busBox->setEditText(QStringLiteral("30218"));
            QTest::keyClick(inspection.busBox, Qt::Key_Return);
            // The marks are indexed from 0, so the sixth item of the sheet is at index 5.
            QTest::mouseClick(inspection.sheet->marks[kInspectedWheels - 1], Qt::LeftButton);
            const bool reasonWritten = WithDialog<ReasonDialog>(
                [&] { QTest::mouseClick(inspection.sheet->reasonLine, Qt::LeftButton); },
                [](ReasonDialog& dialog) {
                    dialog.memo->setPlainText(QStringLiteral("左前轮胎面磨损露出帘布层，须更换轮胎后复检。"));
                    dialog.okButton->click();
                });
            if (!reasonWritten)
                camera.fail(QStringLiteral("the reason dialog did not come up"));
            camera.dialog(inspection, QStringLiteral("inspection-window.png"));

            // The tyre changed, the bus passes and gets its notice.
            QTest::mouseClick(inspection.sheet->marks[kInspectedWheels - 1], Qt::LeftButton);
            inspection.saveButton->click();
            if (!inspection.printNoticeButton->isEnabled())
                camera.fail(QStringLiteral("the passed inspection did not allow its notice"));
            inspection.printNotice(false);
            // Only the first page of the notice is saved as a picture; no pages at all is recorded
            // as a failure.
            const QList<QImage> pages = window.printing().formPrinter().pagePictures();
            if (pages.isEmpty())
                camera.fail(QStringLiteral("the notice has no page"));
            else
                camera.image(pages.first(), QStringLiteral("inspection-notice.png"));
            inspection.reject();
        });
    if (!shown)
        camera.fail(QStringLiteral("the inspection window did not come up"));
    reportErrors(camera, QStringLiteral("the inspector"), prompter);
}
