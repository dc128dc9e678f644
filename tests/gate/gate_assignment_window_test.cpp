/*
 * Drives the gate-assignment window by keys and mouse on its trip grid, and checks both the grid's
 * rows and the departure table behind them. The fixture logs the checker in on a desk window,
 * builds the assignment window over the main window with the fixture's clock, opens it and makes
 * it the active window so key clicks reach it. Modal dialogs are answered from zero-delay timers
 * queued before the key that opens them, because that key click does not return until the dialog's
 * event loop ends. TearDown fails any test that left an error in the recording prompter.
 */
#include "gate/gate_assignment_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

#include "gate/checking_bus_dialog.h"
#include "tests/gate/gate_station.h"
#include "tests/support/desk_window.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"

namespace {

// Gives an empty string while no row is current (currentRow is -1); otherwise it assumes the
// current row has an item in column 0.
QString currentTrip(const QTableWidget& grid) {
    return grid.currentRow() < 0 ? QString() : grid.item(grid.currentRow(), 0)->text();
}

// Reads column 7 of every row and keeps the first of each repeated value, in the order seen, so
// rows on gates 3, 3 and 3 give just {"3"}.
QStringList listedGates(const QTableWidget& grid) {
    QStringList gates;
    for (int row = 0; row < grid.rowCount(); ++row)
        gates.append(grid.item(row, 7)->text());
    gates.removeDuplicates();
    return gates;
}

// Null when nothing is modal or the modal widget is not a CheckingBusDialog; the tests use that
// null to tell whether the dialog was asked for.
CheckingBusDialog* busDialog() {
    return qobject_cast<CheckingBusDialog*>(QApplication::activeModalWidget());
}

}  // namespace

