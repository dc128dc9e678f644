/*
 * Drives the report menu's accounting-period module on the demo station as the administrator. The
 * test inserts settled cash-shift rows for yesterday, then presses the period dialog's generate
 * button through the Add tool action. It checks the per-seller grid and its totals strip, and then
 * the Edit action's view of the generated period.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "common/sql.h"
#include "sale/accounting_period_dialog.h"
#include "sale/accounting_period_view.h"
#include "sale/sale_modules.h"
#include "server_access/app_server.h"
#include "shell/grid_workspace.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "shell/station_datasets.h"
#include "tests/support/desk_window.h"
#include "tests/support/recording_prompter.h"

namespace {

// The administrator of the demo station sums yesterday's settled shifts into an accounting period
// from the report's "生成数据" and reads them per seller and per period.
TEST(AccountingPeriodViewTest, GeneratesAPeriodFromTheDialogAndShowsItsTotals) {
    ServerFixture fixture{ServerFixture::Options{.demo = true}};
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    RecordingPrompter prompter;
    DeskWindow station(fixture, prompter);
    RegisterSaleModules(*station.window, *station.window);
    ASSERT_TRUE(station.logIn(QStringLiteral("0000"), QStringLiteral("admin")));
    MainWindow& main = *station.window;
    EXPECT_TRUE(main.menuAction(menu::ReportMenu, menu::AccountingPeriods)->isEnabled());

    // Two settled shifts of 1001 and one of 1002 yesterday; the demo's open shifts are not summed.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    if (yesterday.year() != QDate::currentDate().year())
        GTEST_SKIP() << "on the first of January yesterday's period is in last year's report";
    // sqlText makes the ISO date a quoted SQL literal; it opens each row's value list, ahead of
    // the seller code.
    const QString day = sqlText(yesterday.toString(Qt::ISODate));
    const QString columns = QStringLiteral(
        "insert into 现金管理 "
        "(当班日期,当班人,转入现金,售票数量,售票收入,退票数量,退票金额,当班收入,转出现金,差额,"
        "已结,类型) values(");
    for (const QString& values : {QStringLiteral("'1001',100,10,250.5,-1,-20,230.5,330.5,0,1,'财务结算'"),
                                  QStringLiteral("'1001',100,4,80,0,0,80,179.9,-0.1,1,'财务结算'"),
                                  QStringLiteral("'1002',50,3,60,0,0,60,110,0,1,'财务结算'")}) {
        // execute returns the number of rows written, so each insert must report one.
        ASSERT_EQ(main.server().execute(columns + day + u',' + values + u')'), 1);
    }
    main.menuAction(menu::ReportMenu, menu::AccountingPeriods)->trigger();
    ASSERT_NE(main.workspace().openModule(), nullptr) << prompter.informations.join(u'|').toStdString();
    // No period has been generated yet, so the grid starts empty.
    EXPECT_EQ(main.workspace().grid()->model()->rowCount(), 0);

    prompter.answer = true;
    // runToolAction blocks while the period dialog is modal; this zero-delay timer fires inside
    // the dialog's event loop and presses generate, with prompter.answer already set to accept any
    // question asked.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<AccountingPeriodDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->generateButton()->click();
    });
    main.workspace().runToolAction(ToolAction::Add);
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    // One row per seller. Across all three shifts: 10 + 4 + 3 = 17 tickets sold for 250.50 + 80.00
    // + 60.00 = 390.50; due is 390.50 − 20.00 = 370.50; handed over is 330.50 + 179.90 + 110.00 =
    // 620.40; the difference is 0 − 0.10 + 0 = −0.10.
    ASSERT_EQ(main.workspace().grid()->model()->rowCount(), 2);
    // 1001: 10 + 4 sold for 250.50 + 80.00, one refund of -20.00, due 310.50, handed 510.40.
    EXPECT_EQ(main.workspace().infoStrip()->text(),
              u"合计: 售票数量:17张 售票收入:390.50元 退票数量:-1张 退票金额:-20.00元 应结金额:370.50元 "
              u"实结金额:620.40元 结算差额:       -0.10元");

    // Edit opens the period's own data with a single row, whose 财务期间 is yesterday's year and
    // month.
    main.workspace().runToolAction(ToolAction::Edit);
    ASSERT_EQ(main.workspace().grid()->model()->rowCount(), 1);
    EXPECT_EQ(main.workspace().openModule()->dataSet().text(QStringLiteral("财务期间")),
              yesterday.toString(QStringLiteral("yyyy-MM")));
}

}  // namespace
