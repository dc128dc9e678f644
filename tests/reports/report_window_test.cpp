/*
 * Drives the main window's report menu against a demo server to check the pickers in the title
 * strip. Changing the daily sold-ticket report's date, or the past trip sheets' year or month,
 * reads the grid, title and totals line again. Each test starts its own ServerFixture, seeds rows
 * straight into the history tables with execute, registers the report modules on a DeskWindow and
 * logs in. It then triggers a menu action and inspects the GridWorkspace's widgets.
 * RecordingPrompter collects any error a module raises, so an empty error list means no read
 * failed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include "common/sql.h"
#include "reports/report_modules.h"
#include "server_access/app_server.h"
#include "shell/grid_workspace.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "tests/support/desk_window.h"
#include "tests/support/logged_in_desk.h"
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
    // The ticket goes into the history table 已售车票_往日 dated today, so only a move of the picker to
    // today shows it. Its number is today's MMdd followed by a fixed suffix. The 25.5 fare and
    // insurance of 1 feed the totals line checked below, and a result of 1 means one row was
    // inserted.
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
    // The report opens on yesterday, where nothing was seeded, hence zero rows.
    EXPECT_EQ(picker->date(), today.addDays(-1));
    EXPECT_EQ(workspace.title(),
              QStringLiteral("各日售出车票记录(") + today.addDays(-1).toString(Qt::ISODate) + u')');
    EXPECT_EQ(workspace.grid()->model()->rowCount(), 0);

    // Only setDate is called and no button is pressed, so the picker's change alone must drive the
    // new query and title.
    picker->setDate(today);
    EXPECT_EQ(workspace.title(), QStringLiteral("各日售出车票记录(") + day + u')');
    ASSERT_EQ(workspace.grid()->model()->rowCount(), 1);
    // One ticket and no refund give sold 1, refunds 0, net 1; the fare 25.5 is shown as 25.50 and
    // the insurance 1 as 1.00.
    EXPECT_EQ(workspace.infoStrip()->text(),
              u"共售出票:1张   退票:0张  实售:1张  票款收入:25.50元  保险费收入:1.00元");
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'|').toStdString();
    // Money in two decimals, amounts and counts right-aligned.
    const QAbstractItemModel& cells = *workspace.grid()->model();
    // Finds row 0's cell by header text rather than position, so the check does not depend on
    // column order. An unknown header yields an invalid QModelIndex.
    const auto cell = [&cells](const QString& column) {
        for (int c = 0; c < cells.columnCount(); ++c) {
            if (cells.headerData(c, Qt::Horizontal).toString() == column)
                return cells.index(0, c);
        }
        return QModelIndex();
    };
    EXPECT_EQ(cell(QStringLiteral("票价")).data().toString(), u"25.50");
    for (const QString& column : {QStringLiteral("票价"), QStringLiteral("数量")}) {
        // The alignment role can combine several flags, so only the AlignRight bit is tested.
        EXPECT_TRUE(cell(column).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
            << column.toStdString();
    }

    main.menuAction(menu::ReportMenu, menu::TodaySoldTickets)->trigger();
    // The today list reuses the same workspace, and the picker found earlier is hidden rather than
    // removed.
    EXPECT_TRUE(picker->isHidden());
    EXPECT_EQ(workspace.title(), u"今日售出的车票记录");
}

// "&H.往日各车次结算单" reads the history's sheets of the year and month in the title strip's lists;
// a change in either reads them again and the title follows. A checker, whose toolbar is read-only
// here, still gets the edit button for the sheet's details.
TEST(ReportWindowTest, TheYearAndMonthListsReadTheSheetsOfThePickedMonth) {
    ServerFixture fixture{ServerFixture::Options{.demo = true}};
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    const QDate today = QDate::currentDate();
    const QDate lastYear = today.addYears(-1);
    {
        // The block scope ends the admin's LoggedInDesk before the checker's desk opens.
        LoggedInDesk admin(fixture, QStringLiteral("0000"), QStringLiteral("admin"));
        // The sheet number begins with the day's yyyyMMdd, which the month lists select on. Only
        // the sold and boarded counts vary; sold shows up as 共售票 in the totals line.
        const auto sheet = [&admin](QDate day, int sold, int boarded) {
            return admin.server.execute(
                QStringLiteral("insert into 车次月结单_往日 (日结单号,售出票数,金额,上车人数,应结金额,人公里,"
                               "终点站,每票扣,座位数) values(") +
                sqlText(day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0001")) +
                QStringLiteral(",%1,100,%2,90,500,%2,2,45)").arg(sold).arg(boarded));
        };
        ASSERT_EQ(sheet(today, 4, 5), 1);
        // A sheet from a year ago, so the current month lists exactly one row (today's).
        ASSERT_EQ(sheet(lastYear, 6, 6), 1);
        // Operator 2001 is granted every right on this module, yet the delete button is still
        // asserted disabled below.
        ASSERT_EQ(admin.server.execute(QStringLiteral(
                      "insert into 操作权限 (操作员代号,模块名称,新增权,修改权,删除权,查找权,打印权) "
                      "values('2001','往日各车次结算单',1,1,1,1,1)")),
                  1);
    }
    RecordingPrompter prompter;
    DeskWindow station(fixture, prompter);
    RegisterReportModules(*station.window, *station.window);
    ASSERT_TRUE(station.logIn(QStringLiteral("2001"), QStringLiteral("1234")));
    MainWindow& main = *station.window;

    main.menuAction(menu::ReportMenu, menu::PastTripSheets)->trigger();
    GridWorkspace& workspace = main.workspace();
    ASSERT_NE(workspace.openModule(), nullptr) << prompter.errors.join(u'|').toStdString();
    const QList<QComboBox*> lists = workspace.titleStrip()->findChildren<QComboBox*>();
    // The first combo box found is taken as the year and the second as the month.
    ASSERT_EQ(lists.size(), 2);
    QComboBox& year = *lists.at(0);
    QComboBox& month = *lists.at(1);
    EXPECT_FALSE(year.isHidden());
    EXPECT_FALSE(month.isHidden());
    const auto title = [](QDate day) {
        return QStringLiteral("车次日结算单(") + day.toString(QStringLiteral("yyyy-MM")) + u')';
    };
    EXPECT_EQ(workspace.title(), title(today));
    EXPECT_EQ(workspace.grid()->model()->rowCount(), 1);
    // startsWith, because the line goes on with further sums.
    EXPECT_TRUE(workspace.infoStrip()->text().startsWith(u"共售票:4张  总票款:100.00元   实际上车:5人"))
        << workspace.infoStrip()->text().toStdString();
    QToolButton& edit = *workspace.toolButton(ToolAction::Edit);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(edit.toolTip(), u"详细情况");
    EXPECT_FALSE(workspace.toolButton(ToolAction::Delete)->isEnabled());

    // Changing only the year re-reads at once. The month still holds its current entry, so the
    // expected title is built from month.currentText().
    year.setCurrentText(QString::number(lastYear.year()));
    EXPECT_EQ(workspace.title(), QStringLiteral("车次日结算单(") + QString::number(lastYear.year()) + u'-' +
                                     month.currentText() + u')');
    // lastYear has the same month as today, so this leaves the month unchanged. The year change
    // alone has already brought in last year's sheet.
    month.setCurrentText(lastYear.toString(QStringLiteral("MM")));
    EXPECT_EQ(workspace.title(), title(lastYear));
    ASSERT_EQ(workspace.grid()->model()->rowCount(), 1);
    EXPECT_TRUE(workspace.infoStrip()->text().startsWith(u"共售票:6张"))
        << workspace.infoStrip()->text().toStdString();
    // Steps to the next month, wrapping index 11 back to 0 through % 12. No sheet lies there, so
    // the rows and the counts fall to zero.
    month.setCurrentIndex((month.currentIndex() + 1) % 12);
    EXPECT_EQ(workspace.grid()->model()->rowCount(), 0);
    EXPECT_TRUE(workspace.infoStrip()->text().startsWith(u"共售票:0张"))
        << workspace.infoStrip()->text().toStdString();
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'|').toStdString();
}

}  // namespace