// The gate clerk 2001 at five in the morning, the assignment window open over the main window.
class GateAssignmentWindowTest : public SaleStation {
  protected:
    // The window takes the logged-in main window, so the login must come first, and an ASSERT
    // failure here ends setup before the window is built.
    void SetUp() override {
        SaleStation::SetUp();
        station = std::make_unique<DeskWindow>(fixture, prompter);
        ASSERT_TRUE(station->logIn(QStringLiteral("2001"), QStringLiteral("1234")))
            << prompter.errors.join(u'\n').toStdString();
        window = std::make_unique<GateAssignmentWindow>(*station->window, clock, station->window.get());
        ASSERT_TRUE(window->openWindow());
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    // Only errors are checked here; informations are left to each test.
    void TearDown() override {
        EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    }
    // Walks every row and makes the last one with that trip current; the ASSERT fails the test
    // when no row matches, though it only returns from this helper.
    void goTo(const QString& trip) {
        for (int row = 0; row < window->tripGrid->rowCount(); ++row) {
            if (window->tripGrid->item(row, 0)->text() == trip)
                window->tripGrid->setCurrentCell(row, 0);
        }
        ASSERT_EQ(currentTrip(*window->tripGrid), trip);
    }

    // Declared before station, which is given a reference to it; window is declared last, so it is
    // destroyed first, before the main window it names as parent.
    RecordingPrompter prompter;
    std::unique_ptr<DeskWindow> station;
    std::unique_ptr<GateAssignmentWindow> window;
};

TEST_F(GateAssignmentWindowTest, EnterPutsATripIntoCheckingWithTheBusGivenAndTakesItOutAgain) {
    QTableWidget& grid = *window->tripGrid;
    EXPECT_EQ(window->windowTitle(), u"安排检票车号（在选定车次上按Enter，系统会同时自动送往显示屏）");
    EXPECT_EQ(window->gateFilterEdit->text(), u"0");
    // One more row on the days trip 1106 runs.
    EXPECT_EQ(grid.rowCount(), trip1106RunsToday() ? 19 : 18);
    EXPECT_TRUE(grid.isColumnHidden(8));
    EXPECT_EQ(currentTrip(grid), u"1108");  // nothing leaves at five: the last trip
    EXPECT_TRUE(grid.hasFocus());
    goTo(QStringLiteral("1101"));
    QTest::keyClick(&grid, Qt::Key_Plus);
    EXPECT_EQ(currentTrip(grid), u"1201");
    QTest::keyClick(&grid, Qt::Key_Minus);
    EXPECT_EQ(currentTrip(grid), u"1101");

    // Set only at the end of the inner timer, so the ASSERT after the Return shows the whole
    // dialog script ran before the dialog closed.
    bool answered = false;
    // Queued before the Return below; it fires inside the dialog's modal loop, where the dialog is
    // the active modal widget.
    QTimer::singleShot(0, [&] {
        CheckingBusDialog* dialog = busDialog();
        ASSERT_NE(dialog, nullptr);
        QApplication::setActiveWindow(dialog);
        EXPECT_EQ(dialog->windowTitle(), u"指定检票客车");
        // The dialog is expected 100 pixels right of and 20 pixels above the window's position.
        EXPECT_EQ(dialog->pos(), window->pos() + QPoint(100, -20));
        // The bus that came in for 1101 today is offered.
        EXPECT_EQ(dialog->busBox->currentText(), u"12301");
        EXPECT_TRUE(dialog->organisationEdit->text().isEmpty());
        // A second zero-delay timer waits one more pass of the loop, so the dialog has shown and
        // dropped its bus list before it is driven.
        QTimer::singleShot(0, [&, dialog] {
            EXPECT_TRUE(dialog->busBox->view()->isVisible());  // the list dropped down
            // A bus taken from the list with Enter brings its seats and organisation at once.
            QAbstractItemView* list = dialog->busBox->view();
            list->setCurrentIndex(list->model()->index(dialog->busBox->findText(QStringLiteral("12302")), 0));
            QTest::keyClick(list, Qt::Key_Return);
            EXPECT_EQ(dialog->busBox->currentText(), u"12302");
            EXPECT_EQ(dialog->seatEdit->text(), u"45");
            EXPECT_FALSE(dialog->organisationEdit->text().isEmpty());
            dialog->busBox->hidePopup();
            // The bus is now typed rather than picked, and Return on the box is expected to look
            // up its seats and organisation the same way.
            dialog->busBox->clearEditText();
            QTest::keyClicks(dialog->busBox, QStringLiteral("23115"));
            QTest::keyClick(dialog->busBox, Qt::Key_Return);
            EXPECT_EQ(dialog->seatEdit->text(), u"35");
            EXPECT_EQ(dialog->organisationEdit->text(), u"青禾城北客运队");
            EXPECT_TRUE(dialog->seatEdit->hasFocus());
            // Plus on the seat edit sends focus back to the bus box; the Returns then step bus
            // box, seat edit and organisation edit in turn, and the last one closes the dialog.
            QTest::keyClick(dialog->seatEdit, Qt::Key_Plus);
            EXPECT_TRUE(dialog->busBox->hasFocus());
            QTest::keyClick(dialog->busBox, Qt::Key_Return);
            QTest::keyClick(dialog->seatEdit, Qt::Key_Return);
            EXPECT_TRUE(dialog->organisationEdit->hasFocus());
            QTest::keyClick(dialog->organisationEdit, Qt::Key_Return);
            EXPECT_FALSE(dialog->isVisible());
            answered = true;
        });
    });
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_TRUE(answered);
    // Columns: trip, time, line, type, bus, seats, checking, gate, organisation; column 6 is the
    // checking flag, expected bold while the trip is in checking.
    EXPECT_EQ(tripRow(grid, QStringLiteral("1101")), u"1101|06:30|广州班|普通|23115|35|是|1|青禾城北客运队");
    EXPECT_EQ(currentTrip(grid), u"1101");
    EXPECT_TRUE(grid.item(grid.currentRow(), 6)->font().bold());
    EXPECT_EQ(window->arrangedTrips(), u"1101");
    EXPECT_EQ(value(QStringLiteral("select 检票 from 发车表 where 车次='1101'")), u"是");

    // Out again without a question.
    bool asked = false;
    // This timer records only if a dialog appears; Return on a trip already in checking is
    // expected to take it out with no dialog.
    QTimer::singleShot(0, [&] {
        if (CheckingBusDialog* dialog = busDialog()) {
            asked = true;
            dialog->reject();
        }
    });
    QTest::keyClick(&grid, Qt::Key_Return);
    // Without a dialog the Return returns at once, so events are processed here to let the queued
    // timer run and report.
    QApplication::processEvents();
    EXPECT_FALSE(asked);
    // The bus, seats and organisation are cleared and the flag is back to 否, while the gate number
    // 1 stays.
    EXPECT_EQ(tripRow(grid, QStringLiteral("1101")), u"1101|06:30|广州班|普通||0|否|1|");
    EXPECT_FALSE(grid.item(grid.currentRow(), 6)->font().bold());
    EXPECT_TRUE(window->arrangedTrips().isEmpty());

    // A double click asks again; closed with Esc while the bus has no seats, the trip stays out.
    QTimer::singleShot(0, [&] {
        // Esc while the bus box is still empty and the seat count 0 closes the dialog without
        // putting the trip back into checking.
        if (CheckingBusDialog* dialog = busDialog()) {
            asked = true;
            QApplication::setActiveWindow(dialog);
            QTest::keyClick(dialog->busBox, Qt::Key_Escape);
        }
    });
    // The single click makes the row current before the double click on its second cell; asked was
    // false just before, so it turning true proves the dialog opened.
    const QPoint cell = grid.visualItemRect(grid.item(0, 1)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(asked);
    EXPECT_EQ(tripRow(grid, QStringLiteral("1101")), u"1101|06:30|广州班|普通||0|否|1|");
}

TEST_F(GateAssignmentWindowTest, SChoosesTheGatesAndRRefreshesTheDepartures) {
    QTableWidget& grid = *window->tripGrid;
    // Removing 1206 from the departure table gives the refresh exactly one trip to add, matching
    // the count in its message.
    run(QStringLiteral("delete from 发车表 where 车次='1206'"));
    QTest::keyClick(&grid, Qt::Key_S);
    ASSERT_TRUE(window->gateFilterEdit->hasFocus());
    QTest::keyClicks(window->gateFilterEdit, QStringLiteral("3"));
    QTest::keyClick(window->gateFilterEdit, Qt::Key_Return);
    // The typed gate is kept in the station's LedLX setting as well as applied to the grid.
    EXPECT_EQ(station->settings().readSetting(u"LedLX"), u"3");
    EXPECT_EQ(listedGates(grid), QStringList{QStringLiteral("3")});
    EXPECT_TRUE(grid.hasFocus());
    EXPECT_TRUE(tripRow(grid, QStringLiteral("1206")).isEmpty());

    QTest::keyClick(&grid, Qt::Key_R);
    EXPECT_EQ(prompter.informations, QStringList{QStringLiteral("刷新完毕！新增了1个班次。")});
    EXPECT_FALSE(tripRow(grid, QStringLiteral("1206")).isEmpty());

    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}
