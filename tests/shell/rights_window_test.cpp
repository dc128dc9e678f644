/*
 * Drives the operator rights dialog against a demo server while logged in as administrator, and
 * checks each mouse action twice: once in the dialog's grids and once in the server's 操作权限 table.
 * Selecting an operator row fills the rights grid with that operator's rows. The grant button adds
 * a row for the module chosen in the list. A double click on a column title rewrites that right
 * for all of the operator's rows. Closing the dialog closes both datasets it was given.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/menu_map.h"
#include "shell/operator_rights_dialog.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"

namespace {

// Counts one operator's 操作权限 rows by running a query on the server. The condition is appended
// after "and", so the default 1=1 counts all of that operator's rows.
int rightsRows(AppServer& server, const QString& code, const QString& condition = QStringLiteral("1=1")) {
    return static_cast<int>(
        server
            .open(provider::Query, QStringLiteral("select * from 操作权限 where 操作员代号='") + code +
                                       QStringLiteral("' and ") + condition)
            .rows.size());
}

TEST(RightsWindow, APersonGrantsAModuleAndClearsAColumnWithTheMouse) {
    ServerFixture fixture{ServerFixture::Options{.demo = true}};
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    LoggedInDesk admin(fixture, QStringLiteral("0000"), QStringLiteral("admin"));
    admin.session.module.rights = ModuleRights{true, true, true, true, true, true};
    ClientDataSet operators(provider::Operators);
    ClientDataSet rights(provider::OperatorRights);
    // The two callbacks return an empty list and ignore their argument, so the test depends on
    // nothing they would supply.
    OperatorRightsDialog window(
        admin.server, admin.session, admin.prompter, operators, rights, [] { return QStringList(); },
        [](const QString&) {});
    window.show();

    // The asserts that follow pin the demo data: row 1 must be operator 1001 with three rights
    // rows. If the demo set changes, the test stops here and not at a later, less clear check.
    window.operatorGrid->selectRow(1);  // 1001, a seller with three modules
    ASSERT_EQ(operators.text(QStringLiteral("操作员代号")), u"1001");
    ASSERT_EQ(window.rightsGrid->model()->rowCount(), 3);
    // Column 0 is kept hidden. Column 2 shows its value only as a check state, with no display
    // text.
    EXPECT_TRUE(window.rightsGrid->isColumnHidden(0));
    EXPECT_EQ(window.rightsGrid->model()->index(0, 2).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_TRUE(window.rightsGrid->model()->index(0, 2).data().toString().isEmpty());

    // The module is chosen by its index in GrantableModules, so the order of that list must match
    // the order of the rows in the list widget.
    window.moduleList->setCurrentRow(GrantableModules().indexOf(QStringLiteral("报班情况")));
    QTest::mouseClick(window.grantOneButton, Qt::LeftButton);
    EXPECT_EQ(window.rightsGrid->model()->rowCount(), 4);
    // The count is read back from the server, which shows the grant was stored and not only
    // displayed.
    EXPECT_EQ(rightsRows(admin.server, QStringLiteral("1001")), 4);

    // A double click on the title of 删除权 sets that column to the opposite of the current row's
    // value for every row of the operator.
    const int deleteColumn = 4;
    QHeaderView* titles = window.rightsGrid->horizontalHeader();
    // The click lands in the middle of the 删除权 section, in the header viewport's own coordinates,
    // because that is the widget that receives the event.
    const QPoint deleteTitle(
        titles->sectionViewportPosition(deleteColumn) + titles->sectionSize(deleteColumn) / 2,
        titles->height() / 2);
    QTest::mouseDClick(titles->viewport(), Qt::LeftButton, {}, deleteTitle);
    EXPECT_EQ(rightsRows(admin.server, QStringLiteral("1001"), QStringLiteral("删除权=0")), 4);
    // Row 3 is the module granted just above, and it was flipped along with the three older rows.
    EXPECT_EQ(window.rightsGrid->model()->index(3, deleteColumn).data(Qt::CheckStateRole), Qt::Unchecked);

    // The other operators' rows were not touched, and closing leaves the sets closed.
    EXPECT_EQ(rightsRows(admin.server, QStringLiteral("1002"), QStringLiteral("删除权=1")), 3);
    window.closeButton->click();
    EXPECT_FALSE(operators.isActive());
    EXPECT_FALSE(rights.isActive());
}

}  // namespace
