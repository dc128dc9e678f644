#include <QStringList>

#include "appserver/relay.h"
#include "tests/appserver/station_test.h"

namespace {

const QString kPoll = QStringLiteral("If_on_line");

// Polls until nothing is waiting, so the next reply is what a test sends.
void drain(WireClient& desk) {
    for (int polls = 0; polls < 100; ++polls) {
        if (desk.relay(kPoll).isEmpty())
            return;
    }
    ADD_FAILURE() << "the queue never emptied";
}

QString onlineList(std::initializer_list<const char*> entries) {
    QStringList lines{QStringLiteral("所有在线人员")};
    for (const char* entry : entries)
        lines.append(QString::fromUtf8(entry));
    return QStringLiteral("op_addcom") + lines.join(QStringLiteral("\r\n"));
}

QString position(int index) {
    return QString::number(index).leftJustified(6, u' ');
}

// Desks of the demo station's operators.
class RelayTest : public StationTest {
  protected:
    RelayTest() : StationTest(ServerFixture::Options{.demo = true}) {}

    // The demo station's passwords: "admin" for 0000, "1234" for everybody else.
    std::unique_ptr<WireClient> deskOf(const QString& code) {
        auto client = std::make_unique<WireClient>();
        const QString password = code == u"0000" ? QStringLiteral("admin") : QStringLiteral("1234");
        if (!client->connectTo(server.host(), server.port()) || !client->login(code, password)) {
            ADD_FAILURE() << "cannot log in as " << code.toStdString();
            return nullptr;
        }
        return client;
    }
};

TEST_F(RelayTest, OnlineListGrowsAtTheEndOncePerConnectionAndShrinksOnDisconnect) {
    auto first = deskOf(QStringLiteral("1001"));
    auto second = deskOf(QStringLiteral("1002"));
    auto third = deskOf(QStringLiteral("2001"));
    ASSERT_TRUE(first && second && third);

    EXPECT_EQ(first->relay(QStringLiteral("op_add2co〖1001〗李红")), onlineList({"〖1001〗李红"}));
    EXPECT_EQ(second->relay(QStringLiteral("op_add2co〖1002〗王芳")),
              onlineList({"〖1001〗李红", "〖1002〗王芳"}));
    // Announcing again changes nothing but the list is handed out once more.
    EXPECT_EQ(first->relay(QStringLiteral("op_add2co〖1001〗李红")),
              onlineList({"〖1001〗李红", "〖1002〗王芳"}));
    EXPECT_EQ(third->relay(QStringLiteral("op_add2co〖2001〗张伟")),
              onlineList({"〖1001〗李红", "〖1002〗王芳", "〖2001〗张伟"}));
    // Only the newest list waits in a queue: one poll hands it out, the next finds nothing.
    EXPECT_EQ(first->relay(kPoll), onlineList({"〖1001〗李红", "〖1002〗王芳", "〖2001〗张伟"}));
    EXPECT_EQ(first->relay(kPoll), QString());

    // The list shows who logged in, not what a desk writes about itself.
    EXPECT_EQ(second->relay(QStringLiteral("op_reuser〖0000〗管理员")),
              onlineList({"〖1001〗李红", "〖1002〗王芳", "〖2001〗张伟"}));
    second->disconnect();
    // The list arrives once the departure is noticed; wait for it within a bound.
    QString list;
    for (int polls = 0; polls < 200 && list != onlineList({"〖1001〗李红", "〖2001〗张伟"}); ++polls) {
        list = third->relay(kPoll);
    }
    EXPECT_EQ(list, onlineList({"〖1001〗李红", "〖2001〗张伟"}));
}

TEST_F(RelayTest, BroadcastReachesEverybodyIncludingTheSenderOneMessagePerPollInOrder) {
    auto sender = deskOf(QStringLiteral("1001"));
    auto other = deskOf(QStringLiteral("1002"));
    ASSERT_TRUE(sender && other);
    sender->relay(QStringLiteral("op_add2co〖1001〗李红"));
    other->relay(QStringLiteral("op_add2co〖1002〗王芳"));
    drain(*sender);
    drain(*other);

    EXPECT_EQ(sender->relay(QStringLiteral("op_sd2allRefleshdb_Busdb")), QStringLiteral("Refleshdb_Busdb"));
    EXPECT_EQ(sender->relay(QStringLiteral("op_sd2all【李红】说：你好")), QStringLiteral("【李红】说：你好"));
    EXPECT_EQ(other->relay(kPoll), QStringLiteral("Refleshdb_Busdb"));
    EXPECT_EQ(other->relay(QString()), QStringLiteral("【李红】说：你好"));
    EXPECT_EQ(other->relay(kPoll), QString());
}

TEST_F(RelayTest, AddressedMessageGoesToThePositionInTheListTheSenderLastSaw) {
    auto sender = deskOf(QStringLiteral("0000"));
    auto leaving = deskOf(QStringLiteral("1002"));
    auto target = deskOf(QStringLiteral("2001"));
    ASSERT_TRUE(sender && leaving && target);
    sender->relay(QStringLiteral("op_add2co〖0000〗管理员"));
    leaving->relay(QStringLiteral("op_add2co〖1002〗王芳"));
    target->relay(QStringLiteral("op_add2co〖2001〗张伟"));
    drain(*sender);  // the sender has seen: everybody, 管理员, 王芳, 张伟
    drain(*leaving);
    drain(*target);

    EXPECT_EQ(
        sender->relay(QStringLiteral("op_sd2oth") + position(3) + QStringLiteral("【管理员】说：过来一下")),
        QString());
    EXPECT_EQ(target->relay(kPoll), QStringLiteral("op_sd2hos【管理员】说：过来一下"));
    EXPECT_EQ(leaving->relay(kPoll), QString());
    // Position 0, the first entry, stands for everybody.
    EXPECT_EQ(sender->relay(QStringLiteral("op_sd2oth") + position(0) + QStringLiteral("大家好")),
              QStringLiteral("大家好"));
    EXPECT_EQ(leaving->relay(kPoll), QStringLiteral("大家好"));
    EXPECT_EQ(target->relay(kPoll), QStringLiteral("大家好"));

    // 王芳 leaves; until the sender polls the new list, position 3 still means 张伟.
    leaving->disconnect();
    QString targetList;
    for (int polls = 0; polls < 200 && targetList != onlineList({"〖0000〗管理员", "〖2001〗张伟"});
         ++polls) {
        targetList = target->relay(kPoll);
    }
    ASSERT_EQ(targetList, onlineList({"〖0000〗管理员", "〖2001〗张伟"}));
    EXPECT_EQ(sender->relay(QStringLiteral("op_sd2oth") + position(3) + QStringLiteral("请你关机!")),
              onlineList({"〖0000〗管理员", "〖2001〗张伟"}));
    EXPECT_EQ(target->relay(kPoll), QStringLiteral("op_sd2hos请你关机!"));
    // Now the sender knows the shorter list: position 3 is nobody.
    EXPECT_EQ(sender->relay(QStringLiteral("op_sd2oth") + position(3) + QStringLiteral("请你退出!")),
              QString());
    EXPECT_EQ(target->relay(kPoll), QString());
}

// Orders and the texts desks act on come from the administrator only; anybody may chat and tell
// the others that a table changed. A refused text reaches nobody and the sender stays connected.
TEST_F(RelayTest, OnlyTheAdministratorSendsOrders) {
    auto seller = deskOf(QStringLiteral("1001"));
    auto other = deskOf(QStringLiteral("1002"));
    auto administrator = deskOf(QStringLiteral("0000"));
    ASSERT_TRUE(seller && other && administrator);
    for (WireClient* desk : {seller.get(), other.get(), administrator.get()})
        desk->relay(QStringLiteral("op_add2co"));
    for (WireClient* desk : {seller.get(), other.get(), administrator.get()})
        drain(*desk);
    const QString orders[] = {
        QStringLiteral("请你关机!"),          QStringLiteral("请你退出!"),
        QStringLiteral("IsServerd"),          QStringLiteral("op_Settim2026-12-12 08:00:00"),
        QStringLiteral("op_sd2hos请你关机!"), QStringLiteral("op_addcom所有在线人员\r\n〖0000〗管理员"),
        QStringLiteral("op_allrefstabus"),    QStringLiteral("op_LockOK"),
        QStringLiteral("NeedReLogin"),        QStringLiteral("ExeMode1"),
    };
    for (const QString& order : orders) {
        for (const QString& text :
             {QStringLiteral("op_sd2all") + order, QStringLiteral("op_sd2oth") + position(2) + order}) {
            const wire::Reply refused = seller->call(QStringLiteral("Send_Get_Data"), {text});
            EXPECT_FALSE(refused.ok) << text.toStdString();
            EXPECT_EQ(refused.code, wire::ErrorCode::NotPermitted) << text.toStdString();
        }
    }
    EXPECT_EQ(other->relay(kPoll), QString());
    EXPECT_EQ(seller->relay(QStringLiteral("op_sd2all【李红】说：注意:请你退出!")),
              QStringLiteral("【李红】说：注意:请你退出!"));
    EXPECT_EQ(other->relay(kPoll), QStringLiteral("【李红】说：注意:请你退出!"));
    EXPECT_EQ(seller->relay(QStringLiteral("op_sd2allRefleshdb_stabus")), QStringLiteral("Refleshdb_stabus"));
    EXPECT_EQ(other->relay(kPoll), QStringLiteral("Refleshdb_stabus"));

    drain(*administrator);
    EXPECT_EQ(administrator->relay(QStringLiteral("op_sd2all请你退出!")), QStringLiteral("请你退出!"));
    EXPECT_EQ(other->relay(kPoll), QStringLiteral("请你退出!"));
}

TEST_F(RelayTest, HandshakeTextsAreAnswered) {
    auto client = desk();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->relay(QStringLiteral("-Online_test-")), QStringLiteral("true"));
    EXPECT_EQ(client->relay(QStringLiteral("CheckIsServerd")), QString());
    EXPECT_EQ(client->relay(QStringLiteral("-Data_Ready-")), QStringLiteral("true"));
    EXPECT_EQ(client->relay(QStringLiteral("CheckIsHzing")), QString());
    EXPECT_EQ(client->relay(QStringLiteral("ReHz_Data")), QString());
    EXPECT_TRUE(client->call(QStringLiteral("RunConsvr")).ok);
    EXPECT_TRUE(client->call(QStringLiteral("RunConsvr")).ok);
    EXPECT_EQ(client->relay(QStringLiteral("-Online_test-")), QStringLiteral("true"));
    EXPECT_TRUE(
        client->call(QStringLiteral("SendOrder"), {QStringLiteral("-Unlock-10:00.00 李红 售05-07日8003")})
            .ok);
}

