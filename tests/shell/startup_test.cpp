/*
 * Runs the main window end to end against real server fixtures. A DeskWindow connects and logs in,
 * and a RecordingPrompter collects every message the window would show. The tests cover the first
 * login, the three-password limit, failover to a second server, chat and a quit order passed
 * between two desks, and the refusal of a backup server. A desk only sees queued server replies
 * when it sends an If_on_line poll, so the tests repeat polls or wrap them in WaitUntil.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "shell/messaging_window.h"
#include "shell/server_link.h"
#include "shell/settings.h"
#include "shell/status_panels.h"
#include "tests/support/desk_window.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/server_fixture.h"
#include "tests/support/wait_until.h"

namespace {

TEST(Startup, FirstLoginReadsTheParameterRowTheServerMadeAndFillsTheStatusBar) {
    ServerFixture server;
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    RecordingPrompter prompter;
    DeskWindow desk(server, prompter);
    desk.logIn(ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    ASSERT_TRUE(desk.window->isEnabled()) << prompter.errors.join(u'\n').toStdString();
    EXPECT_TRUE(desk.window->loggedIn());
    EXPECT_EQ(desk.window->session().user.code, ServerFixture::kAdminCode);
    // A successful login stores the operator code as LastOpno and the registration as ServerID.
    // The first registration is 0.
    EXPECT_EQ(desk.settings().readSetting(u"LastOpno"), ServerFixture::kAdminCode);
    EXPECT_EQ(desk.settings().readSetting(u"ServerID"), u"0");

    ClientDataSet row(provider::Query);
    // The row is read straight from the database and then compared with the window's cached copy
    // below, which shows the cache was filled from this row.
    row.setCommandText(QStringLiteral("select 可预售天数,半票率,小数位,保管费,T10Y from 系统参数表"));
    row.open(desk.server());
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.integer(QStringLiteral("可预售天数")), 14);
    EXPECT_EQ(row.integer(QStringLiteral("半票率")), 50);
    EXPECT_EQ(row.integer(QStringLiteral("保管费")), 5);
    EXPECT_TRUE(desk.server().checkManualPassword(QStringLiteral("59317286")));
    EXPECT_EQ(desk.window->systemParameters().daysAheadOnSale, 14);

    // Registration 0 is shown one-based, as 1号服务器.
    EXPECT_EQ(desk.window->statusPanels().text(StatusPanel::Registration), u"启用:1号服务器");
    EXPECT_EQ(desk.window->statusPanels().text(StatusPanel::DatabaseKind), u"采用:SQL数据库");
    EXPECT_TRUE(desk.window->statusPanels().text(StatusPanel::Operator).startsWith(u"操作:〖9999〗"));
    // The workstation may not set its clock: it goes on after one notice.
    EXPECT_EQ(desk.machine().clockSets.size(), 1);
}

TEST(Startup, TheThirdWrongPasswordEndsTheProgram) {
    ServerFixture server;
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    RecordingPrompter prompter;
    DeskWindow desk(server, prompter);
    // All three passwords are rejected. Three error messages are followed by the final refusal,
    // and the program ends with 1.
    desk.logIn(ServerFixture::kAdminCode, QStringList{QStringLiteral("wrong1"), QStringLiteral("wrong2"),
                                                      QStringLiteral("Test-Admin-Password")});
    EXPECT_EQ(desk.endedWith, 1);
    EXPECT_FALSE(desk.window->isEnabled());
    EXPECT_EQ(
        prompter.errors,
        (QStringList{QStringLiteral("密码输入不正确!!!"), QStringLiteral("密码输入不正确!!!"),
                     QStringLiteral("密码输入不正确!!!"), QStringLiteral("密码不正确!您不能运行本程序.")}));
}

TEST(Startup, AModuleFailsOverToTheNextRegistrationWhenTheServerStops) {
    ServerFixture first;
    ServerFixture second;
    ASSERT_TRUE(first.started() && second.started());
    RecordingPrompter prompter;
    // One host and two ports are given, one port for each registration, in order.
    DeskWindow desk(first.host(), {first.port(), second.port()}, prompter);
    desk.logIn(ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    ASSERT_TRUE(desk.window->isEnabled());
    first.stop();
    // The sale desk, the gate and the settlement switch servers when a call fails; the next
    // registration becomes the next start's choice.
    EXPECT_TRUE(desk.window->switchServer());
    EXPECT_EQ(desk.window->session().connection.registration, 1);
    EXPECT_EQ(desk.settings().readSetting(u"ServerID"), u"1");
    // The notice names both servers one-based, from 1号 to 2号.
    EXPECT_EQ(desk.window->session().connection.failoverNotice,
              u"原“1号服务器”意外中断！\r系统将自动启用“2号服务器”继续工作。");
    // The new connection is logged in: statements run.
    EXPECT_EQ(desk.server().databaseKind(), u"SQL");
    // The insert on the new connection reports one affected row, which shows the switched session
    // is logged in.
    EXPECT_EQ(desk.server().execute(QStringLiteral("insert into 部门信息 (部门名称) values('青禾汽车站')")),
              1);
}

TEST(Startup, TwoDesksExchangeALineAndTheAdministratorsQuitOrder) {
    ServerFixture server;
    ASSERT_TRUE(server.started());
    RecordingPrompter adminPrompter;
    DeskWindow admin(server, adminPrompter);
    admin.logIn(ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    ASSERT_TRUE(admin.window->isEnabled());
    RecordingPrompter otherPrompter;
    DeskWindow other(server, otherPrompter);
    other.logIn(ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    ASSERT_TRUE(other.window->isEnabled());

    // Both learn who is on line through their polls.
    for (int i = 0; i < 4; ++i) {
        admin.window->sendToServer(QStringLiteral("If_on_line"));
        other.window->sendToServer(QStringLiteral("If_on_line"));
    }
    ASSERT_GE(admin.window->onlineList().size(), 2) << admin.window->onlineList().join(u'|').toStdString();

    MessagingWindow& chat = admin.window->messagingWindow();
    chat.recipientChoice->setCurrentIndex(0);
    chat.messageChoice->setEditText(QStringLiteral("各位同事，明天谁上早班？"));
    chat.sendMessage();
    // WaitUntil repeats the lambda until it returns true. Each try polls again so the chat line
    // can arrive.
    WaitUntil([&] {
        other.window->sendToServer(QStringLiteral("If_on_line"));
        return other.window->messagingWindow().receivedLines().contains(
            QStringLiteral("【") + admin.window->session().user.name +
            QStringLiteral("】说：各位同事，明天谁上早班？"));
    });
    EXPECT_TRUE(other.window->messagingWindow().receivedLines().join(u'|').contains(u"明天谁上早班"));

    // The other desk works in a module when the order comes: it leaves in order, its log row closed.
    other.window->menuAction(menu::AuxiliaryMenu, menu::OperationLog)->trigger();
    ASSERT_NE(other.window->session().module.name, u"No");
    chat.messageChoice->setEditText(QStringLiteral("请你退出!"));
    chat.sendMessage();
    WaitUntil([&] {
        other.window->sendToServer(QStringLiteral("If_on_line"));
        // endedWith stays at -1 until the program ends, so any value of zero or more means it has
        // ended.
        return other.endedWith >= 0;
    });
    // An end code of 0 and a module name of No show the desk left its module and ended in order.
    EXPECT_EQ(other.endedWith, 0);
    EXPECT_EQ(other.window->session().module.name, u"No");
    ClientDataSet log(provider::Query);
    log.setCommandText(QStringLiteral("select 退出时间 from 操作记录"));
    log.open(admin.server());
    ASSERT_GE(log.recordCount(), 1);
    // Every log row must have its exit time filled in, so none is left marked 正操作中.
    for (log.first(); !log.eof(); log.next())
        EXPECT_FALSE(log.text(QStringLiteral("退出时间")).contains(u"正操作中"));
    for (int i = 0; i < 6; ++i)
        admin.window->sendToServer(QStringLiteral("If_on_line"));
    // After six more polls the sender has received its own order back, and it still has not ended.
    EXPECT_EQ(admin.endedWith, -1);  // the sender survives its own order
}

TEST(Startup, ABackupServerEndsTheClient) {
    // The fixture starts a server with the --backup argument. On login, the client ends with 0 and
    // its first error names the server's host.
    ServerFixture backup(ServerFixture::Options{false, {QStringLiteral("--backup")}});
    ASSERT_TRUE(backup.started()) << backup.failure().toStdString();
    RecordingPrompter prompter;
    DeskWindow desk(backup, prompter);
    desk.logIn(ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    EXPECT_EQ(desk.endedWith, 0);
    ASSERT_FALSE(prompter.errors.isEmpty());
    EXPECT_TRUE(prompter.errors.first().startsWith(u"当前不是使用\"127.0.0.1\"服务器！"));
}

}  // namespace
