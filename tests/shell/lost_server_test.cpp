/*
 * Tests how a logged-in desk behaves when its server goes away. Repeated failing polls mark the
 * link lost and announce it once, the grid's rows stay on screen, and a poll after the server
 * returns reconnects and reloads the grid on the same record. Further cases cover a fail-over to a
 * second registration, a backup server that is passed over, and a route form and the messaging
 * window that report errors without ending the program. The last case checks that DeliverGuarded
 * turns exceptions from event handlers into messages. The LostServer fixture builds the desk,
 * registers the network modules and collects notifier texts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "route_network/master_record_forms.h"
#include "route_network/network_modules.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/server_error.h"
#include "shell/grid_workspace.h"
#include "shell/guarded_application.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "shell/messaging_window.h"
#include "shell/server_link.h"
#include "shell/settings.h"
#include "shell/status_panels.h"
#include "tests/support/desk_window.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"

namespace {

// lostNotices counts only the notices that begin with this text.
const QString kLinkLostNotice = QStringLiteral("与服务器的连接中断了！");

// A desk of the demo station logged in as the tests' administrator, with the network modules. Its
// polls run only when a test calls them, so each step of an outage is the test's to take.
class LostServer : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(first.started()) << first.failure().toStdString(); }

    // Registrations beyond `ports` answer on the first port too, so no fail-over leaves the test's
    // servers.
    void logIn(QList<quint16> ports) {
        while (ports.size() < ServerLink::kRegistrations)
            ports.append(ports.first());
        // For example, a single port p becomes p repeated kRegistrations times, so every fail-over
        // target is the same stopped server.
        desk = std::make_unique<DeskWindow>(first.host(), ports, prompter);
        window = desk->window.get();
        RegisterNetworkModules(*window, *window);
        // The notifier's first argument is ignored, and only the texts are kept for the checks.
        window->setNotifier([this](int, const QString& text) { notices << text; });
        ASSERT_TRUE(desk->logIn(ServerFixture::kAdminCode, ServerFixture::kAdminPassword))
            << prompter.errors.join(u'\n').toStdString();
        link().setPollInterval(3600 * 1000);
        // Cleared after login, so lostNotices counts only what the outage itself produces.
        notices.clear();
    }

    ServerLink& link() { return window->serverLink(); }

    qsizetype lostNotices() const {
        return std::count_if(notices.begin(), notices.end(),
                             [](const QString& text) { return text.startsWith(kLinkLostNotice); });
    }

    void openRoutes() {
        window->menuAction(menu::SystemMenu, menu::Routes)->trigger();
        ASSERT_FALSE(window->workspace().grid()->isHidden());
    }

    ServerFixture first{{.demo = true}};
    RecordingPrompter prompter;
    std::unique_ptr<DeskWindow> desk;
    MainWindow* window = nullptr;
    QStringList notices;
};

TEST_F(LostServer, TheDeskSaysOnceThatTheServerIsLostAndReloadsItsGridOnTheSameRowWhenItReturns) {
    logIn({first.port()});
    openRoutes();
    ClientDataSet& routes = window->datasets().routes;
    // recNo counts from 1, so this is grid row 1. After a route numbered ahead of it is inserted,
    // the same route must be found at record 3 and grid row 2.
    ASSERT_TRUE(routes.setRecNo(2));
    const QString key = routes.text(QStringLiteral("线路编号"));
    const int rowsBefore = routes.recordCount();

    first.stop();
    link().pollMessages();  // finds the connection closed: only dropped
    EXPECT_FALSE(link().isLinkLost());
    // Two more failing polls mark the link lost, and the loss is announced once, not once per
    // poll.
    link().pollMessages();
    link().pollMessages();
    EXPECT_TRUE(link().isLinkLost());
    EXPECT_EQ(lostNotices(), 1) << notices.join(u'|').toStdString();
    const StatusPanels& status = window->statusPanels();
    EXPECT_EQ(status.text(StatusPanel::ServerHost), u"断线重试中:127.0.0.1");
    EXPECT_EQ(status.text(StatusPanel::Online), u"在线:未知");
    // The rows stay on screen meanwhile.
    EXPECT_EQ(window->workspace().grid()->model()->rowCount(), rowsBefore);
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();

    // Back on the same port and database, with a route now ahead of the one the cursor was on.
    ASSERT_TRUE(first.startAgainOnSamePort()) << first.failure().toStdString();
    // A second connection on the restarted server inserts route 0001, which comes ahead of the
    // remembered route, so the reload shifts the cursor's record by one.
    LoggedInDesk other(first, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    other.server.execute(
        QStringLiteral("insert into 行车线路表 (线路编号,线路名称,沿途停靠站) values('0001','早班','连江')"));
    // One successful poll is enough to reconnect, announce the restored channel, restore the
    // status panel and reload the grid.
    link().pollMessages();
    EXPECT_FALSE(link().isLinkLost());
    EXPECT_TRUE(notices.contains(QStringLiteral("断线后，数据通道已再次重新接通！")))
        << notices.join(u'|').toStdString();
    EXPECT_EQ(status.text(StatusPanel::ServerHost), u"连在:127.0.0.1");
    EXPECT_EQ(routes.recordCount(), rowsBefore + 1);
    EXPECT_EQ(routes.text(QStringLiteral("线路编号")), key);
    EXPECT_EQ(routes.recNo(), 3);
    EXPECT_EQ(window->workspace().grid()->currentIndex().row(), 2);
    // Still one loss notice, because the server's return adds none.
    EXPECT_EQ(lostNotices(), 1);
}

TEST_F(LostServer, TheRouteFormTellsWhyItCannotSaveInsteadOfEndingTheProgram) {
    logIn({first.port()});
    openRoutes();
    bool seen = false;
    // The route form is modal, so its checks run from a zero-delay timer that fires inside the
    // form's own event loop once the Edit action opens it.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<RouteForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        seen = true;
        QLineEdit* name = form->edit(QStringLiteral("线路名称"));
        name->setText(QStringLiteral("广州快班"));
        // setText does not emit textEdited, so it is emitted by hand to mark the field changed as
        // typing would.
        emit name->textEdited(name->text());

        first.stop();
        link().pollMessages();
        link().pollMessages();
        // Saving with the link down shows exactly one connection error and leaves the form open.
        form->saveButton->click();
        ASSERT_EQ(prompter.errors.size(), 1);
        EXPECT_TRUE(prompter.errors.first().startsWith(u"无法连接服务器 127.0.0.1:"))
            << prompter.errors.first().toStdString();
        EXPECT_TRUE(form->isVisible());

        // A fail-over from a module closes every dataset of the desk, this form's rows among them.
        window->datasets().closeAll();
        // After closeAll, the save and the next-row key each add one error, bringing the total to
        // three, and the typed name survives both.
        form->saveButton->click();
        QTest::keyClick(form, '+');  // the next row
        ASSERT_EQ(prompter.errors.size(), 3);
        EXPECT_TRUE(prompter.errors[1].startsWith(u"与服务器的连接已中断，本窗口的资料已关闭"));
        EXPECT_EQ(name->text(), u"广州快班");  // what was typed stays in sight
        form->reject();
    });
    window->workspace().runToolAction(ToolAction::Edit);
    EXPECT_TRUE(seen);
    // The desk must not have ended at any point.
    EXPECT_EQ(desk->endedWith, -1);
}

TEST_F(LostServer, APollDrivenFailOverIsForThisSessionOnlyAndKeepsTheDeskOpen) {
    // This server starts without demo data, so the routes grid comes back empty after the
    // fail-over.
    ServerFixture second;
    ASSERT_TRUE(second.started()) << second.failure().toStdString();
    logIn({first.port(), second.port()});
    openRoutes();

    first.stop();
    link().pollMessages();
    link().pollMessages();
    // Registrations count from 0, so the session now uses the second one. The saved ServerID stays
    // 0, so the switch lasts only for this session.
    EXPECT_EQ(window->session().connection.registration, 1);
    EXPECT_FALSE(link().isLinkLost());
    EXPECT_EQ(desk->settings().readSetting(u"ServerID"), u"0");
    EXPECT_TRUE(
        notices.contains(QStringLiteral("原“1号服务器”意外中断！\r系统将自动启用“2号服务器”继续工作。")))
        << notices.join(u'|').toStdString();
    EXPECT_EQ(lostNotices(), 0);
    EXPECT_EQ(window->statusPanels().text(StatusPanel::Registration), u"启用:2号服务器");
    EXPECT_EQ(desk->endedWith, -1);
    EXPECT_TRUE(window->isVisible());
    // The grid was fetched again from the second server, which has no routes.
    EXPECT_EQ(window->workspace().grid()->model()->rowCount(), 0);
    EXPECT_EQ(desk->server().databaseKind(), u"SQL");
}

TEST_F(LostServer, ABackupThatAnswersIsNotUsedAndTheDeskWaitsForItsServer) {
    // A server started with --backup answers, yet after three failing polls the desk stays on
    // registration 0 and is marked lost instead of failing over to it.
    ServerFixture backup(ServerFixture::Options{.extraArguments = {QStringLiteral("--backup")}});
    ASSERT_TRUE(backup.started()) << backup.failure().toStdString();
    logIn({first.port(), backup.port()});

    first.stop();
    for (int poll = 0; poll < 3; ++poll)
        link().pollMessages();
    EXPECT_EQ(window->session().connection.registration, 0);
    EXPECT_TRUE(link().isLinkLost());
    EXPECT_EQ(desk->endedWith, -1);
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();

    // When the first server returns on the same port, one poll reconnects it, still on
    // registration 0, and the saved setting is unchanged.
    ASSERT_TRUE(first.startAgainOnSamePort()) << first.failure().toStdString();
    link().pollMessages();
    EXPECT_FALSE(link().isLinkLost());
    EXPECT_EQ(window->session().connection.registration, 0);
    EXPECT_EQ(desk->settings().readSetting(u"ServerID"), u"0");
    EXPECT_EQ(desk->endedWith, -1);
}

TEST_F(LostServer, AMessageThatCannotBeSentIsToldAndStaysTyped) {
    logIn({first.port()});
    MessagingWindow& chat = window->messagingWindow();
    // The online list is filled by hand because no poll runs to fill it.
    chat.setOnlineList({QStringLiteral("所有在线人员"), QStringLiteral("〖1001〗李红")});
    first.stop();
    const QString typed = QStringLiteral("明天我上早班。");
    chat.messageChoice->setEditText(typed);
    // Both the send button and Return in the message box try to send, so the stopped server yields
    // two errors, while the typed text stays in the box.
    chat.sendButton->click();
    QTest::keyClick(chat.messageChoice, Qt::Key_Return);
    ASSERT_EQ(prompter.errors.size(), 2) << prompter.errors.join(u'\n').toStdString();
    for (const QString& error : prompter.errors)
        EXPECT_TRUE(error.startsWith(u"信息未能发出：")) << error.toStdString();
    EXPECT_EQ(chat.messageChoice->currentText(), typed);
    EXPECT_EQ(desk->endedWith, -1);

    // An order to everybody that never left expects no echo: the next such order from another
    // administrator is obeyed, not skipped as this desk's own.
    chat.messageChoice->setEditText(QStringLiteral("请你退出!"));
    chat.sendButton->click();
    // The order to everybody fails as well, adding the third error.
    EXPECT_EQ(prompter.errors.size(), 3);
    EXPECT_FALSE(window->session().relay.expectsEcho());
}

TEST(GuardedDelivery, AnExceptionFromAnEventHandlerIsToldInChineseAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        std::function<bool()> deliver;
        bool handled;
        QString told;
    };
    // A handler that returns true shows nothing and reports handled. A lost connection is shown
    // with its own text. Any other exception, here out_of_range, is shown as the general message.
    // Both throwing cases report not handled.
    const QList<Case> cases = {
        {"handled", [] { return true; }, true, QString()},
        {"server lost",
         []() -> bool {
             throw ServerError::connectionLost(
                 QStringLiteral("与服务器 127.0.0.1:7520 的连接中断：服务器关闭了连接"));
         },
         false, QStringLiteral("与服务器 127.0.0.1:7520 的连接中断：服务器关闭了连接")},
        {"missing field", []() -> bool { throw std::out_of_range("no field named 线路名称"); }, false,
         QStringLiteral(
             "程序遇到意外情况，刚才的操作没有完成。\r详情已记入日志；如反复出现，请通知系统管理员。")},
    };
    for (const Case& c : cases) {
        RecordingPrompter prompter;
        EXPECT_EQ(DeliverGuarded(c.deliver, prompter), c.handled) << c.name;
        // An empty told means no message at all is expected.
        EXPECT_EQ(prompter.errors, c.told.isEmpty() ? QStringList() : QStringList{c.told}) << c.name;
    }
}

}  // namespace
