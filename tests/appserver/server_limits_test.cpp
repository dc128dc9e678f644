/*
 * Checks against a running server how far one desk can push it: frame sizes before and after
 * login, login guesses from one address, statements that run past a timeout or return past a row
 * limit, a request that exhausts memory, a desk that hangs up mid-statement, a locked group left
 * idle, and SIGTERM. Each fixture derives from StationTest, and some start the server with
 * command-line limits through ServerFixture::Options. The helpers build raw frames and bare length
 * headers so a test can send bytes the normal call path would not. Most tests provoke one limit,
 * check the error code or text, then prove that the same desk or another one is still answered.
 */
#include <QDeadlineTimer>
#include <QtEndian>

#include <memory>
#include <vector>

#include "tests/appserver/station_test.h"

// What one desk can take of the server: frame sizes, login attempts, statements that run too long
// or return too much, a locked group left hanging, and the server's own stop.
namespace {

// The one lock key every locking test contends for; two desks asking for it is what creates the
// conflict.
const QString kKey = QStringLiteral("08-05-078003");
// With 100 buses a five-way cross join has 10^10 rows: no test waits for it to end.
const QString kEndless = QStringLiteral("select count(*) from 客车 a, 客车 b, 客车 c, 客车 d, 客车 e");

// Only the four-byte big-endian length prefix, so a test can announce a length without sending
// that many bytes; 60u << 20 announces 62914560.
QByteArray frameHeader(quint32 length) {
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, header.data());
    return header;
}

// A whole encoded request for sendRaw, used where the test must not block on the reply as call
// would.
QByteArray requestFrame(qint64 id, const QString& method, const QCborArray& arguments) {
    return wire::encodeFrame(wire::Request{id, method, arguments}.toCbor());
}

// All inserts go in one ExecBatch; numbers are zero-padded to three digits, so i = 7 gives B007
// and count = 100 gives B000 to B099. Only whether the batch reply was ok is returned.
bool addBuses(WireClient& desk, int count) {
    QCborArray statements;
    for (int i = 0; i < count; ++i) {
        statements.append(
            QStringLiteral("insert into 客车 (客车编号,客车名称,座位数) values('B%1','金龙',45)")
                .arg(i, 3, 10, QLatin1Char('0')));
    }
    return desk.call(QStringLiteral("ExecBatch"), QCborArray{QCborValue(statements)}).ok;
}

// Callers pass a distinct ticket number and seat for each insert so two desks' rows never clash.
QString insertTicket(const QString& number, const QString& seat) {
    return QStringLiteral(
               "insert into 已售车票 (票号,车次,乘车日期,座位号,标志) "
               "values('%1','8003','2008-05-07','%2','全票')")
        .arg(number, seat);
}

// Returns -1 when the query fails, so an expectation of 0 or 1 fails instead of reading a row that
// is not there.
qint64 ticketCount(WireClient& desk) {
    const auto rows = desk.query(QStringLiteral("select count(*) from 已售车票"));
    return rows ? rows->rows.at(0).at(0).toLongLong() : -1;
}

// Mode 0 is used for every lock here; a reply that is ok but carries false counts as not taken.
bool lock(WireClient& desk, const QString& key) {
    const wire::Reply reply = desk.call(QStringLiteral("lock"), {0, key});
    return reply.ok && reply.result.toBool();
}

// Retries back to back with no pause until one lock succeeds or the deadline passes; it returns
// false only on expiry.
bool lockWithin(WireClient& desk, const QString& key, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (lock(desk, key))
            return true;
    }
    return false;
}

class FrameLimitTest : public StationTest {};

