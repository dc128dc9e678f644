/*
 * Exercises TcpAppServer, the TCP client of the application server, against a real server process
 * started by ServerFixture. The LoggedInServer fixture connects and logs in as the fixture's
 * administrator before each test. Those tests cover login and passwords, SQL round trips built
 * with sqlText and sqlMoney, and refused statements. They also cover ServerLock with group
 * rollback, ClientDataSet edits written back through a provider, cursor placement after refresh,
 * and write-backs refused because another session changed the row. The stand-alone tests cover
 * connection failures: a server that stops and restarts, a peer that never answers, and no server
 * at all. Each failure is checked as a ServerError by kind and message.
 */
#include "server_access/app_server.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>

#include "common/sql.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "server_access/server_lock.h"
#include "server_access/tcp_app_server.h"
#include "tests/support/qt_print.h"
#include "tests/support/server_fixture.h"

namespace {

class LoggedInServer : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixture that failed to start ends the test here with its failure text, before any
        // connection is tried.
        ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
        logIn(server);
    }

    void logIn(TcpAppServer& client) {
        // A session needs connectTo and then login; statements sent without a login are refused,
        // as the tests below show.
        client.connectTo(fixture.host(), fixture.port());
        client.login(ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    }

    int countRows(const QString& select) {
        // Counts rows on the server itself, so a check after a failed group sees what was really
        // written.
        return static_cast<int>(server.open(provider::Query, select).rows.size());
    }

    ServerFixture fixture;
    TcpAppServer server;
};

TEST_F(LoggedInServer, LoginNamesTheOperatorAndAWrongPasswordIsRefused) {
    TcpAppServer other;
    other.connectTo(fixture.host(), fixture.port());
    // login returns the operator's identity, here the administrator's code and role.
    const OperatorIdentity admin = other.login(ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    EXPECT_EQ(admin.code, ServerFixture::kAdminCode);
    EXPECT_EQ(admin.role, u"系统管理员");

    TcpAppServer stranger;
    stranger.connectTo(fixture.host(), fixture.port());
    try {
        // A wrong password throws a Refused error with the LoginRefused code instead of returning
        // an identity.
        stranger.login(ServerFixture::kAdminCode, QStringLiteral("wrong"));
        FAIL() << "a wrong password was accepted";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.kind(), ServerError::Kind::Refused);
        EXPECT_EQ(e.code(), wire::ErrorCode::LoginRefused);
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The refused session cannot run statements, yet databaseKind still answers without a login.
    EXPECT_THROW(stranger.execute(QStringLiteral("delete 站台")), ServerError);
    EXPECT_EQ(stranger.databaseKind(), u"SQL");  // the handshake still works
}

TEST_F(LoggedInServer, PasswordsAreCheckedAndChangedOnTheServer) {
    const QString admin = ServerFixture::kAdminCode;
    EXPECT_TRUE(server.checkPassword(admin, ServerFixture::kAdminPassword));
    EXPECT_FALSE(server.checkPassword(admin, QStringLiteral("guess")));
    // The new password mixes Chinese, a space and a quote, so the check also shows that such text
    // reaches the server intact.
    server.setPassword(admin, QStringLiteral("新的 pass'word"));
    EXPECT_TRUE(server.checkPassword(admin, QStringLiteral("新的 pass'word")));

    TcpAppServer desk;
    desk.connectTo(fixture.host(), fixture.port());
    // operatorList answers before login; loading it into a ClientDataSet lets the test search it
    // by operator code.
    const wire::DataSet operators = desk.operatorList();  // readable before login
    ClientDataSet list;
    list.assign(operators);
    EXPECT_TRUE(list.findRecord(QStringLiteral("操作员代号"), true, admin));
    // After the change, the old password is refused on a fresh login.
    EXPECT_THROW(desk.login(admin, ServerFixture::kAdminPassword), ServerError);
    EXPECT_EQ(desk.login(admin, QStringLiteral("新的 pass'word")).code, admin);
}

TEST_F(LoggedInServer, TextsWithQuotesAndChineseComeBackUnchanged) {
    const QString name = QStringLiteral("O'Brien 广州'';--");
    // Money counts ten-thousandths of a yuan, as 125000 reads as 12.5 in the client tests. 125001
    // therefore needs all four decimals to come back equal, and the name's quotes and dashes must
    // survive sqlText quoting.
    EXPECT_EQ(server.execute(QStringLiteral("insert into 票价表 (站点编号,站点名称,一类价) values (%1,%2,%3)")
                                 .arg(sqlText(u"Q1"), sqlText(name), sqlMoney(Money::fromUnits(125001)))),
              1);
    EXPECT_EQ(server.execute(QStringLiteral("insert into 票价表 (站点编号,站点名称) values ('Q2','深圳')")),
              1);
    // execute returns the number of rows affected: the update touches both inserted rows, so 2.
    EXPECT_EQ(server.execute(QStringLiteral("update 票价表 set 路程=12")), 2);

    ClientDataSet fares(provider::Query);
    fares.setCommandText(QStringLiteral("select 站点名称, 一类价, 路程 from 票价表 where 站点名称=") +
                         sqlText(name));
    fares.open(server);
    ASSERT_EQ(fares.recordCount(), 1);
    EXPECT_EQ(fares.text(QStringLiteral("站点名称")), name);
    EXPECT_EQ(fares.money(QStringLiteral("一类价")), Money::fromUnits(125001));
    EXPECT_EQ(fares.integer(QStringLiteral("路程")), 12);

    ClientDataSet all(provider::Fares);  // a fixed provider ignores the command text
    all.open(server);
    EXPECT_EQ(all.recordCount(), 2);
    EXPECT_TRUE(all.findRecord(QStringLiteral("站点名称"), true, QStringLiteral("深圳")));
}

TEST_F(LoggedInServer, ARefusedStatementCarriesTheServersMessageAndTheConnectionStays) {
    try {
        server.execute(QStringLiteral("insert into 没有这个表 (a) values (1)"));
        FAIL() << "the statement was accepted";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.kind(), ServerError::Kind::Refused);
        // A refused statement is not a connection failure, so the same connection runs the next
        // insert and the calls after it.
        EXPECT_FALSE(e.isConnectionFailure());
        EXPECT_EQ(e.code(), wire::ErrorCode::StatementFailed);
        EXPECT_TRUE(e.message().contains(QStringLiteral("没有这个表"))) << e.message().toStdString();
    }
    EXPECT_EQ(server.execute(QStringLiteral("insert into 站台 (站台卡位) values ('A1')")), 1);
    EXPECT_EQ(server.databaseKind(), u"SQL");
    EXPECT_TRUE(server.serverTime().isValid());
    // fieldNames joins the table's column names with '|', the first being 站台卡位.
    EXPECT_TRUE(server.fieldNames(table::Bays).startsWith(QStringLiteral("站台卡位|")));
}

