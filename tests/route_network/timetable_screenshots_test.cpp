/*
 * Saves pictures of the festival fare window, its row editor and the open/stop rule dialog for a
 * person to look at; being disabled, the test is skipped by ordinary runs. It logs in as
 * administrator on a demo station and fills the fare window through its own controls: it adds two
 * dates and applies a 15 percent raise to every fare class. It then moves the query cursor before
 * the first picture.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include "route_network/festival_fare_row_dialog.h"
#include "route_network/festival_fare_table.h"
#include "route_network/festival_fare_window.h"
#include "route_network/open_stop_rule_dialog.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "tests/support/logged_in_desk.h"

namespace {

// Pictures of the windows for looking at them, not a check: run with
//   SCREENSHOT_DIR=<folder> timetable_forms_tests --gtest_also_run_disabled_tests
//   --gtest_filter='*Screenshots*'
QString picturePath(const QString& name) {
    // Falls back to the current directory when SCREENSHOT_DIR is unset.
    const QString folder = qEnvironmentVariable("SCREENSHOT_DIR", QDir::currentPath());
    return QDir(folder).filePath(name);
}

void save(QWidget& window, const QString& name) {
    window.show();
    QCoreApplication::processEvents();  // the pending layout, before the picture
    // grab() pictures the widget as laid out; save returns false when the file cannot be written,
    // which fails the expectation.
    EXPECT_TRUE(window.grab().save(picturePath(name))) << name.toStdString();
}

TEST(TimetableFormScreenshots, DISABLED_FestivalFaresRowEditorAndOpenStopRule) {
    ServerFixture fixture({.demo = true});
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    LoggedInDesk desk(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    ClientDataSet query(provider::Query);
    ClientDataSet fareTable(provider::Fares);
    fareTable.open(desk.server);

    // The table works on the query and fare rows, and the window and the row editor both work on
    // that table.
    FestivalFareTable table(desk.server, desk.prompter, query, fareTable);
    FestivalFareWindow window(table, desk.prompter);
    window.show();
    for (const QString& date : {u"20260101"_qs, u"20261001"_qs}) {
        window.dateChoice->setEditText(date);
        window.addDateButton->click();
    }
    window.fareClassChoice->setCurrentText(QStringLiteral("全部票价"));
    window.raisePercent->setValue(15);
    window.raiseButton->click();
    query.setRecNo(3);
    save(window, QStringLiteral("festival_fares.png"));

    FestivalFareRowDialog editor(table, desk.prompter);
    save(editor, QStringLiteral("festival_fare_row.png"));

    // The dialog is opened on this rule text.
    OpenStopRuleDialog rule(QStringLiteral("D06,08,10,20,26"), desk.prompter);
    save(rule, QStringLiteral("open_stop_rule.png"));
}

}  // namespace
