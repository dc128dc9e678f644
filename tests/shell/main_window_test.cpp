/*
 * Tests the main window after a real login to the demo station. It covers which menu entries and
 * picture buttons are enabled, how rights gate the departure table, how opening and closing grid
 * modules writes and closes operation-log rows, and deleting and correcting rows. It also covers
 * printing through the preview, the parameter and organisation windows, keys on the desk and in
 * the grid, autorun, and reloading rights on a server order. Modal windows are driven from QTimer
 * single shots started before the call that opens them, because that call blocks until the window
 * closes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include "printing/form_preview_window.h"
#include "printing/form_printer.h"
#include "route_network/network_modules.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/desk_area.h"
#include "shell/desk_printing.h"
#include "shell/grid_dialogs.h"
#include "shell/grid_module.h"
#include "shell/grid_workspace.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "shell/messaging_window.h"
#include "shell/module_gate.h"
#include "shell/organisation_dialog.h"
#include "shell/platform/autostart.h"
#include "shell/settings.h"
#include "shell/station_datasets.h"
#include "shell/status_panels.h"
#include "shell/system_parameter_window.h"
#include "tests/support/desk_window.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/wait_until.h"

namespace {

// The main window logged in through its login window as one operator of the demo station.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString(); }

    void logIn(const QString& code, const QString& password) {
        desk = std::make_unique<DeskWindow>(fixture, prompter);
        window = desk->window.get();
        // The departure table is the grid module these tests work with, as the program has it.
        RegisterNetworkModules(*window, *window);
        ASSERT_TRUE(desk->logIn(code, password)) << prompter.errors.join(u'\n').toStdString();
    }

    QAction* entry(const QString& menuCaption, const QString& entryCaption) {
        QAction* found = window->menuAction(menuCaption, entryCaption);
        // Reports the caption of an entry that was not found, but still returns the null result to
        // the caller.
        EXPECT_NE(found, nullptr) << entryCaption.toStdString();
        return found;
    }

    // Counts the visits to a module that are still open in the log, meaning rows whose exit time
    // still holds the in-progress marker. It gives 1 after opening a module and 0 after closing
    // it.
    int openLogRows(const QString& module) {
        return static_cast<int>(
            window->session()
                .connection.server
                ->open(provider::Query, QStringLiteral("select * from 操作记录 where 操作模块='") + module +
                                            QStringLiteral("' and 退出时间 like '%正操作中%'"))
                .rows.size());
    }

    // Each test gets its own demo-station server, and an empty temporary folder for the files it
    // writes.
    ServerFixture fixture{ServerFixture::Options{.demo = true}};
    QTemporaryDir folder;
    RecordingPrompter prompter;
    std::unique_ptr<DeskWindow> desk;
    MainWindow* window = nullptr;
};

TEST_F(MainWindowTest, EveryEntryOfTheMapIsInTheMenuAndModulesStillToComeAreDisabledWithAReason) {
    logIn(QStringLiteral("1001"), QStringLiteral("1234"));
    // Every non-empty caption of the menu map must exist in the window, and a disabled entry must
    // give the not-installed tooltip as its reason. Blank captions are skipped.
    for (const MainMenu& menu : MainMenuMap()) {
        for (const MenuEntry& item : menu.entries) {
            if (item.caption.isEmpty())
                continue;
            QAction* action = entry(menu.caption, item.caption);
            if (!action->isEnabled()) {
                EXPECT_EQ(action->toolTip(), u"本功能模块尚未安装") << item.caption.toStdString();
            }
        }
    }
    for (const QString& working : {menu::Organisation, menu::OperatorRights, menu::Quit, menu::Autorun}) {
        EXPECT_TRUE(entry(menu::SystemMenu, working)->isEnabled()) << working.toStdString();
    }
    EXPECT_TRUE(entry(menu::TicketMenu, menu::Departures)->isEnabled());
    // An entry whose module is not installed stays disabled.
    EXPECT_FALSE(entry(menu::TicketMenu, QStringLiteral("&2.售票系统"))->isEnabled());
    EXPECT_EQ(entry(menu::AuxiliaryMenu, menu::LockScreen)->shortcut(), QKeySequence(Qt::Key_F11));
    // Picture buttons are indexed from 0. With no module open, the record-count panel shows zero.
    EXPECT_FALSE(window->deskArea()->pictureButton(1)->isEnabled());
    EXPECT_TRUE(window->deskArea()->pictureButton(6)->isEnabled());
    EXPECT_EQ(window->statusPanels().text(StatusPanel::RecordCount), u"记录:0个");
}

TEST_F(MainWindowTest, ASellerIsRefusedWhereTheyHaveNoRightAndNothingOpens) {
    // As a seller, 1001 lacks the right to the departure table. Triggering it shows only the
    // refusal, leaves the grid hidden and the entry unchecked, and keeps the session's module name
    // at No.
    logIn(QStringLiteral("1001"), QStringLiteral("1234"));
    QAction* departures = entry(menu::TicketMenu, menu::Departures);
    departures->trigger();
    EXPECT_EQ(prompter.informations, QStringList{ModuleGate::kRefusal});
    EXPECT_TRUE(window->workspace().grid()->isHidden());
    EXPECT_FALSE(departures->isChecked());
    EXPECT_EQ(window->session().module.name, u"No");
    EXPECT_FALSE(window->workspace().toolButton(ToolAction::Close)->isEnabled());
}

TEST_F(MainWindowTest, TheDepartureTableOpensInTheGridAndEscClosesItAndItsLogRow) {
    logIn(QStringLiteral("2001"), QStringLiteral("1234"));  // a gate clerk, granted 报班情况
    QAction* departures = entry(menu::TicketMenu, menu::Departures);
    departures->trigger();
    ASSERT_FALSE(window->workspace().grid()->isHidden()) << prompter.informations.join(u'|').toStdString();
    EXPECT_TRUE(departures->isChecked());
    EXPECT_EQ(window->workspace().title(), u"今日发车(报班)情况");
    const int rows = window->workspace().grid()->model()->rowCount();
    EXPECT_GT(rows, 0);
    EXPECT_EQ(window->statusPanels().text(StatusPanel::RecordCount), QStringLiteral("记录:%1个").arg(rows));
    // Toolbar mode 3 for anyone but the administrator: no delete; add is the refresh.
    EXPECT_TRUE(window->workspace().toolButton(ToolAction::Add)->isEnabled());
    EXPECT_EQ(window->workspace().toolButton(ToolAction::Add)->toolTip(), u"刷新");
    EXPECT_FALSE(window->workspace().toolButton(ToolAction::Delete)->isEnabled());
    EXPECT_FALSE(window->session().module.rights.canEdit);
    // Opening the module writes one log row marked in progress. Esc later closes it, bringing the
    // count back to 0.
    EXPECT_EQ(openLogRows(QStringLiteral("报班情况")), 1);

    // Add acts as refresh here. With nothing new on the server, it reports zero new trips.
    window->workspace().runToolAction(ToolAction::Add);
    EXPECT_EQ(prompter.informations.last(), u"刷新完毕！新增了0个班次。");

    QTest::keyClick(window->workspace().grid(), Qt::Key_Escape);
    EXPECT_TRUE(window->workspace().grid()->isHidden());
    EXPECT_FALSE(departures->isChecked());
    EXPECT_EQ(window->statusPanels().text(StatusPanel::RecordCount), u"记录:0个");
    EXPECT_EQ(openLogRows(QStringLiteral("报班情况")), 0);
    // With no module open, the Add button is disabled again.
    EXPECT_FALSE(window->workspace().toolButton(ToolAction::Add)->isEnabled());
}

TEST_F(MainWindowTest, ChoosingAnOpenGridModuleAgainReopensItAndClosingTheWindowClosesOnlyTheModule) {
    logIn(QStringLiteral("0000"), QStringLiteral("admin"));
    QAction* log = entry(menu::AuxiliaryMenu, menu::OperationLog);
    log->trigger();
    ASSERT_FALSE(window->workspace().grid()->isHidden());
    EXPECT_EQ(window->workspace().title(), u"操作日志");
    EXPECT_FALSE(window->workspace().toolButton(ToolAction::Add)->isEnabled());
    EXPECT_TRUE(window->workspace().toolButton(ToolAction::Find)->isEnabled());
    // Triggering the entry of the module that is already open reopens it instead of toggling it
    // off.
    log->trigger();
    ASSERT_FALSE(window->workspace().grid()->isHidden());
    // The first visit is closed, the second open, and the grid sits on the latest row.
    const int rows = window->workspace().grid()->model()->rowCount();
    // The log grid must show at least the two visits just made.
    EXPECT_GE(rows, 2);
    EXPECT_EQ(window->workspace().grid()->currentIndex().row(), rows - 1);
    EXPECT_EQ(openLogRows(QStringLiteral("系统操作日志")), 1);

    // Closing the main window closes only the module. The program keeps running, no question is
    // asked, the log row is closed and the title returns to the station name.
    window->close();
    EXPECT_TRUE(window->workspace().grid()->isHidden());
    EXPECT_EQ(desk->endedWith, -1);
    EXPECT_TRUE(prompter.questions.isEmpty());
    EXPECT_EQ(openLogRows(QStringLiteral("系统操作日志")), 0);
    EXPECT_EQ(window->workspace().title(), window->session().stationName);
}

TEST_F(MainWindowTest, TheAdministratorDeletesADepartureRowAfterTheQuestion) {
    logIn(QStringLiteral("0000"), QStringLiteral("admin"));
    entry(menu::TicketMenu, menu::Departures)->trigger();
    ASSERT_TRUE(window->workspace().toolButton(ToolAction::Delete)->isEnabled());
    const int rows = window->workspace().grid()->model()->rowCount();
    // With the answer set to no, the Period key asks the delete question and nothing is removed.
    prompter.answer = false;
    QTest::keyClick(window->workspace().grid(), Qt::Key_Period);
    ASSERT_EQ(prompter.questions.size(), 1);
    EXPECT_TRUE(prompter.questions.first().startsWith(u"本笔资料:\r"));
    EXPECT_TRUE(prompter.questions.first().endsWith(u"'\r\r确实要删除本笔资料吗?"));
    EXPECT_EQ(window->workspace().grid()->model()->rowCount(), rows);
    prompter.answer = true;
    // With yes, the Delete tool removes the row from the grid, from the record-count panel and
    // from the server's table.
    window->workspace().runToolAction(ToolAction::Delete);
    EXPECT_EQ(window->workspace().grid()->model()->rowCount(), rows - 1);
    EXPECT_EQ(window->statusPanels().text(StatusPanel::RecordCount),
              QStringLiteral("记录:%1个").arg(rows - 1));
    EXPECT_EQ(
        static_cast<int>(window->session()
                             .connection.server->open(provider::Query, QStringLiteral("select * from 发车表"))
                             .rows.size()),
        rows - 1);
}

TEST_F(MainWindowTest, TheAdministratorCorrectsOneFieldOfADeparture) {
    logIn(QStringLiteral("0000"), QStringLiteral("admin"));
    entry(menu::TicketMenu, menu::Departures)->trigger();
    ASSERT_GT(window->workspace().grid()->model()->rowCount(), 0);
    const QString trip = window->workspace().openModule()->dataSet().text(QStringLiteral("车次"));
    // The field editor is modal, so this 50 ms timer fires inside its event loop after Return
    // opens it. The value holds a quote, and it must still be stored exactly.
    QTimer::singleShot(50, [] {
        auto* editor = qobject_cast<FieldEditorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->fieldChoice->setCurrentText(QStringLiteral("检票口"));
        editor->valueEdit->setText(QStringLiteral("9'"));
        editor->accept();
    });
    QTest::keyClick(window->workspace().grid(), Qt::Key_Return);
    const wire::DataSet stored = window->session().connection.server->open(
        provider::Query, QStringLiteral("select 检票口 from 发车表 where 车次='") + trip + u'\'');
    ASSERT_EQ(stored.rows.size(), 1);
    EXPECT_EQ(stored.rows[0][0].toString(), u"9'");
    // The dataset in memory shows the new value too, without being reopened.
    EXPECT_EQ(window->workspace().openModule()->dataSet().text(QStringLiteral("检票口")), u"9'");
}

// The print button shows the grid's rows in the form printer's preview, over as many pages as they
// need, and prints them from there.
TEST_F(MainWindowTest, ThePrintButtonPrintsTheGridFromThePreview) {
    logIn(QStringLiteral("0000"), QStringLiteral("admin"));
    entry(menu::TicketMenu, menu::Departures)->trigger();
    ASSERT_GT(window->workspace().grid()->model()->rowCount(), 0);
    const QString pdf = folder.filePath(QStringLiteral("departures.pdf"));
    // Printing goes to a PDF file in the temporary folder instead of a printer.
    window->printing().formPrinter().setTarget(pdf);
    QTimer::singleShot(0, [] {
        auto* preview = qobject_cast<FormPreviewWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->windowTitle(), u"打印预览");
        EXPECT_FALSE(preview->pagePictures().isEmpty());
        preview->printButton()->click();
    });
    // The only message must be the printed-to-file note, and the PDF must have content.
    window->workspace().runToolAction(ToolAction::Print);
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    EXPECT_EQ(prompter.informations, QStringList{QStringLiteral("已打印到文件：") + pdf});
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

// "系统参数" opens the ticket kit's design window.
TEST_F(MainWindowTest, TheParameterWindowOpensTheTicketKitsDesignWindow) {
    logIn(QStringLiteral("0000"), QStringLiteral("admin"));
    QString designTitle;
    QTimer::singleShot(0, [&designTitle] {
        auto* parameters = qobject_cast<SystemParameterWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(parameters, nullptr);
        // Clicking the style button opens the design window in a second modal loop inside the
        // parameter window's, so a nested single shot is needed to read its title and close it.
        // After that the click returns and the parameter window is rejected.
        QTimer::singleShot(0, [&designTitle] {
            QWidget* design = QApplication::activeModalWidget();
            ASSERT_NE(design, nullptr);
            designTitle = design->windowTitle();
            design->close();
        });
        parameters->ticketStyleButton()->click();
        parameters->reject();
    });
    entry(menu::SystemMenu, menu::Parameters)->trigger();
    EXPECT_EQ(designTitle, u"车票打印套件");
}

TEST_F(MainWindowTest, AGateClerkWithoutTheEditRightIsToldSo) {
    logIn(QStringLiteral("2001"), QStringLiteral("1234"));
    entry(menu::TicketMenu, menu::Departures)->trigger();
    ASSERT_FALSE(window->workspace().grid()->isHidden());
    QTest::keyClick(window->workspace().grid(), Qt::Key_Return);
    EXPECT_EQ(prompter.errors, QStringList{QStringLiteral("对不起，您无“修改”操作权限!!")});
}

TEST_F(MainWindowTest, TheOrganisationWindowRenamesTheStationEverywhere) {
    logIn(QStringLiteral("0000"), QStringLiteral("admin"));
    QTimer::singleShot(50, [] {
        auto* window = qobject_cast<OrganisationDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        // The new name contains a quote. Emitting textEdited marks it changed, and the session,
        // the title and the log must all take it.
        window->fieldEdits[0]->setText(QStringLiteral("临川'北站"));
        emit window->fieldEdits[0]->textEdited(window->fieldEdits[0]->text());
        window->saveAndClose();
    });
    entry(menu::SystemMenu, menu::Organisation)->trigger();
    EXPECT_EQ(window->session().stationName, u"临川'北站");
    EXPECT_EQ(window->workspace().title(), u"临川'北站");
    EXPECT_FALSE(entry(menu::SystemMenu, menu::Organisation)->isChecked());
    // Closing the organisation window leaves its entry unchecked and no log row in progress.
    EXPECT_EQ(openLogRows(QStringLiteral("使用单位")), 0);
}

TEST_F(MainWindowTest, KeysOnTheDeskAndInTheGrid) {
    logIn(QStringLiteral("0000"), QStringLiteral("admin"));
    // On the desk: "T" shows the messaging window.
    QTest::keyClick(window, Qt::Key_T);
    EXPECT_TRUE(window->messagingWindow().isVisible());
    window->messagingWindow().hide();

    entry(menu::TicketMenu, menu::Departures)->trigger();
    ASSERT_FALSE(window->workspace().grid()->isHidden());
    // Plus moves down and minus moves up. Two down and one up from row 0 ends on grid row 1, which
    // is record 2 since recNo counts from 1.
    QTest::keyClick(window->workspace().grid(), Qt::Key_Plus);
    QTest::keyClick(window->workspace().grid(), Qt::Key_Plus);
    QTest::keyClick(window->workspace().grid(), Qt::Key_Minus);
    EXPECT_EQ(window->workspace().grid()->currentIndex().row(), 1);
    EXPECT_EQ(window->workspace().openModule()->dataSet().recNo(), 2);
    // "8" is the close button.
    QTest::keyClick(window->workspace().grid(), Qt::Key_8);
    EXPECT_TRUE(window->workspace().grid()->isHidden());
}

TEST_F(MainWindowTest, AutorunWritesTheStartEntryAndTheSetting) {
    logIn(QStringLiteral("1001"), QStringLiteral("1234"));
    // The autostart entry is written into the temporary folder, away from the user's real one.
    DesktopAutostart autostart(folder.filePath(QStringLiteral("autostart")));
    window->setAutostart(autostart);
    QAction* autorun = entry(menu::SystemMenu, menu::Autorun);
    ASSERT_FALSE(autorun->isChecked());
    autorun->trigger();
    EXPECT_TRUE(autorun->isChecked());
    EXPECT_TRUE(autostart.isEnabled());
    EXPECT_TRUE(desk->settings().autorun());
    // Opening and closing a module leaves the autorun mark alone.
    entry(menu::AuxiliaryMenu, menu::OperationLog)->trigger();
    window->closeModule();
    EXPECT_TRUE(autorun->isChecked());
    autorun->trigger();
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_FALSE(desk->settings().autorun());
}

TEST_F(MainWindowTest, TheStationsNameFromItsRecordIsTheTitleAndPictureButtonsAreTheirMenuEntries) {
    logIn(QStringLiteral("0000"), QStringLiteral("admin"));
    EXPECT_EQ(window->windowTitle(), u"青禾汽车站售票系统");
    // Each picture button mirrors one menu entry, with the same caption and the same enabled
    // state.
    const QList<PictureButtonEntry> pictured = PictureButtonEntries();
    ASSERT_EQ(pictured.size(), DeskArea::kPictureButtons);
    for (int i = 0; i < DeskArea::kPictureButtons; ++i) {
        QAction* menuEntry = entry(pictured[i].menuCaption, pictured[i].entryCaption);
        QPushButton* button = window->deskArea()->pictureButton(i);
        EXPECT_EQ(button->text(), pictured[i].buttonCaption);
        EXPECT_EQ(button->isEnabled(), menuEntry->isEnabled()) << button->text().toStdString();
    }
    // Index 4 is the fifth button.
    QPushButton* timetable = window->deskArea()->pictureButton(4);
    EXPECT_EQ(timetable->text(), u"5. 班次管理");
    ASSERT_TRUE(timetable->isEnabled());
    QTest::mouseClick(timetable, Qt::LeftButton);
    // Clicking the button triggers its menu entry, which checks the entry and opens the timetable
    // grid.
    EXPECT_TRUE(entry(menu::TicketMenu, menu::Timetable)->isChecked());
    EXPECT_FALSE(window->workspace().grid()->isHidden());
}

TEST_F(MainWindowTest, ClosingTheMessagingWindowWritesTheOpenModulesExitTime) {
    logIn(QStringLiteral("0000"), QStringLiteral("admin"));
    entry(menu::AuxiliaryMenu, menu::OperationLog)->trigger();
    ASSERT_EQ(openLogRows(QStringLiteral("系统操作日志")), 1);
    entry(menu::AuxiliaryMenu, menu::Messaging)->trigger();
    // Esc hides the messaging window and closes the open module's log row, leaving the session
    // with no module.
    QTest::keyClick(&window->messagingWindow(), Qt::Key_Escape);
    EXPECT_FALSE(window->messagingWindow().isVisible());
    EXPECT_EQ(openLogRows(QStringLiteral("系统操作日志")), 0);
    EXPECT_EQ(window->session().module.name, u"No");
}

// Another desk changed the operators: the order to reload them reloads their rights too.
TEST_F(MainWindowTest, AnOperatorRefreshOrderReloadsTheRights) {
    logIn(QStringLiteral("0000"), QStringLiteral("admin"));
    AppServer& server = *window->session().connection.server;
    StationDatasets& datasets = window->datasets();
    // Both datasets are opened first, so the reload has rows to refresh and count.
    datasets.operators.open(server);
    datasets.operatorRights.open(server);
    const int before = datasets.operatorRights.recordCount();
    // The new right is added directly on the server, without the desk's involvement, so only the
    // reload can bring it in.
    server.execute(
        QStringLiteral("insert into 操作权限 (操作员代号,模块名称,新增权,修改权,删除权,查找权,打印权) "
                       "values('1001','卡位设定',1,1,1,1,1)"));
    // The reply is handed to the message router as if the server had sent it. The result is waited
    // for, in case the reload does not finish within this call.
    window->messages().routeServerReply(QStringLiteral("op_allrefoperater"));
    EXPECT_TRUE(WaitUntil([&] { return datasets.operatorRights.recordCount() == before + 1; }));
}

}  // namespace
