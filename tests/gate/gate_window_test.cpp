/*
 * Opens the gate window through the main window's menu as the checker would, and checks what it
 * shows and writes back for scanned barcodes, typed seats and trip codes, and the trip assignment
 * reached with F2. Each test puts a trip into checking by SQL and sells tickets at a desk where it
 * needs them, then logs the checker in on a desk window with the gate modules registered. The gate
 * opens modally, so each test's steps run in a zero-delay timer queued before the menu action is
 * triggered, and a flag set at the end of that timer proves they ran before the gate closed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <QGroupBox>
#include "common/sql.h"
#include "common/ticket_barcode.h"
#include "gate/gate_assignment_window.h"
#include "gate/gate_modules.h"
#include "gate/gate_window.h"
#include "gate/manual_check_dialog.h"
#include "gate/special_check_dialog.h"
#include "shell/desk_area.h"
#include "shell/grid_workspace.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "tests/gate/gate_station.h"
#include "tests/support/desk_window.h"
#include "tests/support/recording_prompter.h"

namespace {

// What a scanner does: nine characters and Enter.
void scan(GateWindow& gate, const QString& barcode) {
    // Types each character into the number edit, then Return submits it.
    QTest::keyClicks(gate.numberEdit, barcode);
    QTest::keyClick(gate.numberEdit, Qt::Key_Return);
}

}  // namespace

// Built on SaleStation, not GateStation, so there is no separate checker connection: the checker
// logs in through the desk window.
class GateWindowTest : public SaleStation {};

// The gate clerk 2001 opens the gate from the menu with 1101 in checking and scans a ticket sold
// for it: it passes, and scanned again it is told already checked; Esc closes the gate.
TEST_F(GateWindowTest, AScannedTicketPassesOnceAndTheTripCountsIt) {
    // The bus is read from the stop's record so the expected grid row and seat-panel heading can
    // name it.
    const QString bus = value(QStringLiteral("select 进站客车 from 站台客车 where 车次='1101'"));
    run(QStringLiteral("update 发车表 set 检票='是', 座位数=45, 承运客车=") + sqlText(bus) +
        QStringLiteral(" where 车次='1101'"));
    auto desk = openDesk();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    const SaleResult sale = desk->sell(byCount(1, 0));
    ASSERT_EQ(sale.written(), 1) << sale.notice.toStdString() << sale.message.toStdString();
    const QString number = sale.tickets.first().number;
    const ConvertedText barcode = BarcodeFromTicketNo(number);
    ASSERT_TRUE(barcode.ok());
    // Nine characters, the length a scanner sends.
    ASSERT_EQ(barcode.text.size(), 9);

    RecordingPrompter prompter;
    DeskWindow station(fixture, prompter);
    RegisterGateModules(*station.window, *station.window);
    ASSERT_TRUE(station.logIn(QStringLiteral("2001"), QStringLiteral("1234")))
        << prompter.errors.join(u'\n').toStdString();
    MainWindow& main = *station.window;
    QAction* entry = main.menuAction(menu::TicketMenu, menu::GateCheck);
    ASSERT_TRUE(entry->isEnabled());
    EXPECT_TRUE(main.deskArea()->pictureButton(2)->isEnabled());

    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* gate = qobject_cast<GateWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->windowTitle(), u"检票系统     条码或手工检票");
        EXPECT_EQ(main.workspace().title(), u"入站检票");
        // Columns: trip, line, time, seats, sold, checked, bus; nothing is checked yet.
        EXPECT_EQ(tripRow(*gate->tripGrid, QStringLiteral("1101")),
                  QStringLiteral("1101|广州班|06:30|45|1|0|") + bus);
        // The result line stays hidden until the first scan.
        EXPECT_FALSE(gate->resultLine->isVisible());

        scan(*gate, barcode.text);
        EXPECT_EQ(gate->resultLine->text(), u"[全票] 通过!");
        EXPECT_TRUE(gate->resultLine->isVisible());
        EXPECT_TRUE(gate->messageLine->text().isEmpty());
        EXPECT_EQ(gate->seatEdit->text(), u"01");
        EXPECT_EQ(gate->stopEdit->text(), u"广州");
        EXPECT_EQ(gate->serialLine->text(), u"NO.100001");
        EXPECT_TRUE(gate->numberEdit->text().isEmpty());
        EXPECT_EQ(gate->viewedTripEdit->text(), u"1101");
        EXPECT_EQ(gate->seatPanel->title(), u"班次售座情况表[1101]");
        EXPECT_EQ(gate->seatPanelHead->text(), QStringLiteral("班次:1101 广州班 06:30 车号:") + bus +
                                                   QStringLiteral(" 座数:45 售出:1 已检:1 "));
        EXPECT_EQ(gate->seatLabels.at(0)->text(), u"01[广州]√");
        EXPECT_EQ(gate->seatLabels.at(1)->text(), u"02[       ]");
        // The pass raises the trip's checked count in the grid from 0 to 1.
        EXPECT_EQ(tripRow(*gate->tripGrid, QStringLiteral("1101")),
                  QStringLiteral("1101|广州班|06:30|45|1|1|") + bus);

        // The same barcode again is refused, and the message names the checker who passed it.
        scan(*gate, barcode.text);
        EXPECT_EQ(gate->resultLine->text(), u"此票已检!");
        EXPECT_TRUE(gate->messageLine->text().endsWith(
            u"检票员:2001\n如有2张票，请检查其中一张是否为“重打票”(有则为恶意重打)！"));

        // Esc in the number edit closes the gate, which lets the menu action's trigger return.
        QTest::keyClick(gate->numberEdit, Qt::Key_Escape);
        EXPECT_FALSE(gate->isVisible());
        checked = true;
    });
    entry->trigger();
    ASSERT_TRUE(checked);
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    EXPECT_TRUE(prompter.informations.isEmpty()) << prompter.informations.join(u'\n').toStdString();
    EXPECT_EQ(value(QStringLiteral("select 开出 from 已售车票 where 票号=") + sqlText(number)), u"已检");
    EXPECT_EQ(value(QStringLiteral("select 检票员 from 已售车票 where 票号=") + sqlText(number)), u"2001");
    // After the gate closes the session's module name is expected to be back to "No".
    EXPECT_EQ(main.session().module.name, u"No");
}

// Typing a seat needs the manual-check permission: F4 takes the password, the server says whether
// it is the station's. With it, "02" checks seat 02 of the one trip checked here, and a trip code
// checks the rest of that trip at once.
TEST_F(GateWindowTest, TheManualCheckPasswordLetsTheClerkTypeSeatsAndWholeTrips) {
    const QString bus = value(QStringLiteral("select 进站客车 from 站台客车 where 车次='1101'"));
    run(QStringLiteral("update 发车表 set 检票='是', 座位数=45, 承运客车=") + sqlText(bus) +
        QStringLiteral(" where 车次='1101'"));
    auto desk = openDesk();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    // Four tickets on 1101, so seats 01 to 04 are sold.
    ASSERT_EQ(desk->sell(byCount(4, 0)).written(), 4);

    RecordingPrompter prompter;
    DeskWindow station(fixture, prompter);
    RegisterGateModules(*station.window, *station.window);
    ASSERT_TRUE(station.logIn(QStringLiteral("2001"), QStringLiteral("1234")));
    MainWindow& main = *station.window;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* gate = qobject_cast<GateWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(gate, nullptr);
        // Queues a timer that fills the permission dialog's password and closes it with Esc, then
        // presses F4 to open it; what the gate then allows shows whether the password was taken.
        const auto typePassword = [&](const QString& password) {
            QTimer::singleShot(0, [password] {
                auto* dialog = qobject_cast<ManualCheckDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->windowTitle(), u"手工检票许可");
                dialog->passwordEdit->setText(password);
                QTest::keyClick(dialog->passwordEdit, Qt::Key_Escape);
            });
            QTest::keyClick(gate->numberEdit, Qt::Key_F4);
        };
        const auto type = [&](const QString& entry) {
            QTest::keyClicks(gate->numberEdit, entry);
            QTest::keyClick(gate->numberEdit, Qt::Key_Return);
        };

        // Without the permission a typed seat is refused with the error result.
        type(QStringLiteral("02"));
        EXPECT_EQ(gate->resultLine->text(), u" 错 误!");
        // A password that is not the station's leaves the seat refused.
        typePassword(QStringLiteral("12345678"));
        type(QStringLiteral("02"));
        EXPECT_EQ(gate->resultLine->text(), u" 错 误!");

        typePassword(QStringLiteral("59317286"));
        type(QStringLiteral("02"));
        EXPECT_EQ(gate->resultLine->text(), u"[全票] 通过!");
        EXPECT_EQ(gate->seatEdit->text(), u"02");
        EXPECT_EQ(gate->seatLabels.at(1)->text(), u"02[广州]√");
        // Only seat 02 is marked checked; seat 01 is still unmarked.
        EXPECT_EQ(gate->seatLabels.at(0)->text(), u"01[广州]");

        // Typing the trip code checks the three tickets left of the four, so sold and checked both
        // read 4.
        type(QStringLiteral("1101"));
        EXPECT_EQ(gate->resultLine->text(), u"[整班检票]共检3张!");
        EXPECT_EQ(tripRow(*gate->tripGrid, QStringLiteral("1101")),
                  QStringLiteral("1101|广州班|06:30|45|4|4|") + bus);
        QTest::keyClick(gate->numberEdit, Qt::Key_Escape);
        checked = true;
    });
    main.menuAction(menu::TicketMenu, menu::GateCheck)->trigger();
    ASSERT_TRUE(checked);
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    // The database agrees: all four 1101 tickets are marked checked.
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票 where 开出='已检' and 车次='1101'")), u"4");
}

// F2 opens the assignment of trips to checking; the list menu's "取消检票" takes the row's trip
// out of checking, and the gate lists only what its gate filter shows.
TEST_F(GateWindowTest, TheGateArrangesItsTripsAndTakesThemOutOfChecking) {
    // 1101 is on gate 1 and 1102 on gate 2; with LedLX set to 1 below, the gate is expected to
    // list only 1101.
    run(QStringLiteral(
        "update 发车表 set 检票='是', 座位数=45, 承运客车='12301', 检票口='1' where 车次='1101'"));
    run(QStringLiteral(
        "update 发车表 set 检票='是', 座位数=45, 承运客车='12302', 检票口='2' where 车次='1102'"));
    RecordingPrompter prompter;
    DeskWindow station(fixture, prompter);
    RegisterGateModules(*station.window, *station.window);
    ASSERT_TRUE(station.logIn(QStringLiteral("2001"), QStringLiteral("1234")));
    // Written after login and before the gate opens, so the gate reads filter 1 when it starts.
    station.settings().writeSetting(u"LedLX", QStringLiteral("1"));
    MainWindow& main = *station.window;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* gate = qobject_cast<GateWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->arrangedTripsEdit->text(), u"1101");

        bool arranged = false;
        // F2 opens the assignment window modally, so this nested timer finds it and closes it with
        // Esc.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<GateAssignmentWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            arranged = true;
            QTest::keyClick(window->tripGrid, Qt::Key_Escape);
        });
        QTest::keyClick(gate->numberEdit, Qt::Key_F2);
        EXPECT_TRUE(arranged);

        // The only listed row is 1101; switchRowChecking is called directly, not through the list
        // menu.
        gate->tripGrid->selectRow(0);
        gate->switchRowChecking();
        EXPECT_EQ(gate->tripGrid->rowCount(), 0);
        EXPECT_TRUE(gate->arrangedTripsEdit->text().isEmpty());
        QTest::keyClick(gate->numberEdit, Qt::Key_Escape);
        checked = true;
    });
    main.menuAction(menu::TicketMenu, menu::GateCheck)->trigger();
    ASSERT_TRUE(checked);
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    // 1101 is out of checking with its bus cleared, while 1102, never listed on this gate, keeps
    // its bus and stays in checking.
    EXPECT_EQ(rows(QStringLiteral(
                       "select 车次,检票,承运客车 from 发车表 where 车次 in ('1101','1102') order by 车次"))
                  .join(u';'),
              u"1101|否|;1102|是|12302");
}
