/*
 * Runs a station server and drives it through several desk connections to check its key locks.
 * Each key has one owner, and a table lock (mode 1) conflicts with every key. Statements a desk
 * sends while it holds a lock form one group, which is committed at unlock and rolled back when a
 * statement fails, the connection drops or the lease runs out. Ticket counts are read from a
 * second desk, which sees only committed rows.
 */
#include "tests/appserver/station_test.h"
#include "tests/support/wait_until.h"

namespace {

const QString kKey = QStringLiteral("08-05-078003");

// False both when the server refuses the lock and when the call itself fails.
bool lock(WireClient& desk, const QString& key, int mode = 0) {
    const wire::Reply reply = desk.call(QStringLiteral("lock"), {mode, key});
    return reply.ok && reply.result.toBool();
}

// Returns the whole reply, because tests check the error code and text of a failed group.
wire::Reply unlock(WireClient& desk, const QString& key, int mode = 0) {
    return desk.call(QStringLiteral("unlock"), {mode, key});
}

// Asks for the lock until it is granted or the bound runs out.
bool lockWithin(WireClient& desk, const QString& key, int milliseconds) {
    return WaitUntil([&] { return lock(desk, key); }, milliseconds);
}

// Every ticket is for train 8003 on one date, so callers pass a different number and seat each
// time.
QString insertTicket(const QString& number, const QString& seat) {
    return QStringLiteral(
               "insert into 已售车票 (票号,车次,乘车日期,座位号,标志) "
               "values('%1','8003','2008-05-07','%2','全票')")
        .arg(number, seat);
}

qint64 ticketCount(WireClient& desk) {
    const auto rows = desk.query(QStringLiteral("select count(*) from 已售车票"));
    // -1 marks a failed query and can never be mistaken for a count.
    return rows ? rows->rows.at(0).at(0).toLongLong() : -1;
}

class LocksTest : public StationTest {};

TEST_F(LocksTest, OneOwnerPerKeyAndOnlyTheOwnerUnlocks) {
    auto first = desk();
    auto second = desk();
    ASSERT_TRUE(first && second);

    EXPECT_TRUE(lock(*first, kKey));
    EXPECT_TRUE(lock(*first, kKey)) << "the owner may ask again";
    EXPECT_FALSE(lock(*second, kKey));
    EXPECT_FALSE(lock(*second, QStringLiteral("whatever"), 1)) << "a table lock conflicts with every key";

    EXPECT_TRUE(unlock(*second, kKey).ok) << "unlock by a non-owner is harmless";
    EXPECT_FALSE(lock(*second, kKey)) << "and changes nothing";

    EXPECT_TRUE(unlock(*first, kKey).ok);
    EXPECT_TRUE(lock(*second, kKey));
    EXPECT_TRUE(unlock(*second, kKey).ok);

    EXPECT_TRUE(lock(*first, QStringLiteral("anything"), 1));
    EXPECT_FALSE(lock(*second, kKey)) << "no record lock beside a table lock";
    EXPECT_TRUE(unlock(*first, QStringLiteral("anything"), 1).ok);
    EXPECT_TRUE(lock(*second, kKey));
    EXPECT_TRUE(unlock(*second, kKey).ok);
}

TEST_F(LocksTest, GroupCommitsAtUnlockAndRollsBackWhenAStatementFailed) {
    auto seller = desk();
    auto other = desk();
    ASSERT_TRUE(seller && other);

    ASSERT_TRUE(lock(*seller, kKey));
    // The insert reports one row but stays in the seller's group until unlock commits it; only
    // then does the other desk count one ticket.
    EXPECT_EQ(seller->execute(insertTicket(QStringLiteral("080507800301"), QStringLiteral("01"))), 1);
    EXPECT_TRUE(unlock(*seller, kKey).ok);
    EXPECT_EQ(ticketCount(*other), 1);

    ASSERT_TRUE(lock(*seller, kKey));
    EXPECT_EQ(seller->execute(insertTicket(QStringLiteral("080507800302"), QStringLiteral("02"))), 1);
    EXPECT_EQ(seller->execute(QStringLiteral("update 没有这个表 set x=1")), -1);
    EXPECT_EQ(seller->execute(insertTicket(QStringLiteral("080507800303"), QStringLiteral("03"))), -1)
        << "a failed group takes no more statements";
    const wire::Reply unlocked = unlock(*seller, kKey);
    EXPECT_FALSE(unlocked.ok);
    EXPECT_EQ(unlocked.code, wire::ErrorCode::StatementFailed);
    EXPECT_TRUE(unlocked.error.contains(QStringLiteral("撤销"))) << unlocked.error.toStdString();
    // Still one ticket: the second group's insert was rolled back together with the failed update.
    EXPECT_EQ(ticketCount(*other), 1);

    EXPECT_TRUE(lock(*other, kKey)) << "the key is free again";
    EXPECT_TRUE(unlock(*other, kKey).ok);
    EXPECT_EQ(seller->execute(insertTicket(QStringLiteral("080507800304"), QStringLiteral("04"))), 1)
        << "after the unlock statements run on their own again";
}

TEST_F(LocksTest, DroppedConnectionRollsBackAndFreesItsLock) {
    auto seller = desk();
    auto other = desk();
    ASSERT_TRUE(seller && other);
    ASSERT_TRUE(lock(*seller, kKey));
    ASSERT_EQ(seller->execute(insertTicket(QStringLiteral("080507800301"), QStringLiteral("01"))), 1);
    // The other desk retries for up to 20 s instead of expecting the key at once, and then finds
    // the uncommitted ticket gone.
    seller->disconnect();

    EXPECT_TRUE(lockWithin(*other, kKey, 20000));
    EXPECT_EQ(ticketCount(*other), 0);
    EXPECT_TRUE(unlock(*other, kKey).ok);
}

// A deferred trigger holds the group's commit until the test lets it go; meanwhile another desk asks
// for the key. On SQLite the write lock keeps the next group behind the commit anyway.
TEST_F(LocksTest, AKeyIsFreeOnlyOnceItsGroupIsCommitted) {
    if (!server.onPostgres())
        GTEST_SKIP() << "runs on PostgreSQL";
    // Same key as in the trigger function's body. The test holds it at session level, so the
    // deferred trigger, which takes it at commit, blocks the seller's commit until the test lets
    // it go.
    constexpr qint64 kCommitGate = 742017;
    const auto gate = database();
    gate->execute(
        QStringLiteral("CREATE FUNCTION test_commit_gate() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "PERFORM pg_advisory_xact_lock(742017); RETURN NULL; END $$"));
    gate->execute(QStringLiteral(
        "CREATE CONSTRAINT TRIGGER test_commit_gate AFTER INSERT ON 已售车票 DEFERRABLE INITIALLY DEFERRED "
        "FOR EACH ROW EXECUTE FUNCTION test_commit_gate()"));
    gate->execute(QStringLiteral("SELECT pg_advisory_lock($1::bigint)"), {kCommitGate});

    auto seller = desk();
    auto other = desk();
    ASSERT_TRUE(seller && other);
    ASSERT_TRUE(lock(*seller, kKey));
    ASSERT_EQ(seller->execute(insertTicket(QStringLiteral("080507800301"), QStringLiteral("01"))), 1);
    // Sent as a raw frame with id 77 so the test does not block on the reply; that reply is read
    // only after the gate opens.
    seller->sendRaw(wire::encodeFrame(wire::Request{77, QStringLiteral("unlock"), {0, kKey}}.toCbor()));
    // True once some session waits for the gate's advisory lock without getting it, which means
    // the seller's commit has reached the deferred trigger.
    const auto commitWaits = [&] {
        return gate->execute(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND "
                                            "objid = $1::bigint AND NOT granted"),
                             {kCommitGate})
                   .rows.at(0)
                   .at(0)
                   .toLongLong() > 0;
    };
    ASSERT_TRUE(WaitUntil(commitWaits, 20000));

    EXPECT_FALSE(lock(*other, kKey)) << "granted while the seat it guards was not yet committed";
    gate->execute(QStringLiteral("SELECT pg_advisory_unlock($1::bigint)"), {kCommitGate});
    // Releasing the session lock lets the trigger return and the commit finish, so the held unlock
    // reply arrives.
    const wire::Reply committed = seller->readReply();
    EXPECT_TRUE(committed.ok) << committed.error.toStdString();
    EXPECT_TRUE(lockWithin(*other, kKey, 20000));
    EXPECT_TRUE(unlock(*other, kKey).ok);
    EXPECT_EQ(ticketCount(*other), 1);
}

class LockLeaseTest : public StationTest {
  protected:
    // Starts the server with a lock lease of 1, so the slow desk's hold runs out while the other
    // desk waits.
    LockLeaseTest()
        : StationTest(ServerFixture::Options{false, {QStringLiteral("--lock-lease"), QStringLiteral("1")}}) {}
};

TEST_F(LockLeaseTest, LockHeldPastItsLeaseIsRolledBackAndTheOwnerIsTold) {
    auto slow = desk();
    auto other = desk();
    ASSERT_TRUE(slow && other);
    ASSERT_TRUE(lock(*slow, kKey));
    ASSERT_EQ(slow->execute(insertTicket(QStringLiteral("080507800301"), QStringLiteral("01"))), 1);

    // The other desk gets the key only after the lease has run out and the slow desk's group was
    // rolled back, leaving no ticket.
    EXPECT_TRUE(lockWithin(*other, kKey, 20000));
    EXPECT_EQ(ticketCount(*other), 0);
    EXPECT_EQ(slow->execute(insertTicket(QStringLiteral("080507800302"), QStringLiteral("02"))), -1)
        << "a statement after the lease must not run outside the group it belonged to";
    const wire::Reply late = unlock(*slow, kKey);
    EXPECT_FALSE(late.ok);
    // The refused unlock names the expired lease in its error text.
    EXPECT_TRUE(late.error.contains(QStringLiteral("时限"))) << late.error.toStdString();
    EXPECT_FALSE(lock(*slow, kKey)) << "the other desk holds it now";
    EXPECT_TRUE(unlock(*other, kKey).ok);
}

}  // namespace
