/*
 * Drives the settlement sheet through its Qt windows as a clerk would: opened from the ticket menu
 * or with F5 from the gate window, with trips typed and confirmed or printed by keys. Because the
 * windows are modal, each test queues its steps with QTimer::singleShot before triggering the
 * action that opens the window. The steps then run inside that window's event loop, and a flag
 * checked afterwards proves they ran. SetUp leaves trip 1101 with two checked passengers to 广州,
 * and the recording prompter answers questions and collects every message for the checks after the
 * window closes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

#include "common/format_stamp.h"
#include "common/sql.h"
#include "gate/gate_modules.h"
#include "gate/gate_window.h"
#include "gate/settlement_sheet_panel.h"
#include "gate/settlement_sheet_window.h"
#include "gate/sheet_rows_model.h"
#include "shell/grid_workspace.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "shell/session.h"
#include "tests/gate/gate_station.h"
#include "tests/support/desk_window.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"

// Both tickets are checked in SetUp, so the trip settles with two boarded passengers and no
// confirmation warning.
class SettlementSheetWindowTest : public GateStation {
  protected:
    // Two tickets of 1101 to 广州, both checked.
    void SetUp() override {
        GateStation::SetUp();
        arrange(QStringLiteral("1101"), busOf(QStringLiteral("1101")), 45);
        auto desk = openDesk();
        const QStringList sold = sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 2, today());
        BoardingCheck gate = gateOn(checker->server);
        for (const QString& number : sold)
            ASSERT_TRUE(gate.check(number).passed());
    }

    // The gate clerk's workstation with the gate's modules in its menu.
    bool logIn(DeskWindow& station) {
        // The gate modules must be registered on the main window before logging in, or the menu
        // entries used below would be missing.
        RegisterGateModules(*station.window, *station.window);
        return station.logIn(kChecker, kCheckerPassword);
    }
};

// The clerk types the trip and Enter: the sheet shows the stop. F1 confirms after the question,
// which numbers the sheet and draws its bar code; F5 prints it (to a file on a desk without a
// printer). Esc goes back to the trip edit, and Esc there closes the window.
TEST_F(SettlementSheetWindowTest, TypeATripConfirmItAndPrintIt) {
    RecordingPrompter prompter;
    DeskWindow station(fixture, prompter);
    ASSERT_TRUE(logIn(station)) << prompter.errors.join(u'\n').toStdString();
    MainWindow& main = *station.window;
    QAction* entry = main.menuAction(menu::TicketMenu, menu::TripSheet);
    ASSERT_NE(entry, nullptr);

    bool shown = false;
    // Queued before the trigger, this runs once the modal window is the active modal widget. An
    // ASSERT failing here only leaves the lambda, so `shown` tells whether it ran.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<SettlementSheetWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(window);
        shown = true;
        EXPECT_EQ(
            window->windowTitle(),
            u"车次日结单--注：用三联三等分A4连续纸，针式打印机。如条码没打印出来，请直接按F5再打印一次");
        EXPECT_EQ(window->tripList->item(0, 0)->text(), u"1101");
        // The trip in checking is listed in red, and confirm stays disabled until a sheet is
        // loaded.
        EXPECT_EQ(window->tripList->item(0, 0)->foreground().color(), QColor(Qt::red));
        EXPECT_FALSE(window->confirmButton->isEnabled());

        QTest::keyClicks(window->tripEdit, QStringLiteral("1101"));
        QTest::keyClick(window->tripEdit, Qt::Key_Return);
        SettlementSheetPanel& panel = *window->panel;
        ASSERT_EQ(panel.rowsModel->rowCount(), 1);
        EXPECT_EQ(panel.rowsModel->index(0, SheetRowsModel::Stop).data().toString(), u"广州");
        EXPECT_EQ(panel.statusLabel->text(),
                  u"合计:2人  人公里:240  扣款:0.00元  应结金额:64.00元  打单:张伟");
        // Enter loads the sheet and clears the trip edit for the next trip.
        EXPECT_TRUE(window->tripEdit->text().isEmpty());
        EXPECT_TRUE(window->confirmButton->isEnabled());
        EXPECT_FALSE(window->printButton->isEnabled());
        EXPECT_TRUE(panel.barcodeLabel->pixmap().isNull());

        QTest::keyClick(window->deductionEdit, Qt::Key_F1);
        // The number uses the real current date, not the fixture clock; the window's sheet takes
        // its time from the system.
        const QString number = FormatStamp(stamp::DateDigits, QDateTime::currentDateTime()) + u"0001"_qs;
        EXPECT_EQ(panel.numberLabel->text(), u"单号:"_qs + number + u' ');
        EXPECT_FALSE(panel.barcodeLabel->pixmap().isNull());
        EXPECT_EQ(panel.barcodeLabel->pixmap().height(), SettlementSheetPanel::kScreenBarHeight);
        EXPECT_TRUE(window->printButton->isEnabled());
        EXPECT_FALSE(window->confirmButton->isEnabled());
        EXPECT_EQ(window->tripList->rowCount(), 0);

        const QSize screenSize = panel.size();
        // Printing must not resize the on-screen panel.
        QTest::keyClick(window->printButton, Qt::Key_F5);
        EXPECT_EQ(panel.size(), screenSize);

        QTest::keyClick(window->printButton, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->tripEdit->hasFocus());
        QTest::keyClick(window->tripEdit, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        // Closes the window if Esc failed to, so the modal loop ends and the test can report
        // instead of hanging.
        if (window->isVisible())
            window->reject();
    });
    entry->trigger();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    ASSERT_EQ(prompter.questions.size(), 1);
    // Besides the login's note that 2001 is logged in at the test's other desk too.
    ASSERT_GE(prompter.informations.size(), 2);
    // The last two messages are the save confirmation and the print-to-file note.
    const QStringList told = prompter.informations.mid(prompter.informations.size() - 2);
    EXPECT_EQ(told.at(0), u"结算单数据保存成功！");
    ASSERT_TRUE(told.at(1).startsWith(u"已打印到文件：")) << told.at(1).toStdString();
    // Drops the seven-character prefix 已打印到文件：, leaving the printed file's path.
    const QFileInfo printed(told.at(1).mid(7));
    EXPECT_TRUE(printed.exists() && printed.size() > 0) << printed.filePath().toStdString();
    EXPECT_EQ(value(QStringLiteral("select 检票 from 发车表 where 车次='1101'")), u"开出");
    EXPECT_EQ(station.settings().readSetting(u"KK"), u"0");
}

// F5 at the gate opens the settlement window through the menu's rights gate; when it closes the
// gate's module, rights and title are back. Without a trip in checking F5 only says why not.
TEST_F(SettlementSheetWindowTest, TheGateOpensTheSheetWithF5AndKeepsItsModule) {
    RecordingPrompter prompter;
    DeskWindow station(fixture, prompter);
    ASSERT_TRUE(logIn(station)) << prompter.errors.join(u'\n').toStdString();
    MainWindow& main = *station.window;

    bool settled = false;
    // The outer step runs in the gate window's modal loop and queues the inner one, which then
    // runs in the loop of the sheet window opened by F5.
    QTimer::singleShot(0, [&] {
        auto* gate = qobject_cast<GateWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(gate, nullptr);
        QApplication::setActiveWindow(gate);
        const ModuleRights gateRights = main.session().module.rights;
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<SettlementSheetWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            QApplication::setActiveWindow(sheet);
            EXPECT_EQ(main.session().module.name, u"车次日结");
            EXPECT_EQ(main.workspace().title(), u"车次日结单");
            QTest::keyClicks(sheet->tripEdit, QStringLiteral("1101"));
            QTest::keyClick(sheet->tripEdit, Qt::Key_Return);
            QTest::keyClick(sheet->deductionEdit, Qt::Key_F1);
            settled = true;
            QTest::keyClick(sheet->printButton, Qt::Key_Escape);
            QTest::keyClick(sheet->tripEdit, Qt::Key_Escape);
            if (sheet->isVisible())
                sheet->reject();
        });
        QTest::keyClick(gate->numberEdit, Qt::Key_F5);
        // Once the sheet closes, the gate's module name, rights and title are restored and its
        // menu entry is checked again.
        EXPECT_EQ(main.session().module.name, u"检票系统");
        EXPECT_EQ(main.session().module.rights.canEdit, gateRights.canEdit);
        EXPECT_TRUE(main.session().module.rights.open);
        EXPECT_EQ(main.workspace().title(), u"入站检票");
        EXPECT_TRUE(main.menuAction(menu::TicketMenu, menu::GateCheck)->isChecked());
        // The settled trip has left checking, so the gate's trip grid is empty.
        EXPECT_EQ(gate->tripGrid->rowCount(), 0);

        // With no trip in checking, a second F5 only reports why and opens nothing.
        QTest::keyClick(gate->numberEdit, Qt::Key_F5);
        EXPECT_EQ(prompter.informations.value(prompter.informations.size() - 1),
                  u"需要安排有检票车次时，才可以出单！");
        gate->reject();
    });
    main.menuAction(menu::TicketMenu, menu::GateCheck)->trigger();
    EXPECT_TRUE(settled);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 车次月结单")), u"1");
    // After the gate closes, the session's module name is No.
    EXPECT_EQ(main.session().module.name, u"No");
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
}