// Each case uses a fresh connection because the server closes the line after refusing. Once the
// cases are done, a new desk proves the server still serves.
TEST_F(FrameLimitTest, AFrameOverTheLimitIsRefusedAndTheLineClosed) {
    // loggedIn decides whether the case logs in before sending its bytes; what labels the failure
    // messages.
    const struct {
        const char* what;
        bool loggedIn;
        QByteArray bytes;
    } cases[] = {
        {"60 MiB announced before login", false, frameHeader(60u << 20) + QByteArray(4096, 'x')},
        {"a login of 5 KiB", false,
         requestFrame(1, QStringLiteral("Login"), {QString(5000, u'0'), QStringLiteral("x")})},
        {"32 MiB announced after login", true, frameHeader(32u << 20) + QByteArray(4096, 'x')},
    };
    // The announced cases send only 4096 bytes after the header, so a refusal has to come from the
    // length alone. The 5000-character login code makes the whole frame too large before login,
    // while 32 MiB is still too large after it.
    for (const auto& c : cases) {
        WireClient client;
        ASSERT_TRUE(client.connectTo(server.host(), server.port())) << c.what;
        if (c.loggedIn) {
            ASSERT_TRUE(client.login(ServerFixture::kAdminCode, ServerFixture::kAdminPassword)) << c.what;
        }
        client.sendRaw(c.bytes);
        // The refusal arrives as a reply first, and only then is the line closed.
        const wire::Reply refused = client.readReply();
        EXPECT_EQ(refused.code, wire::ErrorCode::FrameTooLarge)
            << c.what << ": " << refused.error.toStdString();
        EXPECT_TRUE(client.closedByServer()) << c.what;
    }
    // this-> is needed because the variable named desk is already in scope in its own initializer
    // and would hide the member function.
    auto desk = this->desk();
    ASSERT_TRUE(desk);
    EXPECT_TRUE(desk->call(QStringLiteral("GetVer")).ok) << "the server goes on";
}

// A 1 MiB literal (1 << 20 = 1048576 characters) goes through after login and comes back at full
// length, far above the size refused for a login frame.
TEST_F(FrameLimitTest, ALoggedInDeskSendsLargeRequests) {
    auto desk = this->desk();
    ASSERT_TRUE(desk);
    const QString text(1 << 20, u'x');
    const auto rows = desk->query(QStringLiteral("select '%1' as t").arg(text));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rows.at(0).at(0).toString().size(), text.size());
}

class LoginLimitTest : public StationTest {};

// Three wrong passwords on one connection, then eight guesses sent at once on eight connections
// from the same address. The loop reads replies until one carries the too-many-attempts text, all
// have answered, or 60 s pass. Every answer must be LoginRefused.
TEST_F(LoginLimitTest, GuessingFromOneAddressIsSoonToldToTryLater) {
    WireClient first;
    ASSERT_TRUE(first.connectTo(server.host(), server.port()));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(first.login(ServerFixture::kAdminCode, QStringLiteral("guess")));

    // Eight more side by side: the turns they queue for soon lie too far ahead.
    std::vector<std::unique_ptr<WireClient>> guessers;
    for (int i = 0; i < 8; ++i) {
        guessers.push_back(std::make_unique<WireClient>());
        ASSERT_TRUE(guessers.back()->connectTo(server.host(), server.port()));
        guessers.back()->sendRaw(requestFrame(1, QStringLiteral("Login"),
                                              {ServerFixture::kAdminCode, QStringLiteral("guess%1").arg(i)}));
    }
    bool toldToTryLater = false;
    // Marks the guessers already read, so each reply is consumed once and the loop can end when
    // none is left.
    std::vector<bool> answered(guessers.size(), false);
    const QDeadlineTimer deadline(60000);
    while (!toldToTryLater && !deadline.hasExpired() &&
           std::find(answered.begin(), answered.end(), false) != answered.end()) {
        for (size_t i = 0; i < guessers.size() && !toldToTryLater; ++i) {
            if (answered[i])
                continue;
            // A 50 ms read lets one slow guesser not hold up reading the others in the same round.
            const wire::Reply reply = guessers[i]->readReply(50);
            if (reply.code == wire::ErrorCode::Internal)
                continue;  // not answered yet
            answered[i] = true;
            EXPECT_EQ(reply.code, wire::ErrorCode::LoginRefused);
            // The first throttled reply ends both loops; later replies are left unread.
            toldToTryLater = reply.error.contains(QStringLiteral("登录尝试过多"));
        }
    }
    EXPECT_TRUE(toldToTryLater);

    // Same address, no login: only GetVer is asked, showing the throttling does not block the
    // handshake.
    WireClient other;
    ASSERT_TRUE(other.connectTo(server.host(), server.port()));
    EXPECT_TRUE(other.call(QStringLiteral("GetVer")).ok) << "the guessing holds up no one else";
}

class StatementLimitTest : public StationTest {
  protected:
    // The server runs with a statement timeout of 1 and a row limit of 10.
    StatementLimitTest()
        : StationTest(ServerFixture::Options{false,
                                             {QStringLiteral("--statement-timeout"), QStringLiteral("1"),
                                              QStringLiteral("--row-limit"), QStringLiteral("10")}}) {}
};

