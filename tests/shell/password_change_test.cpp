/*
 * Checks PasswordChange against a live server fixture. The session carries the admin's code,
 * current password and a pointer to a logged-in TcpAppServer. change checks the old password and
 * the two new ones before asking the server to store the new password. Each outcome maps to a
 * message, and success also updates the session's password.
 */
#include "shell/password_change.h"

#include <gtest/gtest.h>

#include "server_access/server_error.h"
#include "server_access/tcp_app_server.h"
#include "shell/session.h"
#include "tests/support/qt_print.h"
#include "tests/support/server_fixture.h"

namespace {

class PasswordChangeTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.started()) << server.failure().toStdString();
        // The connection is logged in before the session points at it. It must outlive the
        // session, which keeps only its address.
        connection.connectTo(server.host(), server.port());
        connection.login(ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
        session.user.code = ServerFixture::kAdminCode;
        session.user.password = ServerFixture::kAdminPassword;
        session.connection.server = &connection;
    }

    ServerFixture server;
    TcpAppServer connection;
    Session session;
};

TEST_F(PasswordChangeTest, ChangesOnlyWithTheRightOldPasswordAndMatchingNewOnes) {
    PasswordChange change(session);
    EXPECT_EQ(change.change(QStringLiteral("guess"), QStringLiteral("new-pass"), QStringLiteral("new-pass")),
              PasswordChange::Outcome::WrongOldPassword);
    // The two new passwords differ only in letter case, and that counts as a mismatch.
    EXPECT_EQ(
        change.change(ServerFixture::kAdminPassword, QStringLiteral("new-pass"), QStringLiteral("new-pasS")),
        PasswordChange::Outcome::NewPasswordsDiffer);
    // Neither refused attempt changed the stored password.
    EXPECT_TRUE(connection.checkPassword(ServerFixture::kAdminCode, ServerFixture::kAdminPassword));

    // The quote in the new password must reach the server as typed.
    EXPECT_EQ(change.change(ServerFixture::kAdminPassword, QStringLiteral("n'ew"), QStringLiteral("n'ew")),
              PasswordChange::Outcome::Changed);
    EXPECT_EQ(change.message(PasswordChange::Outcome::Changed), u"操作密码更改成功!");
    EXPECT_EQ(session.user.password, u"n'ew");
    // The server has it: the old password no longer logs in, the new one does (case-sensitive).
    TcpAppServer again;
    again.connectTo(server.host(), server.port());
    EXPECT_THROW(again.login(ServerFixture::kAdminCode, ServerFixture::kAdminPassword), ServerError);
    EXPECT_THROW(again.login(ServerFixture::kAdminCode, QStringLiteral("N'EW")), ServerError);
    EXPECT_EQ(again.login(ServerFixture::kAdminCode, QStringLiteral("n'ew")).code, ServerFixture::kAdminCode);
}

TEST_F(PasswordChangeTest, ALostServerIsReportedNotSuccess) {
    PasswordChange change(session);
    // With the server stopped, the change reports ServerRefused instead of success and leaves the
    // session's password as it was.
    server.stop();
    EXPECT_EQ(change.change(ServerFixture::kAdminPassword, QStringLiteral("x"), QStringLiteral("x")),
              PasswordChange::Outcome::ServerRefused);
    EXPECT_EQ(session.user.password, ServerFixture::kAdminPassword);
    EXPECT_TRUE(change.message(PasswordChange::Outcome::ServerRefused).startsWith(u"操作密码更改失败："));
}

}  // namespace
