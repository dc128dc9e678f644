/*
 * Runs the catalogue's SQLite statements against an empty or older database through
 * StationDatabase and compares the result with the catalogue itself. The statements must be
 * repeatable and must give each table its catalogue columns in order. They must also store money
 * and flags as integers and back each joined-key search with an index. Upgrading takes a fixed
 * order: create tables, add each table's missing columns from its live column list, then create
 * the indexes. An empty string from run or runAll marks success, which is what each ASSERT_EQ
 * against "" checks.
 */
#include <gtest/gtest.h>

#include "appserver/schema/catalogue.h"
#include "tests/support/qt_print.h"
#include "tests/support/station_database.h"

namespace {

QString Quoted(const QString& name) {
    return u'"' + name + u'"';
}

TEST(SqliteDdl, CreatesEveryTableOnAnEmptyDatabaseAndRunsAgainOverIt) {
    StationDatabase db = StationDatabase::emptySqlite();
    ASSERT_EQ(db.runAll(schema::SqliteCreateStatements()), "");
    // A second run over the filled database must also succeed, so every statement has to tolerate
    // what already exists.
    ASSERT_EQ(db.runAll(schema::SqliteCreateStatements()), "");
    // Tables named sqlite_ belong to SQLite itself and are left out, so the count is only
    // catalogue tables.
    EXPECT_EQ(db.value("select count(*) from sqlite_master where type='table' and name not like 'sqlite_%'"),
              QString::number(schema::Tables().size()));
}

TEST(SqliteDdl, LiveTablesHaveTheCatalogueColumnsInOrder) {
    StationDatabase db = StationDatabase::emptySqlite();
    ASSERT_EQ(db.runAll(schema::SqliteCreateStatements()), "");
    for (const schema::Table& table : schema::Tables()) {
        SCOPED_TRACE(table.name.toStdString());
        QStringList expected;
        for (const schema::Column& column : table.columns)
            expected.append(column.name);
        QStringList live;
        for (const QString& row : db.rows("select name from pragma_table_info(" + Quoted(table.name) + ")")) {
            live.append(row);
        }
        EXPECT_EQ(live, expected);
    }
}

// Money is stored as whole ten-thousandths, so a sum of amounts stays exact.
TEST(SqliteDdl, MoneyAndFlagsAreIntegerColumns) {
    StationDatabase db = StationDatabase::emptySqlite();
    ASSERT_EQ(db.runAll(schema::SqliteCreateStatements()), "");
    EXPECT_EQ(db.value("select type from pragma_table_info('已售车票') where name='票价'"), "INTEGER");
    EXPECT_EQ(db.value("select type from pragma_table_info('已售车票') where name='已结账'"), "INTEGER");
    EXPECT_EQ(db.value("select type from pragma_table_info('已售车票') where name='乘车日期'"), "TEXT");
}

struct KeySearch {
    const char* query;
    const char* index;
};

// The searches on joined keys, written the way the translated statements write them, must find
// their rows through an index rather than by reading the whole table.
const KeySearch kKeySearches[] = {
    {"select 票号 from 已售车票 where 乘车日期||车次||座位号='2008-05-07800305' and 标志<>'退票'",
     "已售车票_date_trip_seat_key"},
    {"select count(*) from 已售车票 where 乘车日期||车次='2008-05-078003'", "已售车票_date_trip_key"},
    {"select 票号 from 已售车票 where 票号||售票员='0507078003051001' and 已结账=0",
     "已售车票_ticket_seller_key"},
    {"select * from desklist where date0||ccno='08-05-078003'", "DeskList_date_trip_key"},
    {"select * from 票价表节日 where 调价日期||站点编号='2008050720'", "票价表节日_date_stop_key"},
    {"update 操作权限 set 新增权=1 where 操作员代号||模块名称='1001售票系统'",
     "操作权限_operator_module_key"},
    {"select * from Z日各站售出情况 where 年月||日>='20080501'", "Z日各站售出情况_day_key"},
};

TEST(SqliteDdl, JoinedKeySearchesUseAnIndex) {
    StationDatabase db = StationDatabase::emptySqlite();
    ASSERT_EQ(db.runAll(schema::SqliteCreateStatements()), "");
    for (const KeySearch& search : kKeySearches) {
        SCOPED_TRACE(search.query);
        // Plan rows are joined with newlines. A plan that scans the whole table lacks the index
        // name and fails the check.
        const QString plan = db.rows("explain query plan " + QString::fromUtf8(search.query)).join(u'\n');
        EXPECT_TRUE(plan.contains(QString::fromUtf8(search.index))) << plan.toStdString();
    }
}

// A database made by an older build keeps its rows: missing tables are made, missing columns added,
// and only then the indexes, one of which names an added column.
TEST(SqliteDdl, OlderDatabaseIsUpgradedInPlace) {
    StationDatabase db = StationDatabase::emptySqlite();
    // An older DeskList with two of its columns and one row to keep.
    ASSERT_EQ(db.run("create table DeskList (DATE0 TEXT, DESK TEXT)"), "");
    ASSERT_EQ(db.run("insert into DeskList (DATE0, DESK) values ('08-05-07', '0')"), "");

    ASSERT_EQ(db.runAll(schema::SqliteCreateTableStatements()), "");
    for (const schema::Table& table : schema::Tables()) {
        const QStringList live = db.rows("select name from pragma_table_info(" + Quoted(table.name) + ")");
        // Each table is compared with its own live column names, so only columns absent from the
        // live table are added.
        ASSERT_EQ(db.runAll(schema::SqliteAddMissingColumnStatements(table, live)), "");
    }
    ASSERT_EQ(db.runAll(schema::SqliteCreateIndexStatements()), "");

    // CCNO was added without a default and reads NULL. SSUM was added with default 0, so the old
    // row shows 0 there.
    EXPECT_EQ(db.rows("select DATE0, CCNO, SSUM from DeskList"), QStringList{"08-05-07|NULL|0"});
    // Added columns go after the existing ones, keeping the old DATE0, DESK order in front.
    EXPECT_EQ(db.rows("select name from pragma_table_info('DeskList')"),
              (QStringList{"DATE0", "DESK", "CCNO", "SSUM"}));
    EXPECT_EQ(db.value("select count(*) from sqlite_master where type='table' and name not like 'sqlite_%'"),
              QString::number(schema::Tables().size()));
}

}  // namespace