// First, a bare kEndless is stopped and the desk goes on. Then the same stop inside a locked group
// rolls back its insert, so unlock fails with text containing 撤销 and the ticket count is 0 again.
TEST_F(StatementLimitTest, AStatementPastTheTimeoutIsStoppedAndItsGroupRolledBack) {
    auto seller = desk();
    ASSERT_TRUE(seller);
    ASSERT_TRUE(addBuses(*seller, 100));
    const wire::Reply stopped = seller->call(QStringLiteral("Open"), {QStringLiteral("QueryPV"), kEndless});
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.error.contains(QStringLiteral("语句执行超时"))) << stopped.error.toStdString();
    EXPECT_EQ(ticketCount(*seller), 0) << "the desk goes on";

    ASSERT_TRUE(lock(*seller, kKey));
    ASSERT_EQ(seller->execute(insertTicket(QStringLiteral("080507800301"), QStringLiteral("01"))), 1);
    EXPECT_FALSE(seller->call(QStringLiteral("Open"), {QStringLiteral("QueryPV"), kEndless}).ok);
    const wire::Reply unlocked = seller->call(QStringLiteral("unlock"), {0, kKey});
    EXPECT_FALSE(unlocked.ok);
    EXPECT_TRUE(unlocked.error.contains(QStringLiteral("撤销"))) << unlocked.error.toStdString();
    EXPECT_EQ(ticketCount(*seller), 0);
}

// Eleven buses, B000 to B010, against a limit of 10: select * returns 11 and is refused. Leaving
// out B000 returns exactly 10 and passes, so only results above the limit are refused.
TEST_F(StatementLimitTest, AResultOverTheRowLimitIsRefused) {
    auto desk = this->desk();
    ASSERT_TRUE(desk);
    ASSERT_TRUE(addBuses(*desk, 11));
    const wire::Reply refused =
        desk->call(QStringLiteral("Open"), {QStringLiteral("QueryPV"), QStringLiteral("select * from 客车")});
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("请缩小查询范围"))) << refused.error.toStdString();
    const auto ten = desk->query(QStringLiteral("select 客车编号 from 客车 where 客车编号<>'B000'"));
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->rows.size(), 10);
}

class OutOfMemoryTest : public StationTest {
  protected:
    // Caps the server's address space at 1200 << 20 = 1258291200 bytes, less than the copies of
    // the 450 MB value need.
    OutOfMemoryTest() : StationTest(ServerFixture::Options{.addressSpaceBytes = qint64(1200) << 20}) {}
};

// repeat is used on PostgreSQL and zeroblob on SQLite, because each engine offers only its own
// function for building the large value.
TEST_F(OutOfMemoryTest, ARequestThatNeedsTooMuchMemoryIsAnsweredAndTheServerGoesOn) {
    auto desk = this->desk();
    ASSERT_TRUE(desk);
    // 450 MB of one value, held by the engine, as a cell and as the reply: more than the server has.
    const QString huge = server.onPostgres() ? QStringLiteral("select repeat('x', 450000000) as v")
                                             : QStringLiteral("select zeroblob(450000000) as v");
    const wire::Reply refused = desk->call(QStringLiteral("Open"), {QStringLiteral("QueryPV"), huge});
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("服务器内存不足"))) << refused.error.toStdString();
    EXPECT_EQ(ticketCount(*desk), 0) << "the same desk goes on";
}

class HungUpDeskTest : public StationTest {
  protected:
    // A single connection slot, and a timeout of 600, so the timeout cannot be what frees the slot
    // within the test's 30 s.
    HungUpDeskTest()
        : StationTest(
              ServerFixture::Options{false,
                                     {QStringLiteral("--max-connections"), QStringLiteral("1"),
                                      QStringLiteral("--statement-timeout"), QStringLiteral("600")}}) {}
};

// The reporter starts kEndless without waiting and hangs up. New connections are tried until one
// is served, which shows the server stopped the orphaned statement and released the only slot.
TEST_F(HungUpDeskTest, ADeskThatHangsUpStopsItsStatementAndFreesItsPlace) {
    auto reporter = desk();
    ASSERT_TRUE(reporter);
    ASSERT_TRUE(addBuses(*reporter, 100));
    reporter->sendRaw(requestFrame(99, QStringLiteral("Open"), {QStringLiteral("QueryPV"), kEndless}));
    reporter->disconnect();

    bool admitted = false;
    const QDeadlineTimer deadline(30000);
    while (!admitted && !deadline.hasExpired()) {
        WireClient next;
        admitted = next.connectTo(server.host(), server.port()) && next.call(QStringLiteral("GetVer")).ok;
    }
    EXPECT_TRUE(admitted) << "the only place is still taken by a statement nobody waits for";
}

