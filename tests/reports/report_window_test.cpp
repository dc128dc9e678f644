#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QTableView>

#include "common/sql.h"
#include "reports/report_modules.h"
#include "server_access/app_server.h"
#include "shell/grid_workspace.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "tests/support/desk_window.h"
#include "tests/support/recording_prompter.h"

namespace {

// "&5.各日售出车票记录" opens on yesterday; another date in the title strip's picker reads that
// day's tickets and the title follows it. Leaving the report hides the picker again.
TEST(ReportWindowTest, TheDatePickerReadsTheDailyListAgainForTheChosenDay) {
    ServerFixture fixture{ServerFixture::Options{.demo = true}};
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    RecordingPrompter prompter;
    DeskWindow station(fixture, prompter);
    RegisterReportModules(*station.window, *station.window);
    ASSERT_TRUE(station.logIn(QStringLiteral("0000"), QStringLiteral("admin")));
    MainWindow& main = *station.window;
    const QDate today = QDate::currentDate();
    const QString day = today.toString(Qt::ISODate);
    ASSERT_EQ(main.server().execute(
                  QStringLiteral(
                      "insert into 已售车票_往日 (票号,车次,乘车日期,数量,票价,保险额,标志,售出时间,结算号,"
                      "流水号) values(") +
                  sqlText(today.toString(QStringLiteral("MMdd")) + QStringLiteral("11010102")) +
                  QStringLiteral(",'1101',") + sqlText(day) + QStringLiteral(",1,25.5,1,'售出',") +
                  sqlText(day + QStringLiteral(" 05:10.00")) + QStringLiteral(",3,100001)")),
              1);

    main.menuAction(menu::ReportMenu, menu::DailySoldTickets)->trigger();
    GridWorkspace& workspace = main.workspace();
    ASSERT_NE(workspace.openModule(), nullptr) << prompter.errors.join(u'|').toStdString();
    auto* picker = workspace.titleStrip()->findChild<QDateEdit*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isHidden());
    EXPECT_EQ(picker->date(), today.addDays(-1));
    EXPECT_EQ(workspace.title(),
              QStringLiteral("各日售出车票记录(") + today.addDays(-1).toString(Qt::ISODate) + u')');
    EXPECT_EQ(workspace.grid()->model()->rowCount(), 0);

    picker->setDate(today);
    EXPECT_EQ(workspace.title(), QStringLiteral("各日售出车票记录(") + day + u')');
    ASSERT_EQ(workspace.grid()->model()->rowCount(), 1);
    EXPECT_EQ(workspace.infoStrip()->text(),
              u"共售出票:1张   退票:0张  实售:1张  票款收入:25.50元  保险费收入:1.00元");
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'|').toStdString();
    // Money in two decimals, amounts and counts right-aligned.
    const QAbstractItemModel& cells = *workspace.grid()->model();
    const auto cell = [&cells](const QString& column) {
        for (int c = 0; c < cells.columnCount(); ++c) {
            if (cells.headerData(c, Qt::Horizontal).toString() == column)
                return cells.index(0, c);
        }
        return QModelIndex();
    };
    EXPECT_EQ(cell(QStringLiteral("票价")).data().toString(), u"25.50");
    for (const QString& column : {QStringLiteral("票价"), QStringLiteral("数量")}) {
        EXPECT_TRUE(cell(column).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
            << column.toStdString();
    }

    main.menuAction(menu::ReportMenu, menu::TodaySoldTickets)->trigger();
    EXPECT_TRUE(picker->isHidden());
    EXPECT_EQ(workspace.title(), u"今日售出的车票记录");
}

}  // namespace
