#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "appserver/engine/sqlite/sqlite_engine.h"

namespace {

// The engine's own wall behind the server's checks: on SQLite the authorizer keeps a desk's
// statement to the rows and tables of the station, whatever reaches it, while the server's own
// statements (and its triggers, when a desk's statement sets them off) go on as before.
TEST(SqliteDeskGuard, RefusesWhatNoDeskMaySendAndLetsTheServerDoItsOwnWork) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    engine::SqliteEngine engine(folder.filePath(QStringLiteral("guard.db")));
    const auto db = engine.connect();
    for (const char* setUp : {"CREATE TABLE 客车 (客车编号 TEXT)", "CREATE TABLE ticketd_secrets (code TEXT)",
                              "INSERT INTO ticketd_secrets VALUES ('0000')",
                              "CREATE TRIGGER ticketd_follow AFTER DELETE ON 客车 BEGIN "
                              "DELETE FROM ticketd_secrets WHERE code = OLD.客车编号; END",
                              "SELECT count(*) FROM sqlite_master", "PRAGMA table_info(客车)"}) {
        EXPECT_NO_THROW(db->execute(QString::fromUtf8(setUp))) << setUp;
    }

    const QString attached = folder.filePath(QStringLiteral("attached.db"));
    const QString refused[] = {
        u"PRAGMA writable_schema=ON"_qs,
        u"PRAGMA table_info(客车)"_qs,
        u"ATTACH DATABASE '"_qs + attached + u"' AS x"_qs,
        u"BEGIN"_qs,
        u"SAVEPOINT a"_qs,
        u"ANALYZE"_qs,
        u"SELECT * FROM sqlite_master"_qs,
        u"SELECT * FROM SQLITE_SCHEMA"_qs,
        u"SELECT * FROM pragma_table_info('客车')"_qs,
        u"SELECT * FROM ticketd_secrets"_qs,
        u"DELETE FROM ticketd_secrets"_qs,
        u"SELECT load_extension('x')"_qs,
        u"CREATE TEMP TABLE 客车 (客车编号 TEXT)"_qs,
        u"CREATE TRIGGER t AFTER INSERT ON 客车 BEGIN DELETE FROM 客车; END"_qs,
        u"SELECT 1; DELETE FROM 客车"_qs,
    };
    for (const QString& statement : refused) {
        EXPECT_THROW(db->executeDeskStatement(statement, {}), engine::StatementError)
            << statement.toStdString();
    }
    EXPECT_FALSE(QDir(folder.path()).exists(QStringLiteral("attached.db")));

    const QString allowed[] = {
        u"INSERT INTO 客车 VALUES ('0000')"_qs,
        u"SELECT * FROM 客车"_qs,
        u"CREATE TABLE tem_客车 AS SELECT * FROM 客车"_qs,
        u"CREATE INDEX tem_客车_编号 ON tem_客车 (客车编号)"_qs,
        u"ALTER TABLE tem_客车 ADD COLUMN 客车名称 TEXT"_qs,
        u"DROP TABLE tem_客车"_qs,
        u"DELETE FROM 客车"_qs,
    };
    for (const QString& statement : allowed) {
        EXPECT_NO_THROW(db->executeDeskStatement(statement, {})) << statement.toStdString();
    }
    EXPECT_TRUE(db->execute(QStringLiteral("SELECT * FROM ticketd_secrets")).rows.isEmpty())
        << "the server's trigger ran for the desk's delete";

    // The defensive mode: not even the server's own connection writes the schema as data.
    db->execute(QStringLiteral("PRAGMA writable_schema=ON"));
    EXPECT_THROW(db->execute(QStringLiteral("UPDATE sqlite_master SET sql = '' WHERE name = '客车'")),
                 engine::StatementError);
}

}  // namespace
