#include <QStringList>

#include "tests/appserver/station_test.h"
#include "tests/support/wait_until.h"

namespace {

// Bounds how long a message may take to cross to the other server; not a measure of speed.
constexpr int kCrossingBoundMs = 20000;
const QString kPoll = QStringLiteral("If_on_line");

bool lock(WireClient& desk, const QString& key, int mode = 0) {
    const wire::Reply reply = desk.call(QStringLiteral("lock"), {mode, key});
    return reply.ok && reply.result.toBool();
}

bool unlock(WireClient& desk, const QString& key, int mode = 0) {
    return desk.call(QStringLiteral("unlock"), {mode, key}).ok;
}

// Polls until a reply satisfies `wanted` or the bound runs out; the last reply.
template <typename Wanted>
QString pollUntil(WireClient& desk, Wanted wanted) {
    QString reply;
    WaitUntil(
        [&] {
            reply = desk.relay(kPoll);
            return wanted(reply);
        },
        kCrossingBoundMs);
    return reply;
}

// Two ticketd on one PostgreSQL database with the demo station, a seller's desk on each.
class SharedDatabaseTest : public StationTest {
  protected:
    SharedDatabaseTest() : StationTest(ServerFixture::Options{true, {}, ServerFixture::Engine::Postgres}) {}

    void SetUp() override {
        if (!testsRunOnPostgres())
            GTEST_SKIP() << "runs with the PostgreSQL tests";
        StationTest::SetUp();
        if (IsSkipped())
            return;
        other = std::make_unique<ServerFixture>(
            ServerFixture::Options{false, {}, ServerFixture::Engine::Postgres, server.postgresConninfo()});
        ASSERT_TRUE(other->started()) << other->failure().toStdString();
        first = std::make_unique<WireClient>();
        second = std::make_unique<WireClient>();
        ASSERT_TRUE(first->connectTo(server.host(), server.port()));
        ASSERT_TRUE(first->login(QStringLiteral("1001"), QStringLiteral("1234")));
        ASSERT_TRUE(second->connectTo(other->host(), other->port()));
        ASSERT_TRUE(second->login(QStringLiteral("1002"), QStringLiteral("1234")));
    }

    std::unique_ptr<ServerFixture> other;
    std::unique_ptr<WireClient> first;   // on `server`
    std::unique_ptr<WireClient> second;  // on `other`
};

TEST_F(SharedDatabaseTest, TwoServersNeverGrantTheSameLock) {
    const QString key = QStringLiteral("08-05-078003");
    ASSERT_TRUE(lock(*first, key));
    EXPECT_FALSE(lock(*second, key));
    EXPECT_TRUE(lock(*second, QStringLiteral("08-05-078004"))) << "another key is free";
    EXPECT_FALSE(lock(*first, QStringLiteral("anything"), 1)) << "a table lock waits for every key";
    EXPECT_TRUE(unlock(*second, QStringLiteral("08-05-078004")));
    EXPECT_TRUE(unlock(*second, key)) << "unlock by a non-owner is harmless";
    EXPECT_FALSE(lock(*second, key)) << "and changes nothing";

    EXPECT_TRUE(unlock(*first, key));
    ASSERT_TRUE(lock(*first, QStringLiteral("anything"), 1));
    EXPECT_FALSE(lock(*second, key)) << "no key beside a table lock";
    EXPECT_TRUE(unlock(*first, QStringLiteral("anything"), 1));
    EXPECT_TRUE(lock(*second, key));

    // A server that goes away takes its locks with it.
    other->stop();
    EXPECT_TRUE(WaitUntil([&] { return lock(*first, key); }, kCrossingBoundMs));
}

TEST_F(SharedDatabaseTest, TheOnlineListAndMessagesCrossServers) {
    const auto listsBoth = [](const QString& reply) {
        return reply.startsWith(u"op_addcom") && reply.contains(u"〖1001〗李红") &&
               reply.contains(u"〖1002〗王芳");
    };
    // The reply to an announcement is the list as the server knows it then; the other server's
    // part may come with a later poll.
    QString listOnFirst = first->relay(QStringLiteral("op_add2co〖1001〗李红"));
    QString listOnSecond = second->relay(QStringLiteral("op_add2co〖1002〗王芳"));
    if (!listsBoth(listOnFirst))
        listOnFirst = pollUntil(*first, listsBoth);
    if (!listsBoth(listOnSecond))
        listOnSecond = pollUntil(*second, listsBoth);
    ASSERT_TRUE(listsBoth(listOnFirst)) << listOnFirst.toStdString();
    EXPECT_EQ(listOnFirst, listOnSecond) << "one list, in one order, on both servers";

    second->relay(QStringLiteral("op_sd2all王芳: 8003 满座"));
    EXPECT_EQ(pollUntil(*first, [](const QString& reply) { return reply.contains(u"满座"); }),
              QStringLiteral("王芳: 8003 满座"));

    // Addressed by the position in the list the sender saw last.
    const QStringList lines = listOnFirst.mid(9).split(QStringLiteral("\r\n"));
    const int position = int(lines.indexOf(QStringLiteral("〖1002〗王芳")));
    ASSERT_GT(position, 0);
    first->relay(QStringLiteral("op_sd2oth") + QString::number(position).leftJustified(6, u' ') +
                 QStringLiteral("李红: 请回电"));
    EXPECT_EQ(pollUntil(*second, [](const QString& reply) { return reply.contains(u"请回电"); }),
              QStringLiteral("op_sd2hos李红: 请回电"));
}

// A server that was killed never says goodbye; its desks leave the list all the same.
TEST_F(SharedDatabaseTest, DesksOfAServerThatIsGoneLeaveTheList) {
    first->relay(QStringLiteral("op_add2co〖1001〗李红"));
    second->relay(QStringLiteral("op_add2co〖1002〗王芳"));
    const QString both =
        pollUntil(*first, [](const QString& reply) { return reply.contains(u"〖1002〗王芳"); });
    ASSERT_TRUE(both.contains(u"〖1002〗王芳")) << both.toStdString();

    other->stop();
    EXPECT_EQ(pollUntil(*first, [](const QString& reply) { return reply.startsWith(u"op_addcom"); }),
              QStringLiteral("op_addcom所有在线人员\r\n〖1001〗李红"));
}

}  // namespace
