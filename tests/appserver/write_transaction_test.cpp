/*
 * Checks engine::WriteTransaction on a fresh database of whichever engine the tests run on: SQLite
 * in a temporary folder, or a PostgreSQL scratch database. Each test writes rows into a marks
 * table through the fixture's connection and then reads them back through a second connection, so
 * only committed rows count. Together the tests cover commit, an exception before commit, nesting
 * three guards deep, a commit the engine rejects, and a rollback that fails inside a destructor.
 */
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "appserver/engine/postgres/postgres_engine.h"
#include "appserver/engine/sqlite/sqlite_engine.h"
#include "appserver/engine/write_transaction.h"
#include "tests/support/qt_print.h"
#include "tests/support/server_fixture.h"

namespace {

// A type of its own, so EXPECT_THROW proves the test's throw escaped the guard rather than some
// engine error.
class WorkFailed : public std::runtime_error {
  public:
    WorkFailed() : std::runtime_error("the work failed") {}
};

// Sorting both sides makes the comparison independent of insertion and read order.
QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

// Global because a Qt message handler is a plain function with no place for context.
QStringList warningsSeen;

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        warningsSeen.append(message);
}

// The guard on a fresh database of the engine the tests run on.
class WriteTransactionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (testsRunOnPostgres()) {
            if (postgresForTests().isEmpty())
                GTEST_SKIP() << "no PostgreSQL cluster for the tests (TICKETD_TEST_PG is not set)";
            // One scratch database per test; its failure text is empty when it was created.
            scratch_ = std::make_unique<PostgresScratchDatabase>();
            ASSERT_TRUE(scratch_->failure().isEmpty()) << scratch_->failure().toStdString();
            engine_ = std::make_unique<engine::PostgresEngine>(scratch_->conninfo());
        } else {
            ASSERT_TRUE(folder_.isValid());
            engine_ = std::make_unique<engine::SqliteEngine>(folder_.filePath(QStringLiteral("station.db")));
        }
        db = engine_->connect();
        // Created outside any transaction, so the table itself is always committed.
        db->execute(QStringLiteral("CREATE TABLE marks (name TEXT NOT NULL)"));
    }

    void TearDown() override {
        // Without the explicit reset, db would outlive the private members, since it is declared
        // before them and members are destroyed in reverse order.
        db.reset();  // before its database is dropped
    }

    void mark(const QString& name) {
        db->execute(QStringLiteral("INSERT INTO marks (name) VALUES (?)"), {name});
    }

    // What a second connection sees, so only what was committed.
    QStringList committedMarks() {
        QStringList names;
        // A new connection for each call, closed as soon as the rows are read.
        for (const auto& row : engine_->connect()->execute(QStringLiteral("SELECT name FROM marks")).rows)
            names.append(row.first().toString());
        return sorted(names);
    }

    std::unique_ptr<engine::Connection> db;

  private:
    QTemporaryDir folder_;
    std::unique_ptr<PostgresScratchDatabase> scratch_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(WriteTransactionTest, CommitKeepsTheRowsAndEndsTheTransaction) {
    {
        engine::WriteTransaction transaction(*db);
        EXPECT_TRUE(db->inTransaction());
        mark(QStringLiteral("a"));
        mark(QStringLiteral("b"));
        transaction.commit();
    }
    // commit both keeps the rows and ends the transaction before the guard's destructor runs.
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(committedMarks(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(WriteTransactionTest, WorkThatFailsBeforeCommitLeavesNothingBehind) {
    // The guard's destructor rolls back during unwinding and the exception still reaches
    // EXPECT_THROW.
    EXPECT_THROW(
        {
            engine::WriteTransaction transaction(*db);
            mark(QStringLiteral("a"));
            throw WorkFailed();
        },
        WorkFailed);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(committedMarks(), QStringList{});
}

// Three levels, each marking before and after the level inside it; each level commits or not.
TEST_F(WriteTransactionTest, NestedScopeUndoesOnlyItsOwnPartAndKeepsNothingWithoutItsOuter) {
    struct Case {
        bool outerCommits;
        bool middleCommits;
        bool innerCommits;
        QStringList kept;
    };
    const QList<Case> cases = {
        {true, true, true, {"outer 1", "middle 1", "inner", "middle 2", "outer 2"}},
        {true, true, false, {"outer 1", "middle 1", "middle 2", "outer 2"}},
        {true, false, true, {"outer 1", "outer 2"}},
        {true, false, false, {"outer 1", "outer 2"}},
        {false, true, true, {}},
    };
    // Traced from the cases: an inner guard that does not commit drops only its own mark; a middle
    // one that does not commit also drops the inner mark even when the inner guard committed; an
    // outer one that does not commit drops everything.
    for (const Case& test : cases) {
        SCOPED_TRACE(QStringLiteral("outer %1, middle %2, inner %3 commits")
                         .arg(test.outerCommits)
                         .arg(test.middleCommits)
                         .arg(test.innerCommits)
                         .toStdString());
        // Run outside a guard, so each case starts with an empty table already committed.
        db->execute(QStringLiteral("DELETE FROM marks"));
        {
            engine::WriteTransaction outer(*db);
            mark(QStringLiteral("outer 1"));
            {
                engine::WriteTransaction middle(*db);
                mark(QStringLiteral("middle 1"));
                {
                    engine::WriteTransaction inner(*db);
                    mark(QStringLiteral("inner"));
                    if (test.innerCommits)
                        inner.commit();
                }
                mark(QStringLiteral("middle 2"));
                if (test.middleCommits)
                    middle.commit();
            }
            // The inner guards ending, whether committed or not, leaves the outer transaction
            // open.
            EXPECT_TRUE(db->inTransaction());
            mark(QStringLiteral("outer 2"));
            if (test.outerCommits)
                outer.commit();
        }
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(committedMarks(), sorted(test.kept));
    }
}

TEST_F(WriteTransactionTest, CommitThatTheEngineRefusesLeavesNothingBehind) {
    if (db->kind() == engine::Connection::Kind::Sqlite)
        db->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    db->execute(QStringLiteral("CREATE TABLE stops (name TEXT PRIMARY KEY)"));
    db->execute(QStringLiteral(
        "CREATE TABLE fares (stop TEXT REFERENCES stops (name) DEFERRABLE INITIALLY DEFERRED)"));
    {
        engine::WriteTransaction transaction(*db);
        mark(QStringLiteral("a"));
        db->execute(QStringLiteral("INSERT INTO fares (stop) VALUES ('nowhere')"));
        // The deferred reference is only checked at commit, so the commit itself throws; the guard
        // must still leave no transaction and keep nothing.
        EXPECT_THROW(transaction.commit(), engine::StatementError);
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(committedMarks(), QStringList{});
}

TEST_F(WriteTransactionTest, RollbackThatFailsIsLoggedNotThrown) {
    warningsSeen.clear();
    // The previous handler is restored at the end so later tests log as before.
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    {
        engine::WriteTransaction outer(*db);
        {
            engine::WriteTransaction inner(*db);
            // Ends the transaction that held the savepoint and opens another without it.
            db->commit();
            db->beginImmediate();
        }
    }
    qInstallMessageHandler(previous);
    // Only the inner guard's rollback to its savepoint fails; it is logged once as a warning
    // instead of escaping a destructor, and the outer guard then rolls back the new transaction.
    EXPECT_EQ(warningsSeen.size(), 1) << warningsSeen.join(u'\n').toStdString();
    EXPECT_FALSE(db->inTransaction());
}

}  // namespace
