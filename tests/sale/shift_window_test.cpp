/*
 * Works the 售票登记 window from the keyboard on a real main window logged in as seller 1001. A
 * separate administrator connection writes sold tickets and reads 现金管理 and 已售车票 back.
 * onShiftWindow queues its work before triggering the menu action, so the work runs inside the
 * modal window's own event loop. A nested modal such as the print preview is handled the same way,
 * with another queued call set up before the key that opens it. The single test settles the demo
 * shift with finance, prints the list, opens the next shift and records a roll change, each step
 * relying on the state the previous one left.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include "common/sql.h"
#include "printing/form_preview_window.h"
#include "printing/form_printer.h"
#include "sale/sale_modules.h"
#include "sale/shift_window.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "shell/desk_area.h"
#include "shell/desk_printing.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "tests/sale/sale_station.h"
#include "tests/support/desk_window.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/wait_until.h"

namespace {

// The seller 1001 of the demo station at a logged-in workstation works "售票登记" from the keyboard;
// the administrator at another desk writes the tickets the seller sold and reads what the window
// wrote.
class ShiftWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
        admin =
            std::make_unique<LoggedInDesk>(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
        station = std::make_unique<DeskWindow>(fixture, prompter);
        // The sale modules are registered on the window so the ticket menu offers the shift
        // registration action that onShiftWindow triggers.
        RegisterSaleModules(*station->window, *station->window);
        ASSERT_TRUE(station->logIn(QStringLiteral("1001"), QStringLiteral("1234")))
            << prompter.errors.join(u'\n').toStdString();
    }

    // Queries go through the administrator's connection, so the checks see what the server holds
    // rather than what the window shows.
    QStringList rows(const QString& query) { return RowTexts(admin->server, query); }
    QString openShiftNumber() {
        // value(0) gives an empty string when 1001 has no open shift.
        return rows(QStringLiteral("select 结算号 from 现金管理 where 当班人='1001' and 已结=0")).value(0);
    }

    // Two tickets of 25 yuan sold by 1001 in the open shift, on serials 100001 and 100002.
    void sellTwoTickets(const QString& shiftNumber) {
        // Seats are the serial's last two digits, 01 and 02, and a fare of 25 with count 1 each
        // gives 50 of income.
        for (int serial : {100001, 100002})
            admin->server.execute(
                QStringLiteral("insert into 已售车票 (票号,车次,乘车日期,座位号,数量,票价,保险额,售票员,标志,"
                               "已结账,结算号,流水号) values(") +
                sqlText(QStringLiteral("T%1").arg(serial)) + QStringLiteral(",'0001','2030-01-01',") +
                sqlText(QString::number(serial % 100).rightJustified(2, u'0')) +
                QStringLiteral(",1,25,0,'1001','售票',0,") + shiftNumber + u',' + sqlInt(serial) + u')');
    }

    // Opens "售票登记" from the menu and runs `work` on the window while it is shown.
    void onShiftWindow(const std::function<void(ShiftWindow&)>& work) {
        bool ran = false;
        // Queued with zero delay before the menu action fires. trigger() returns only after the
        // modal window closes, so this runs from inside the window's event loop, where the window
        // is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<ShiftWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            // If the work stops early, for example on a failed assertion, the window is rejected
            // so trigger() can return.
            const auto closeIfLeftOpen = qScopeGuard([window] {
                if (window->isVisible())
                    window->reject();
            });
            QApplication::setActiveWindow(window);
            work(*window);
            // ran stays false when no ShiftWindow was up or an assertion returned early, and the
            // check after trigger() reports it.
            ran = true;
        });
        station->window->menuAction(menu::TicketMenu, menu::ShiftRegistration)->trigger();
        EXPECT_TRUE(ran) << prompter.errors.join(u'\n').toStdString();
    }

    // One key on the control that has the focus.
    static void press(int key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // The key goes to whatever holds focus, as a real keystroke would, so callers wait with
        // focusOn first.
        QTest::keyClick(focus, Qt::Key(key));
    }
    static bool focusOn(QWidget* control) {
        // Focus changes may arrive through the event queue, so this polls for up to 3000 ms.
        return WaitUntil([control] { return QApplication::focusWidget() == control; }, 3000);
    }

    ServerFixture fixture{ServerFixture::Options{.demo = true}};
    RecordingPrompter prompter;
    std::unique_ptr<LoggedInDesk> admin;
    std::unique_ptr<DeskWindow> station;
    QTemporaryDir printFolder;
};

// The demo's open shift is settled with the finance clerk 3001 over the seller's own connection, and
// the settlement list printed from its preview; then a new shift opens on the next ticket number and
// records a roll change.
TEST_F(ShiftWindowTest, SettlesTheShiftWithFinancePrintsTheListAndOpensTheNext) {
    MainWindow& main = *station->window;
    EXPECT_TRUE(main.deskArea()->pictureButton(0)->isEnabled());
    const QString settledNumber = openShiftNumber();
    ASSERT_FALSE(settledNumber.isEmpty());
    // Two 25-yuan sales make the window show 2 sold, 50.00 of income and 250.00 of cash (the
    // demo's 200 of change money plus 50), and propose 100003 as the first roll's end.
    sellTwoTickets(settledNumber);
    ASSERT_TRUE(printFolder.isValid());
    const QString pdf = printFolder.filePath(QStringLiteral("settlement-list.pdf"));
    main.printing().formPrinter().setTarget(pdf);

    bool previewed = false;
    onShiftWindow([&](ShiftWindow& window) {
        EXPECT_EQ(window.modeBox->title(), u"下班结算");
        EXPECT_TRUE(window.settlementItem->isChecked());
        EXPECT_EQ(window.sellerNameEdit->text(), u"李红");
        EXPECT_EQ(window.soldCountEdit->text(), u"2");
        EXPECT_EQ(window.salesIncomeEdit->text(), u"50.00");
        EXPECT_EQ(window.cashEdit->text(), u"250.00");
        EXPECT_EQ(window.receivedEdit->text(), u"250.00");
        EXPECT_EQ(window.statusLine->text(), QStringLiteral("结算号:") + settledNumber);
        ASSERT_TRUE(focusOn(window.firstEndEdit));
        EXPECT_EQ(window.firstEndEdit->text(), u"100003");

        // J moves focus to the finance choice, and + steps through its entries, at most once per
        // entry, until 3001 shows with its name and role.
        press(Qt::Key_J);
        ASSERT_TRUE(focusOn(window.financeChoice));
        for (int step = 0;
             step < window.financeChoice->count() && window.financeChoice->currentText() != u"3001"; ++step)
            press(Qt::Key_Plus);
        ASSERT_EQ(window.financeChoice->currentText(), u"3001");
        EXPECT_EQ(window.financeNameEdit->text(), u"陈静");
        EXPECT_EQ(window.financeRoleEdit->text(), u"财务人员");
        // Return on the choice moves focus to the finance password. The later Return on the seller
        // password moves focus away, as the check after it confirms.
        press(Qt::Key_Return);
        ASSERT_TRUE(focusOn(window.financePasswordEdit));
        QTest::keyClicks(window.financePasswordEdit, QStringLiteral("1234"));
        window.sellerPasswordEdit->setFocus();
        QTest::keyClicks(window.sellerPasswordEdit, QStringLiteral("1234"));
        press(Qt::Key_Return);
        ASSERT_NE(QApplication::focusWidget(), window.sellerPasswordEdit);

        // Set up before Y, because Y confirms the settlement and answering the print question
        // opens the preview modally; this queued call clicks the preview's print button to write
        // the PDF.
        QTimer::singleShot(0, [&previewed] {
            auto* preview = qobject_cast<FormPreviewWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            EXPECT_FALSE(preview->pagePictures().isEmpty());
            preview->printButton()->click();
            previewed = true;
        });
        press(Qt::Key_Y);
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    EXPECT_EQ(prompter.questions, QStringList{QStringLiteral("您要打印票款结算清单么？")});
    EXPECT_EQ(prompter.informations, (QStringList{QStringLiteral("结账成功！结算数据已成功登入。"),
                                                  QStringLiteral("已打印到文件：") + pdf}));
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(4) == "%PDF");

    // 转出现金 250 is the cash the window proposed as received, and 终止票号1 is the proposed 100003.
    EXPECT_EQ(rows(QStringLiteral(
                       "select 已结,类型,接班人,转出现金,售票数量,终止票号1 from 现金管理 where 结算号=") +
                   settledNumber),
              QStringList{QStringLiteral("1|财务结算|3001|250|2|100003")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from 已售车票_往日 where 结算号=") + settledNumber),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from 已售车票 where 已结账=0")), QStringList{u"0"_qs});
    EXPECT_TRUE(openShiftNumber().isEmpty());

    prompter.informations.clear();
    onShiftWindow([&](ShiftWindow& window) {
        EXPECT_EQ(window.modeBox->title(), u"开班登记");
        EXPECT_TRUE(window.openingItem->isChecked());
        ASSERT_TRUE(focusOn(window.firstStartEdit));
        // The new shift proposes 100003, the end just settled, as its first number.
        EXPECT_EQ(window.firstStartEdit->text(), u"100003");
        window.cashEdit->setFocus();
        // selectAll makes the typed 150.5 replace the proposed cash instead of adding to it.
        window.cashEdit->selectAll();
        QTest::keyClicks(window.cashEdit, QStringLiteral("150.5"));
        press(Qt::Key_Y);
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(prompter.informations, QStringList{QStringLiteral("售票登记已完成，你可以进行售票了！")});
    const QString opened = openShiftNumber();
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_NE(opened, settledNumber);

    onShiftWindow([&](ShiftWindow& window) {
        EXPECT_EQ(window.statusLine->text(), QStringLiteral("结算号:") + opened);
        // With a shift open, the first H moves focus to the first roll's end and leaves the
        // confirm button disabled. After the end and the second start are typed, the second H
        // records the roll change and closes the window.
        press(Qt::Key_H);
        ASSERT_TRUE(focusOn(window.firstEndEdit));
        EXPECT_FALSE(window.confirmButton->isEnabled());
        window.firstEndEdit->selectAll();
        QTest::keyClicks(window.firstEndEdit, QStringLiteral("100050"));
        window.secondStartEdit->setFocus();
        window.secondStartEdit->selectAll();
        QTest::keyClicks(window.secondStartEdit, QStringLiteral("300001"));
        press(Qt::Key_H);
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("select 转入现金,起始票号1,终止票号1,起始票号2 from 现金管理 where 结算号=") +
             opened),
        QStringList{QStringLiteral("150.5|100003|100050|300001")});
}

}  // namespace
