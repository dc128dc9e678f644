/*
 * Tests how the login window connects and signs in. The cases are how typed server text splits
 * into host and port, how a refused connection is explained, how a reconnection that fails after
 * idling ends the program, and the warning when one operator signs in at two desks. DeskWindow
 * runs the real main window and hands its login dialog to the test's callback. RecordingPrompter
 * keeps every message shown.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>

#include "shell/login_dialog.h"
#include "shell/main_window.h"
#include "shell/server_link.h"
#include "shell/settings.h"
#include "tests/support/desk_window.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"

namespace {

TEST(TypedServer, HostAndPortAsTheOperatorTypesThem) {
    // Each case gives the typed text and the host and port expected from it, where a port of 0
    // means none was found. Surrounding spaces and a leading scheme are dropped, and brackets
    // around an IPv6 address are removed. A non-numeric port, or one above 65535, leaves the whole
    // text as the host.
    const struct {
        const char16_t* typed;
        const char16_t* host;
        quint16 port;
    } cases[] = {
        {u"127.0.0.1", u"127.0.0.1", 0},
        {u" 127.0.0.1:7631 ", u"127.0.0.1", 7631},
        {u"tcp//station.local:7520", u"station.local", 7520},
        {u"[::1]:7600", u"::1", 7600},
        {u"::1", u"::1", 0},
        {u"station:abc", u"station:abc", 0},  // no port: the text is the host
        {u"station:70000", u"station:70000", 0},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        EXPECT_EQ(ServerLink::hostFromTyped(typed), QString::fromUtf16(c.host)) << typed.toStdString();
        EXPECT_EQ(ServerLink::portFromTyped(typed), c.port) << typed.toStdString();
    }
}

// A port nobody listens on.
quint16 closedPort() {
    // Listening with no port given takes a free one. The listener closes when it goes out of
    // scope, so the returned port has nobody listening on it.
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost);
    return listener.serverPort();
}

// First start: the registration's port is wrong. The login window says why "连接" fails, and the
// port typed after the host reaches the server.
TEST(Login, ARefusedConnectionIsExplainedAndAPortTypedWithTheHostConnects) {
    ServerFixture server;
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    RecordingPrompter prompter;
    const quint16 refused = closedPort();
    // Every registration points at the closed port, so the login window's first connection is
    // refused.
    DeskWindow desk(server.host(), {refused}, prompter);
    QString refusal;
    int refusedOperators = -1;
    const QString typed = QStringLiteral("%1:%2").arg(server.host()).arg(server.port());
    desk.start([&](LoginDialog& login) {
        // The guard keeps the refused-connection steps to the first call of the callback, while
        // refusedOperators still holds -1.
        if (refusedOperators < 0) {
            login.hostEdit->clear();
            login.connectToServer();
            EXPECT_EQ(login.connectionStatusLabel->text(),
                      u"请先输入服务器的地址（主机名或 IP 地址，可带“:端口”）。");
            login.hostEdit->setText(server.host());
            login.connectToServer();
            refusal = login.connectionStatusLabel->text();
            // Recorded to check afterwards that a refused connection leaves the operator list
            // empty.
            refusedOperators = login.operatorChoice->count();
            login.hostEdit->setText(typed);
            login.connectToServer();
        }
        // By now the last connection went through the typed host:port, so the status label must be
        // cleared before signing in.
        ASSERT_TRUE(login.connectionStatusLabel->text().isEmpty())
            << login.connectionStatusLabel->text().toStdString();
        login.operatorChoice->setEditText(ServerFixture::kAdminCode);
        login.passwordEdit->setText(ServerFixture::kAdminPassword);
        login.logIn();
    });
    EXPECT_EQ(refusal, QStringLiteral("无法连接服务器 %1:%2：连接被拒绝").arg(server.host()).arg(refused));
    EXPECT_EQ(refusedOperators, 0);
    ASSERT_TRUE(desk.window->isEnabled()) << prompter.errors.join(u'\n').toStdString();
    EXPECT_EQ(desk.window->session().connection.host, server.host());
    // The typed host:port text, not the host alone, is what gets saved as the server setting.
    EXPECT_EQ(desk.settings().readSetting(u"ServerName"), typed);
}

// The server went away while the login window idled: one message, and the program ends.
TEST(Login, AReconnectionThatFailsAfterIdlingEndsTheProgramWithOneMessage) {
    ServerFixture server;
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    RecordingPrompter prompter;
    DeskWindow desk(server, prompter);
    desk.start([&](LoginDialog& login) {
        login.connectToServer();
        // The server stops before the idle handler runs, so the reconnection it makes fails.
        server.stop();
        login.idled();
        login.operatorChoice->setEditText(ServerFixture::kAdminCode);
        login.passwordEdit->setText(ServerFixture::kAdminPassword);
        login.logIn();
    });
    // Elsewhere -1 marks a program still running. Here the program must have ended with 1, after
    // showing exactly one error.
    EXPECT_EQ(desk.endedWith, 1);
    EXPECT_EQ(prompter.errors, QStringList{QStringLiteral("超时没登陆错误!!!")});
}

// One operator at two desks: the second desk is told where the first is, the first is not disturbed.
TEST(Login, TheSameOperatorAtASecondDeskIsWarned) {
    ServerFixture server{ServerFixture::Options{.demo = true}};
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    RecordingPrompter firstPrompter;
    DeskWindow first(server, firstPrompter);
    ASSERT_TRUE(first.logIn(QStringLiteral("1001"), QStringLiteral("1234")));
    RecordingPrompter secondPrompter;
    DeskWindow second(server, secondPrompter);
    ASSERT_TRUE(second.logIn(QStringLiteral("1001"), QStringLiteral("1234")));
    EXPECT_EQ(secondPrompter.informations,
              QStringList{QStringLiteral("注意：操作员〖1001〗李红 已在另一台工作站（127.0.0.1）登录！\r"
                                         "同一操作员不应同时在两处操作，请确认另一处是否本人在用。")});
    // Only the second desk of the same operator is warned. The first desk gets nothing, and a
    // different operator at a third desk gets no notice either.
    EXPECT_TRUE(firstPrompter.informations.isEmpty());
    RecordingPrompter otherPrompter;
    DeskWindow other(server, otherPrompter);
    ASSERT_TRUE(other.logIn(QStringLiteral("1002"), QStringLiteral("1234")));
    EXPECT_TRUE(otherPrompter.informations.isEmpty());
}

}  // namespace