TEST_F(LoggedInServer, ServerLockReleasesOnScopeExitAndAFailedGroupIsRolledBack) {
    const QString key = QStringLiteral("08-05-078003");
    TcpAppServer other;
    logIn(other);
    {
        // The lock lasts as long as the ServerLock object. Meanwhile another session can take the
        // same key neither with lock nor with its own ServerLock.
        ServerLock held(server, 0, key);
        ASSERT_TRUE(held.granted());
        EXPECT_FALSE(other.lock(0, key));
        ServerLock refused(other, 0, key);
        EXPECT_FALSE(refused.granted());
    }
    // Leaving the scope released the key, so the other session gets it, then unlocks it at once to
    // leave it free.
    ASSERT_TRUE(other.lock(0, key));
    other.unlock(0, key);

    // Under a held lock the two inserts form one group. The second fails, the exception leaves the
    // block, and the first insert is rolled back.
    EXPECT_THROW(
        {
            ServerLock held(server, 0, key);
            ASSERT_TRUE(held.granted());
            server.execute(QStringLiteral("insert into 站台 (站台卡位) values ('B9')"));
            server.execute(QStringLiteral("insert into 没有这个表 (a) values (1)"));
        },
        ServerError);
    EXPECT_EQ(countRows(QStringLiteral("select * from 站台 where 站台卡位='B9'")), 0);
    // The lock taken inside the block was released when the exception unwound it.
    EXPECT_TRUE(other.lock(0, key));
}