class IdleLockTest : public StationTest {
  protected:
    // The idle limit of 1 is far below the lease of 600, so a rollback within the test's 60 s wait
    // can only come from idleness.
    IdleLockTest()
        : StationTest(ServerFixture::Options{false,
                                             {QStringLiteral("--lock-idle"), QStringLiteral("1"),
                                              QStringLiteral("--lock-lease"), QStringLiteral("600")}}) {}
};

// hung locks, inserts, then stays silent until other gets the lock. other's write and unlock
// succeed and leave one ticket, so hung's ticket is gone. hung's next insert returns -1, its
// unlock fails with text containing 撤销, and the count stays 1.
TEST_F(IdleLockTest, ADeskThatHangsInALockedGroupIsRolledBackLongBeforeTheLease) {
    auto hung = desk();
    auto other = desk();
    ASSERT_TRUE(hung && other);
    ASSERT_TRUE(lock(*hung, kKey));
    ASSERT_EQ(hung->execute(insertTicket(QStringLiteral("080507800301"), QStringLiteral("01"))), 1);

    ASSERT_TRUE(lockWithin(*other, kKey, 60000));
    EXPECT_EQ(other->execute(insertTicket(QStringLiteral("080507800302"), QStringLiteral("02"))), 1)
        << "the station's writes go on";
    EXPECT_TRUE(other->call(QStringLiteral("unlock"), {0, kKey}).ok);
    EXPECT_EQ(ticketCount(*other), 1);

    EXPECT_EQ(hung->execute(insertTicket(QStringLiteral("080507800303"), QStringLiteral("03"))), -1);
    const wire::Reply late = hung->call(QStringLiteral("unlock"), {0, kKey});
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(late.error.contains(QStringLiteral("撤销"))) << late.error.toStdString();
    EXPECT_EQ(ticketCount(*other), 1);
}

// For 3000 ms busy keeps querying, and in every round other must fail to lock. Afterwards busy's
// unlock succeeds and its ticket is the one counted.
TEST_F(IdleLockTest, ADeskThatKeepsSendingKeepsItsGroup) {
    auto busy = desk();
    auto other = desk();
    ASSERT_TRUE(busy && other);
    ASSERT_TRUE(lock(*busy, kKey));
    ASSERT_EQ(busy->execute(insertTicket(QStringLiteral("080507800301"), QStringLiteral("01"))), 1);
    const QDeadlineTimer threeIdleLimits(3000);
    while (!threeIdleLimits.hasExpired()) {
        ASSERT_NE(busy->query(QStringLiteral("select count(*) from 客车")), std::nullopt);
        ASSERT_FALSE(lock(*other, kKey));
    }
    EXPECT_TRUE(busy->call(QStringLiteral("unlock"), {0, kKey}).ok);
    EXPECT_EQ(ticketCount(*other), 1);
}

class CleanStopTest : public StationTest {};

// The seller holds an uncommitted insert under a lock while the reporter runs kEndless. The server
// must exit with code 0; the log is printed if not. Reading the database directly afterwards finds
// no tickets, so the open group was rolled back, not committed.
TEST_F(CleanStopTest, SigtermRollsBackOpenGroupsStopsStatementsAndExitsCleanly) {
    auto seller = desk();
    auto reporter = desk();
    ASSERT_TRUE(seller && reporter);
    ASSERT_TRUE(addBuses(*reporter, 100));
    ASSERT_TRUE(lock(*seller, kKey));
    ASSERT_EQ(seller->execute(insertTicket(QStringLiteral("080507800301"), QStringLiteral("01"))), 1);
    reporter->sendRaw(requestFrame(99, QStringLiteral("Open"), {QStringLiteral("QueryPV"), kEndless}));

    EXPECT_EQ(server.terminate(), 0) << server.serverLog().toStdString();
    const engine::Result tickets = database()->execute(QStringLiteral("select count(*) from 已售车票"));
    EXPECT_EQ(tickets.rows.at(0).at(0).toLongLong(), 0);
}

}  // namespace