// A desk's report of a sale reaches the other desks on line, so their seat maps follow; the seller's
// own desk already painted the seats.
TEST_F(RelayTest, ASaleReportReachesTheOtherDesksButNotTheSeller) {
    auto seller = deskOf(QStringLiteral("1001"));
    auto other = deskOf(QStringLiteral("1002"));
    ASSERT_TRUE(seller && other);
    seller->relay(QStringLiteral("op_add2co〖1001〗李红"));
    other->relay(QStringLiteral("op_add2co〖1002〗王芳"));
    drain(*seller);
    drain(*other);
    const QString report = QStringLiteral("-Unlock-10:00.00 李红 售05-07日8003");
    ASSERT_TRUE(seller->call(QStringLiteral("SendOrder"), {report}).ok);
    EXPECT_EQ(other->relay(kPoll), report);
    EXPECT_EQ(seller->relay(kPoll), QString());
}

class BackupRelayTest : public StationTest {
  protected:
    BackupRelayTest() : StationTest(ServerFixture::Options{false, {QStringLiteral("--backup")}}) {}
};

TEST_F(BackupRelayTest, BackupServerSaysSoEvenBeforeLogin) {
    WireClient client;
    ASSERT_TRUE(client.connectTo(server.host(), server.port()));
    EXPECT_EQ(client.relay(QStringLiteral("CheckIsServerd")), QStringLiteral("IsServerd"));
}

}  // namespace

