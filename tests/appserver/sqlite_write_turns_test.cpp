/*
 * Tests engine::WriteTurns, which queues the writers of this process to one SQLite file. Writers
 * on several connections of one SqliteEngine get in in the order they asked, the turn passes on
 * however a transaction ends, and a writer that stops waiting leaves the queue. The fixture
 * creates a temporary file with a marks table whose rowid order records the order in which writes
 * landed. Writers run on their own threads so the test thread can watch waiting() grow before
 * releasing the turn; their exceptions are collected and TearDown requires there be none.
 */
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "appserver/engine/sqlite/sqlite_engine.h"
#include "appserver/engine/sqlite/write_turns.h"
#include "tests/support/qt_print.h"
#include "tests/support/server_fixture.h"
#include "tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// Connections of this process to one SQLite file.
class SqliteWriteTurnsTest : public ::testing::Test {
  protected:
    // Skipped on PostgreSQL runs; the first connection creates the table and is the one later read
    // from.
    void SetUp() override {
        if (testsRunOnPostgres())
            GTEST_SKIP() << "SQLite only";
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("station.db"));
        engine = std::make_unique<engine::SqliteEngine>(path);
        first = engine->connect();
        first->execute(QStringLiteral("CREATE TABLE marks (name TEXT NOT NULL)"));
    }

    // rowid order is insert order, so the list shows which writer landed first.
    QStringList marks() {
        QStringList names;
        for (const auto& row : first->execute(QStringLiteral("SELECT name FROM marks ORDER BY rowid")).rows)
            names.append(row.at(0).toString());
        return names;
    }

    int waiting() { return engine::WriteTurns::ofFile(path)->waiting(); }

    // Runs `write` on a thread of its own, as another desk's session would; what it threw is kept.
    std::thread writer(const std::function<void()>& write) {
        // write is captured by value so the thread keeps its own copy of the function; an
        // exception is caught here because one escaping a std::thread would end the process.
        return std::thread([this, write] {
            try {
                write();
            } catch (const std::exception& error) {
                failures.append(QString::fromUtf8(error.what()));
            }
        });
    }
    void TearDown() override { EXPECT_EQ(failures, QStringList()); }

    QStringList failures;

    QTemporaryDir folder;
    QString path;
    std::unique_ptr<engine::SqliteEngine> engine;
    std::unique_ptr<engine::Connection> first;
};

// Under SQLite's own wait a writer that has waited long sleeps long and loses to a newer one.
TEST_F(SqliteWriteTurnsTest, WritersGetInInTheOrderTheyAsked) {
    auto second = engine->connect();
    auto third = engine->connect();
    first->beginImmediate();
    first->execute(QStringLiteral("INSERT INTO marks VALUES ('first')"));
    std::thread transaction = writer([&] {
        second->beginImmediate();
        second->execute(QStringLiteral("INSERT INTO marks VALUES ('second')"));
        second->commit();
    });
    ASSERT_TRUE(WaitUntil([&] { return waiting() == 1; }));
    std::thread singleWrite =
        writer([&] { third->execute(QStringLiteral("INSERT INTO marks VALUES ('third')")); });
    ASSERT_TRUE(WaitUntil([&] { return waiting() == 2; }));
    first->commit();
    transaction.join();
    singleWrite.join();
    EXPECT_EQ(marks(), (QStringList{"first", "second", "third"}));
}

// A rollback gives the turn back just as a commit does. Then leaving is destroyed mid-transaction,
// which must free the waiting writer and roll back its insert, leaving only after.
TEST_F(SqliteWriteTurnsTest, TheTurnPassesOnWhenTheTransactionEndsHoweverItEnds) {
    auto second = engine->connect();
    first->beginImmediate();
    first->rollback();
    second->beginImmediate();
    second->commit();

    auto leaving = engine->connect();
    leaving->beginImmediate();
    leaving->execute(QStringLiteral("INSERT INTO marks VALUES ('rolled back')"));
    std::thread waiter =
        writer([&] { second->execute(QStringLiteral("INSERT INTO marks VALUES ('after')")); });
    ASSERT_TRUE(WaitUntil([&] { return waiting() == 1; }));
    leaving.reset();
    waiter.join();
    EXPECT_EQ(marks(), QStringList{"after"});
}

// The turn is held from the start. impatient queues and gives up after 50 ms, while patient,
// queued behind it, gets the turn after giveBack. The final take(0ms) fails because patient still
// holds it, and an in-memory path has no WriteTurns.
TEST(WriteTurns, AWriterThatGaveUpDoesNotHoldUpTheOnesBehindIt) {
    engine::WriteTurns turns;
    ASSERT_TRUE(turns.take(0ms));
    bool impatientGotIn = true;
    bool patientGotIn = false;
    std::thread impatient([&] { impatientGotIn = turns.take(50ms); });
    ASSERT_TRUE(WaitUntil([&] { return turns.waiting() == 1; }));
    std::thread patient([&] { patientGotIn = turns.take(10s); });
    impatient.join();
    EXPECT_FALSE(impatientGotIn);
    turns.giveBack();
    patient.join();
    EXPECT_TRUE(patientGotIn);
    EXPECT_FALSE(turns.take(0ms));
    EXPECT_EQ(engine::WriteTurns::ofFile(QStringLiteral(":memory:")), nullptr);
}

}  // namespace