TEST_F(LoggedInServer, EditedAndDeletedRowsGoBackThroughTheProvider) {
    // executeGroup sends the three inserts as one call.
    server.executeGroup(
        {QStringLiteral("insert into 票价表 (站点编号,站点名称,一类价) values ('P1','广州',12.5)"),
         QStringLiteral("insert into 票价表 (站点编号,站点名称,一类价) values ('P2','深圳',80)"),
         QStringLiteral("insert into 票价表 (站点编号,站点名称,一类价) values ('P3','东莞',30)")});
    ClientDataSet fares(provider::Fares);
    fares.open(server);
    // findRecord ignores letter case, so p1 finds the row P1.
    ASSERT_TRUE(fares.findRecord(QStringLiteral("站点编号"), true, QStringLiteral("p1")));
    fares.edit();
    fares.setValue(QStringLiteral("站点名称"), QStringLiteral("佛山"));
    fares.setMoney(QStringLiteral("一类价"), Money::fromUnits(135000));
    fares.post();
    ASSERT_TRUE(fares.findRecord(QStringLiteral("站点编号"), true, QStringLiteral("P2")));
    fares.deleteRecord();
    // One edit and one delete go back through the provider; applyUpdates reports 2 and clears the
    // pending changes.
    EXPECT_EQ(fares.applyUpdates(server), 2);
    EXPECT_FALSE(fares.hasPendingChanges());

    // After the delete two rows remain; refresh keeps the cursor on record 2.
    fares.setRecNo(2);
    fares.refresh(server);
    EXPECT_EQ(fares.recNo(), 2);
    EXPECT_EQ(fares.recordCount(), 2);
    EXPECT_FALSE(fares.findRecord(QStringLiteral("站点编号"), false, QStringLiteral("P2")));
    ASSERT_TRUE(fares.findRecord(QStringLiteral("站点编号"), true, QStringLiteral("P1")));
    EXPECT_EQ(fares.text(QStringLiteral("站点名称")), u"佛山");
    EXPECT_EQ(fares.money(QStringLiteral("一类价")), Money::fromUnits(135000));
}

TEST_F(LoggedInServer, ARefreshFindsTheCurrentRowByItsKeyAndGoesToTheLastRowWhenItIsGone) {
    for (const auto& [code, name] : {std::pair{u"P2", u"广州"}, {u"P3", u"东莞"}, {u"P4", u"惠州"}}) {
        server.execute(QStringLiteral("insert into 票价表 (站点编号,站点名称) values (%1,%2)")
                           .arg(sqlText(QString::fromUtf16(code)), sqlText(QString::fromUtf16(name))));
    }
    ClientDataSet byKey(provider::Fares);
    // byKey finds its row again by 站点编号 alone. byWholeRow sets no key fields, and the test shows
    // it cannot find a row whose values changed.
    byKey.setKeyFields({QStringLiteral("站点编号")});
    ClientDataSet byWholeRow(provider::Fares);
    for (ClientDataSet* fares : {&byKey, &byWholeRow}) {
        fares->open(server);
        ASSERT_TRUE(fares->findRecord(QStringLiteral("站点编号"), true, QStringLiteral("P3")));
    }
    // A row comes before it, and the row itself changes.
    server.execute(QStringLiteral("insert into 票价表 (站点编号,站点名称) values ('P1','深圳')"));
    server.execute(QStringLiteral("update 票价表 set 站点名称='佛山' where 站点编号='P3'"));
    byKey.refresh(server);
    EXPECT_EQ(byKey.text(QStringLiteral("站点编号")), u"P3");
    // P1 now comes first, so the same key P3 moves from record 2 to record 3.
    EXPECT_EQ(byKey.recNo(), 3);
    byWholeRow.refresh(server);  // the row as it was is no more
    // The current row changed on the server, so refresh falls back to the last row, P4.
    EXPECT_EQ(byWholeRow.text(QStringLiteral("站点编号")), u"P4");

    server.execute(QStringLiteral("delete from 票价表 where 站点编号='P3'"));
    byKey.refresh(server);
    EXPECT_EQ(byKey.text(QStringLiteral("站点编号")), u"P4");
    // With P3 deleted, the key is not found either; the cursor goes to the last row, P4, and eof
    // is set there.
    EXPECT_TRUE(byKey.eof());
}

TEST_F(LoggedInServer, AWriteBackOfARowSomeoneElseChangedIsRefusedWhole) {
    server.execute(QStringLiteral("insert into 站台 (站台卡位) values ('A1')"));
    server.execute(QStringLiteral("insert into 站台 (站台卡位) values ('A2')"));
    ClientDataSet bays(provider::Bays);
    bays.open(server);
    // The cursor starts on A1; deleting it makes A2 current, and A2 is then renamed to A3.
    bays.deleteRecord();
    bays.edit();
    bays.setValue(QStringLiteral("站台卡位"), QStringLiteral("A3"));
    bays.post();
    // Another session renames A2, so the edit's original values no longer match a row on the
    // server.
    server.execute(QStringLiteral("update 站台 set 站台卡位='A9' where 站台卡位='A2'"));

    // applyUpdates throws, and both the edit and the delete stay pending.
    EXPECT_THROW(bays.applyUpdates(server), ServerError);
    EXPECT_TRUE(bays.hasPendingChanges());
    EXPECT_EQ(countRows(QStringLiteral("select * from 站台")), 2);  // the delete of A1 was undone too
}