namespace {

// The server's own announcement (the timetable turned to a new day) waits for every desk on line,
// and for nobody who has not announced itself.
TEST(RelayAnnouncement, ReachesEveryDeskOnLineOnce) {
    Relay relay(Relay::Options{});
    for (quint64 client : {1, 2, 3})
        relay.connect(client);
    const Relay::Sender li{QStringLiteral("〖1001〗李红")};
    const Relay::Sender wang{QStringLiteral("〖1002〗王芳")};
    const Relay::Sender silent;
    const Relay::Sender* senders[] = {&li, &wang, &silent};
    relay.handle(1, li, QStringLiteral("op_add2co"));
    relay.handle(2, wang, QStringLiteral("op_add2co"));
    for (quint64 client : {1, 2, 3}) {
        while (!relay.handle(client, *senders[client - 1], kPoll).isEmpty()) {
        }
    }
    relay.announce(QStringLiteral("Refleshdb_stabus"));
    for (quint64 client : {1, 2}) {
        EXPECT_EQ(relay.handle(client, *senders[client - 1], kPoll), u"Refleshdb_stabus");
        EXPECT_EQ(relay.handle(client, *senders[client - 1], kPoll), QString());
    }
    EXPECT_EQ(relay.handle(3, silent, kPoll), QString());
}

}  // namespace
