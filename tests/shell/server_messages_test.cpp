/*
 * Tests ServerMessages::routeServerReply, which takes one text reply from the server and turns it
 * into calls on a WorkstationActions object and into changes to the Session. RecordedActions
 * stands in for the workstation. It logs most calls as short strings in done, in call order, and
 * keeps notices, chat lines, the online list and the status refresh count apart, so each test can
 * compare exact sequences. Some tests first set session state (an expected echo, a user name, a
 * console-off count) or fill the recorder's online list and open tables. The dispatch reads these
 * before it decides what to do.
 */
#include "shell/server_messages.h"

#include <gtest/gtest.h>

#include "shell/notice.h"
#include "shell/session.h"
#include "tests/support/qt_print.h"

namespace {

// Records what the dispatch asked the workstation to do.
class RecordedActions : public WorkstationActions {
  public:
    // The entries use the forms "refresh name", "reload tag", "clock time", "panel:text" and so
    // on, so expected lists in the tests read as a plain script of what happened.
    QStringList done;
    QStringList online;
    QList<std::pair<int, QString>> notices;
    QStringList lines;
    QStringList openTables;
    int statusRefreshes = 0;

    void showSummaryNotice() override { done << QStringLiteral("summary"); }
    void closeSummaryNotice() override { done << QStringLiteral("summary-closed"); }
    void registerWithServer() override { done << QStringLiteral("register"); }
    void refreshStatusBar() override { ++statusRefreshes; }
    void showStatusText(StatusPanel panel, const QString& text) override {
        done << QString::number(static_cast<int>(panel)) + u':' + text;
    }
    void notify(int kind, const QString& text) override { notices.append({kind, text}); }
    void setClock(const QDateTime& moment) override {
        done << QStringLiteral("clock ") + moment.toString(Qt::ISODate);
    }
    void refreshDataset(const QString& name) override { done << QStringLiteral("refresh ") + name; }
    // Succeeds and logs a reload only for tags listed in openTables. Returning false models a
    // table that this desk does not have open.
    bool reloadMasterTable(const QString& tag) override {
        if (!openTables.contains(tag))
            return false;
        done << QStringLiteral("reload ") + tag;
        return true;
    }
    // Returns whatever setOnlineList stored last, or whatever a test placed there beforehand.
    QStringList onlineList() const override { return online; }
    void setOnlineList(const QStringList& entries) override { online = entries; }
    void appendMessageLine(const QString& line) override { lines << line; }
    void deskReported(const QString& line) override { done << QStringLiteral("report ") + line; }
    void runConsoleRelay() override { done << QStringLiteral("relay"); }
    void closeMainWindow() override { done << QStringLiteral("close"); }
    void endProgram() override { done << QStringLiteral("end"); }
    void disarmExitQuestion() override { done << QStringLiteral("disarm"); }
    void shutDownComputer() override { done << QStringLiteral("shutdown"); }
    void abortMessage(const QString& text) override { done << QStringLiteral("abort ") + text; }
};

// Each test gets a fresh Session and recorder. messages is declared last, so both members it is
// bound to are constructed before it.
class ServerMessagesTest : public testing::Test {
  protected:
    Session session;
    RecordedActions actions;
    ServerMessages messages{session, actions};
};

TEST_F(ServerMessagesTest, WholeTextRepliesAreHandledFirst) {
    messages.routeServerReply(QString());
    EXPECT_TRUE(actions.done.isEmpty());
    // The three fixed replies map one to one, in arrival order, onto showing the summary notice,
    // closing it and registering with the server.
    messages.routeServerReply(QStringLiteral("Star_Hzing"));
    messages.routeServerReply(QStringLiteral("HzIsFinish"));
    messages.routeServerReply(QStringLiteral("NeedReLogin"));
    EXPECT_EQ(actions.done, (QStringList{QStringLiteral("summary"), QStringLiteral("summary-closed"),
                                         QStringLiteral("register")}));
    // Exactly one of these three replies also raises a notice, and that notice is a warning.
    ASSERT_EQ(actions.notices.size(), 1);
    EXPECT_EQ(actions.notices[0].first, kNoticeWarning);
    messages.routeServerReply(QStringLiteral("ExeMode1"));
    EXPECT_TRUE(session.connection.singleStepMode);
    messages.routeServerReply(QStringLiteral("ExeMode0"));
    EXPECT_FALSE(session.connection.singleStepMode);
    // Each mode reply refreshes the status bar once, which gives two refreshes for ExeMode1 and
    // ExeMode0.
    EXPECT_EQ(actions.statusRefreshes, 2);
}

TEST_F(ServerMessagesTest, CommandWordsAndChatLines) {
    messages.routeServerReply(QStringLiteral("op_LockOK"));
    EXPECT_TRUE(session.relay.lockGranted);
    messages.routeServerReply(QStringLiteral("op_allrefoperater"));
    // Once the op_sd2hos prefix is stripped, the rest is shown as a chat line, just like the
    // unprefixed line that follows it.
    messages.routeServerReply(QStringLiteral("op_sd2hos【王芳】说：你好"));
    messages.routeServerReply(QStringLiteral("【李红】说：明天我上早班。"));
    // The recorder formats the moment with Qt::ISODate, which leaves out milliseconds. That is why
    // the expected entry ends at 08:00:00.
    messages.routeServerReply(QStringLiteral("op_Settim2026-12-11T08:00:00.000"));
    messages.routeServerReply(QStringLiteral("-Unlock-10:00.00 李红 售05-07日8003"));
    // op_LockOK and the chat lines add nothing to done. op_allrefoperater becomes a refresh of the
    // dataset named operater, and -Unlock- is cut off before the desk report.
    EXPECT_EQ(actions.done,
              (QStringList{QStringLiteral("refresh operater"), QStringLiteral("clock 2026-12-11T08:00:00"),
                           QStringLiteral("report 10:00.00 李红 售05-07日8003")}));
    EXPECT_EQ(actions.lines, (QStringList{QStringLiteral("【王芳】说：你好"),
                                          QStringLiteral("【李红】说：明天我上早班。")}));
}

TEST_F(ServerMessagesTest, AddressedOrdersAskAndBareOrdersEndAtOnce) {
    // When a quit or shutdown order comes through op_sd2hos, the recorder sees close or shutdown
    // and nothing else.
    messages.routeServerReply(QStringLiteral("op_sd2hos请你退出!"));
    messages.routeServerReply(QStringLiteral("op_sd2hos请你关机!"));
    EXPECT_EQ(actions.done, (QStringList{QStringLiteral("close"), QStringLiteral("shutdown")}));
    actions.done.clear();
    // A bare shutdown order first disarms the exit question and then shuts down. A bare quit order
    // goes straight to ending the program, with no close step.
    messages.routeServerReply(QStringLiteral("请你关机!"));
    EXPECT_EQ(actions.done, (QStringList{QStringLiteral("disarm"), QStringLiteral("shutdown")}));
    actions.done.clear();
    messages.routeServerReply(QStringLiteral("请你退出!"));
    EXPECT_EQ(actions.done, QStringList{QStringLiteral("end")});
}

TEST_F(ServerMessagesTest, TheSenderSurvivesItsOwnQuitBroadcastOnly) {
    // expectEcho marks text this desk sent itself. The first matching reply is taken as that echo
    // and clears the expectation, so only the second copy ends the program.
    session.relay.expectEcho(QStringLiteral("请你退出!"));
    messages.routeServerReply(QStringLiteral("请你退出!"));
    EXPECT_TRUE(actions.done.isEmpty());
    EXPECT_FALSE(session.relay.expectsEcho());
    messages.routeServerReply(QStringLiteral("请你退出!"));
    EXPECT_EQ(actions.done, QStringList{QStringLiteral("end")});
}

TEST_F(ServerMessagesTest, OnlyTheDesksOwnRefreshIsSkipped) {
    actions.openTables = {QStringLiteral("_Busdb"), QStringLiteral("_roads")};
    session.relay.expectEcho(QStringLiteral("Refleshdb_Busdb"));
    // Another desk's refresh arrives first: acted on, and our echo is still expected.
    messages.routeServerReply(QStringLiteral("Refleshdb_roads"));
    messages.routeServerReply(QStringLiteral("Refleshdb_Busdb"));
    messages.routeServerReply(QStringLiteral("Refleshdb_Busdb"));
    EXPECT_EQ(actions.done, (QStringList{QStringLiteral("reload _roads"), QStringLiteral("reload _Busdb")}));
    ASSERT_EQ(actions.notices.size(), 2);
    // Each notice names the reloaded table by its Chinese title, not by its tag.
    EXPECT_EQ(actions.notices[0].second, u"刷新数据完成_行车线路(沿途可售站点)信息库");
    EXPECT_EQ(actions.notices[1].second, u"刷新数据完成_客车信息库");
}

TEST_F(ServerMessagesTest, ARefreshOfAClosedTableChangesNothingAndShowsNothing) {
    // openTables is empty here, so reloadMasterTable returns false for _Busdb, and an unknown tag
    // does the same. The dispatch then shows no notice.
    messages.routeServerReply(QStringLiteral("Refleshdb_Busdb"));
    messages.routeServerReply(QStringLiteral("Refleshdb_unknown"));
    EXPECT_TRUE(actions.done.isEmpty());
    EXPECT_TRUE(actions.notices.isEmpty());
    EXPECT_TRUE(actions.lines.isEmpty());
}

TEST_F(ServerMessagesTest, TheOnlineListWelcomesNewcomers) {
    // op_addcom carries the whole online list, one entry per CRLF-ended line. The empty piece
    // after the last CRLF is not kept.
    messages.routeServerReply(QStringLiteral("op_addcom所有人\r\n〖1001〗李红\r\n"));
    EXPECT_EQ(actions.online, (QStringList{QStringLiteral("所有人"), QStringLiteral("〖1001〗李红")}));
    ASSERT_EQ(actions.notices.size(), 1);
    // The list grew, so a welcome notice names the newcomer, 〖1001〗.
    EXPECT_TRUE(actions.notices[0].second.startsWith(u"欢迎\r\r "));
    EXPECT_TRUE(actions.notices[0].second.endsWith(u"\r〖1001〗李红  登陆了!"));
    session.relay.consoleOffCount = 5;
    messages.routeServerReply(QStringLiteral("op_addcom所有人"));
    // Any list reply resets consoleOffCount to zero, even one that welcomes nobody.
    EXPECT_EQ(session.relay.consoleOffCount, 0);
    EXPECT_EQ(actions.notices.size(), 1);  // a shorter list welcomes nobody
    // Each list reply refreshes the status bar once, which gives two refreshes for the two
    // replies.
    EXPECT_EQ(actions.statusRefreshes, 2);
}

TEST_F(ServerMessagesTest, RelayDownWarnsEveryEighthTimeAndEndsAfterSixty) {
    // This user's entry comes first after 所有人 in the list, so this desk is the one that runs the
    // relay on each warning.
    session.user.name = QStringLiteral("李红");
    actions.online = {QStringLiteral("所有人"), QStringLiteral("〖1001〗李红"),
                      QStringLiteral("〖1002〗王芳")};
    for (int i = 1; i <= 60; ++i)
        messages.routeServerReply(QStringLiteral("ConSrvNowOff"));
    EXPECT_FALSE(actions.done.contains(QStringLiteral("end")));
    EXPECT_EQ(actions.notices.size(), 8);  // the 1st, 9th, ... 57th
    EXPECT_TRUE(actions.notices[0].second.startsWith(u"第1次警告！"));
    EXPECT_TRUE(actions.notices[1].second.startsWith(u"第2次警告！"));
    EXPECT_EQ(actions.done.count(QStringLiteral("relay")), 8);  // this desk is the responsible one
    // The "2:" prefix comes from showStatusText logging the panel's enum value before the text.
    EXPECT_TRUE(actions.done.contains(QStringLiteral("2:失去控制台")));
    // The 61st report goes past the limit of sixty and ends the program.
    messages.routeServerReply(QStringLiteral("ConSrvNowOff"));
    EXPECT_TRUE(actions.done.contains(QStringLiteral("end")));
}

TEST_F(ServerMessagesTest, TheLedAnnouncerHandsTheRelayToTheLastEntry) {
    session.user.name = QStringLiteral("王芳");
    // Here the first entry after 所有人 is the LED announcer. The desk whose user is the list's last
    // entry runs the relay instead.
    actions.online = {QStringLiteral("所有人"), QStringLiteral("〖LED播音员〗"),
                      QStringLiteral("〖1002〗王芳")};
    messages.routeServerReply(QStringLiteral("ConSrvNowOff"));
    EXPECT_TRUE(actions.done.contains(QStringLiteral("relay")));
}

TEST_F(ServerMessagesTest, ABackupServerEndsTheProgramWhateverTheFlag) {
    // The host is quoted as-is inside the abort text checked below.
    session.connection.host = QStringLiteral("10.0.0.2");
    // A pending echo does not hold back the backup reply, which still ends the program.
    session.relay.expectEcho(QStringLiteral("Refleshdb_Busdb"));
    messages.routeServerReply(QStringLiteral("IsServerd"));
    ASSERT_EQ(actions.done.size(), 2);
    EXPECT_EQ(actions.done[0],
              u"abort "
              u"当前不是使用\"10.0.0."
              u"2\"服务器！\n此服务器仅作数据备件份。\n\n请重新运行本软件，并确认当前在用的服务器。");
    EXPECT_EQ(actions.done[1], u"end");
}

}  // namespace