// A port that is free now, so a restarted server can come back on the same one.
quint16 freePort() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port; the probe stops listening when it goes out of
    // scope, leaving the port for the fixture.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

TEST(TcpAppServer, ADroppedServerIsReportedOnceAndReachedAgainAfterItRestarts) {
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    // The options pass --listen with the chosen port, so the restarted server comes back on the
    // same address.
    ServerFixture fixture(ServerFixture::Options{
        false, {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port)}});
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    ASSERT_EQ(fixture.port(), port);

    TcpAppServer server;
    // The spy counts connected signals: one for the first connection, one more when the restarted
    // server is reached.
    QSignalSpy connected(&server, &TcpAppServer::connected);
    server.connectTo(fixture.host(), fixture.port());
    server.login(ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    EXPECT_EQ(connected.count(), 1);

    fixture.stop();
    // The first call after the stop throws ConnectionLost with a message naming host and port.
    try {
        server.databaseKind();
        FAIL() << "a call to a stopped server returned";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.kind(), ServerError::Kind::ConnectionLost);
        EXPECT_TRUE(e.isConnectionFailure());
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("与服务器 127.0.0.1:%1 的连接中断：").arg(port)))
            << e.message().toStdString();
    }
    // After that failure the client is disconnected, and the next call fails as a connection
    // failure too.
    EXPECT_FALSE(server.isConnected());
    try {
        server.databaseKind();
        FAIL() << "a call reached a server that is not running";
    } catch (const ServerError& e) {
        EXPECT_TRUE(e.isConnectionFailure());
    }

    ASSERT_TRUE(fixture.restart()) << fixture.failure().toStdString();
    ASSERT_EQ(fixture.port(), port);
    // This call reconnects without a new connectTo, which raises the connected count to 2.
    EXPECT_EQ(server.databaseKind(), u"SQL");
    EXPECT_EQ(connected.count(), 2);
    // A new connection is a new session: it has to log in again.
    EXPECT_THROW(server.execute(QStringLiteral("delete 站台")), ServerError);
    server.login(ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    // After a new login the delete runs; 站台 has no rows, so it reports 0.
    EXPECT_EQ(server.execute(QStringLiteral("delete 站台")), 0);
}

TEST(TcpAppServer, APeerThatNeverAnswersTimesOutAndIsDropped) {
    QTcpServer silent;  // the kernel completes the connection; nobody ever answers on it
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    TcpAppServer server;
    // The 300 ms timeout appears in the message as 0.3 seconds.
    server.setTimeout(std::chrono::milliseconds(300));
    server.connectTo(QStringLiteral("127.0.0.1"), silent.serverPort());
    QElapsedTimer clock;
    clock.start();
    try {
        server.databaseKind();
        FAIL() << "a call without an answer returned";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.kind(), ServerError::Kind::TimedOut);
        EXPECT_TRUE(e.isConnectionFailure());
        EXPECT_EQ(e.message(),
                  QStringLiteral("服务器 127.0.0.1:%1 在 0.3 秒内没有回应").arg(silent.serverPort()));
    }
    // The bounds allow for timer slack: at least 250 ms must pass, and well under 10 seconds.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(server.isConnected());
}

TEST(TcpAppServer, NoServerChosenOrNoneListeningIsAConnectionFailure) {
    TcpAppServer server;
    // A client that never called connectTo fails its first call with ConnectionLost.
    try {
        server.databaseKind();
        FAIL() << "a call without a server returned";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.kind(), ServerError::Kind::ConnectionLost);
    }
    const quint16 port = freePort();
    try {
        // connectTo itself throws when nothing listens on the port, with a message naming the
        // address and the refusal.
        server.connectTo(QStringLiteral("127.0.0.1"), port);
        FAIL() << "connected to a port nobody listens on";
    } catch (const ServerError& e) {
        EXPECT_TRUE(e.isConnectionFailure());
        EXPECT_EQ(e.message(), QStringLiteral("无法连接服务器 127.0.0.1:%1：连接被拒绝").arg(port));
    }
}

}  // namespace
