/*
 * Drives ticketd's statement calls through logged-in desks: ExecBatch, ExeSql1, ApplyUpdates,
 * lock/unlock, CheckDacc, Gettb and Getfn. Each test gets a running server from StationTest, opens
 * as many desks as it needs, and checks results both through the calls' replies and through what a
 * second desk or a provider read sees afterwards. The last three tests stop the server, change its
 * database directly with executeDirectly, and restart it to check how startup treats a database
 * whose schema differs from the catalogue.
 */
#include <QCborMap>

#include "tests/appserver/station_test.h"

namespace {

// Reads a named provider with an empty command text, unlike WireClient::query, which always goes
// through QueryPV with a statement; nullopt when the server refuses the Open.
std::optional<wire::DataSet> open(WireClient& desk, const QString& provider) {
    const wire::Reply reply = desk.call(QStringLiteral("Open"), {provider, QString()});
    if (!reply.ok)
        return std::nullopt;
    return wire::DataSet::fromCbor(reply.result.toMap());
}

// One row keyed by column name, usable as a deleted, inserted, or old or new modified entry.
QCborMap bus(const QString& code, const QString& name) {
    QCborMap row;
    row.insert(QStringLiteral("客车编号"), code);
    row.insert(QStringLiteral("客车名称"), name);
    return row;
}

// The change set ApplyUpdates takes; as used below, each modified entry is itself a two-element
// array of the row as first read and the row as it should become.
QCborMap changes(const QCborArray& deleted, const QCborArray& modified, const QCborArray& inserted) {
    QCborMap map;
    map.insert(QStringLiteral("deleted"), deleted);
    map.insert(QStringLiteral("modified"), modified);
    map.insert(QStringLiteral("inserted"), inserted);
    return map;
}

// An array holding one value; braces alone would copy an array instead of nesting it.
QCborArray only(const QCborValue& value) {
    QCborArray array;
    array.append(value);
    return array;
}

// Uses the fixture's default server options.
class StatementsTest : public StationTest {};

TEST_F(StatementsTest, BatchRunsAllOrNothing) {
    // ExecBatch takes a single argument, the array of statements, hence the only() wrapper.
    auto admin = desk();
    ASSERT_TRUE(admin);
    const wire::Reply done =
        admin->call(QStringLiteral("ExecBatch"),
                    only(QCborArray{QStringLiteral("insert into 客车 (客车编号) values('A1')"),
                                    QStringLiteral("insert into 客车 (客车编号) values('A2')"),
                                    QStringLiteral("update 客车 set 座位数=40")}));
    ASSERT_TRUE(done.ok) << done.error.toStdString();
    // One row for each insert plus two for the update, which touches both new rows.
    EXPECT_EQ(done.result.toInteger(), 4);

    // The delete succeeds before the second statement fails, so if the batch were not atomic both
    // rows would be gone.
    const wire::Reply failed = admin->call(
        QStringLiteral("ExecBatch"), only(QCborArray{QStringLiteral("delete from 客车"),
                                                     QStringLiteral("insert into 没有这个表 values(1)")}));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.code, wire::ErrorCode::StatementFailed);
    // Still two rows, so the failing batch undid its delete too.
    EXPECT_EQ(open(*admin, QStringLiteral("buspv"))->rows.size(), 2);
}

TEST_F(StatementsTest, StatementsMayNotBeginOrEndTransactions) {
    auto admin = desk();
    auto other = desk();
    ASSERT_TRUE(admin && other);
    // The last text hides the begin after a select, so refusal must look past the first statement
    // of a multi-statement text.
    for (const QString& statement : {QStringLiteral("begin"), QStringLiteral("BEGIN IMMEDIATE"),
                                     QStringLiteral("select 1; begin exclusive")}) {
        EXPECT_EQ(admin->execute(statement), -1) << statement.toStdString();
    }
    // If any refused text had still opened a transaction on the first desk, this write from the
    // second desk would be blocked.
    EXPECT_EQ(other->execute(QStringLiteral("insert into 客车 (客车编号) values('A1')")), 1)
        << "no transaction was left open to hold the write lock";

    // The second argument has the same shape as the date0+ccno key used in the CheckDacc test; the
    // call must report true before the group's writes go through.
    ASSERT_TRUE(admin->call(QStringLiteral("lock"), {0, QStringLiteral("08-05-078003")}).result.toBool());
    EXPECT_EQ(admin->execute(QStringLiteral("insert into 客车 (客车编号) values('A2')")), 1);
    // Inside the group, a plain commit is refused just like begin.
    EXPECT_EQ(admin->execute(QStringLiteral("commit")), -1);
    // Unlock is expected to fail here, after the refused commit.
    EXPECT_FALSE(admin->call(QStringLiteral("unlock"), {0, QStringLiteral("08-05-078003")}).ok);
    const auto buses = other->query(QStringLiteral("select 客车编号 from 客车"));
    ASSERT_TRUE(buses);
    // Only A1 from the second desk is visible, so the insert of A2 made inside the group never
    // became committed.
    EXPECT_EQ(buses->rows.size(), 1) << "the group was rolled back, not committed by the statement";
}

TEST_F(StatementsTest, WriteBackMatchesOriginalValuesAndFailsAsAWholeOnAChangedRow) {
    auto admin = desk();
    auto other = desk();
    ASSERT_TRUE(admin && other);
    const wire::Reply inserted =
        admin->call(QStringLiteral("ApplyUpdates"),
                    {QStringLiteral("buspv"), changes({}, {},
                                                      {bus(QStringLiteral("A1"), QStringLiteral("金龙")),
                                                       bus(QStringLiteral("A2"), QStringLiteral("宇通"))})});
    ASSERT_TRUE(inserted.ok) << inserted.error.toStdString();
    // The result counts rows written, one per inserted entry.
    EXPECT_EQ(inserted.result.toInteger(), 2);

    // A2 is deleted by matching all of its values and A1 is renamed by giving its old and new row;
    // both are in one call.
    const wire::Reply edited =
        admin->call(QStringLiteral("ApplyUpdates"),
                    {QStringLiteral("buspv"),
                     changes({bus(QStringLiteral("A2"), QStringLiteral("宇通"))},
                             only(QCborArray{bus(QStringLiteral("A1"), QStringLiteral("金龙")),
                                             bus(QStringLiteral("A1"), QStringLiteral("金龙客车"))}),
                             {})});
    ASSERT_TRUE(edited.ok) << edited.error.toStdString();
    auto buses = open(*admin, QStringLiteral("buspv"));
    ASSERT_TRUE(buses);
    ASSERT_EQ(buses->rows.size(), 1);
    // Column 1 of a buspv row is the name column, as bus() fills it.
    EXPECT_EQ(buses->rows.at(0).at(1).toString(), QStringLiteral("金龙客车"));

    // Another desk renamed it meanwhile: this edit and the insert beside it are both refused.
    ASSERT_EQ(other->execute(QStringLiteral("update 客车 set 客车名称='别的' where 客车编号='A1'")), 1);
    // The old row no longer matches what the other desk stored, so the whole set, including the
    // unrelated A3 insert, must fail.
    const wire::Reply stale =
        admin->call(QStringLiteral("ApplyUpdates"),
                    {QStringLiteral("buspv"),
                     changes({},
                             only(QCborArray{bus(QStringLiteral("A1"), QStringLiteral("金龙客车")),
                                             bus(QStringLiteral("A1"), QStringLiteral("旧"))}),
                             {bus(QStringLiteral("A3"), QStringLiteral("新"))})});
    EXPECT_FALSE(stale.ok);
    buses = open(*admin, QStringLiteral("buspv"));
    // Neither A3 nor the name in this set was written; the other desk's name stands.
    ASSERT_EQ(buses->rows.size(), 1);
    EXPECT_EQ(buses->rows.at(0).at(1).toString(), QStringLiteral("别的"));

    // A QueryPV provider takes no write-back, and a buspv row naming an unknown column is refused
    // rather than partly applied.
    const QList<std::pair<QString, QCborMap>> refused{
        {QStringLiteral("QueryPV"), changes({}, {}, {bus(QStringLiteral("A4"), QString())})},
        {QStringLiteral("buspv"), changes({}, {}, {QCborMap{{QStringLiteral("no such column"), 1}}})},
    };
    for (const auto& [provider, change] : refused) {
        EXPECT_FALSE(admin->call(QStringLiteral("ApplyUpdates"), {provider, change}).ok)
            << provider.toStdString();
    }
}

TEST_F(StatementsTest, DayCounterRowIsCreatedOnlyWhenMissing) {
    auto first = desk();
    auto second = desk();
    ASSERT_TRUE(first && second);
    // CheckDacc returns its two arguments as an array once the row exists.
    const wire::Reply created =
        first->call(QStringLiteral("CheckDacc"), {QStringLiteral("08-05-07"), QStringLiteral("8003")});
    ASSERT_TRUE(created.ok) << created.error.toStdString();
    EXPECT_EQ(created.result.toArray(), (QCborArray{QStringLiteral("08-05-07"), QStringLiteral("8003")}));
    ASSERT_EQ(
        first->execute(QStringLiteral("update desklist set ssum=ssum+2 where date0+ccno='08-05-078003'")), 1);
    EXPECT_TRUE(
        second->call(QStringLiteral("CheckDacc"), {QStringLiteral("08-05-07"), QStringLiteral("8003")}).ok);

    const auto rows = first->query(QStringLiteral("select DESK, SSUM from DeskList"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rows.size(), 1);
    // A newly created row's DESK holds sixty '0' characters.
    EXPECT_EQ(rows->rows.at(0).at(0).toString(), QString(60, u'0'));
    EXPECT_EQ(rows->rows.at(0).at(1).toLongLong(), 2);
}

TEST_F(StatementsTest, TableAndColumnNamesEndWithABar) {
    auto admin = desk();
    ASSERT_TRUE(admin);
    // Gettb returns all table names in one text, each followed by a bar.
    const QString tables = admin->call(QStringLiteral("Gettb")).result.toString();
    EXPECT_TRUE(tables.contains(QStringLiteral("已售车票|")));
    EXPECT_TRUE(tables.endsWith(u'|'));
    // Column names come back in upper case and in table order even though the table name is passed
    // in lower case, again each with a trailing bar.
    EXPECT_EQ(admin->call(QStringLiteral("Getfn"), {QStringLiteral("desklist")}).result.toString(),
              QStringLiteral("DATE0|CCNO|DESK|SSUM|"));
}

// An older database lacks a column the catalogue has; a restart adds it and keeps the rows.
TEST_F(StatementsTest, RestartUpgradesAnOlderDatabaseInPlace) {
    {
        // The block ends this desk's connection before the server is stopped.
        auto admin = desk();
        ASSERT_TRUE(admin);
        ASSERT_EQ(admin->execute(QStringLiteral("insert into 客车 (客车编号,客车名称) values('A1','金龙')")),
                  1);
    }
    server.stop();
    // Done with the server stopped, so the server only meets the changed schema at restart.
    executeDirectly(QStringLiteral("ALTER TABLE 客车 DROP COLUMN 驾驶员"));

    ASSERT_TRUE(server.restart()) << server.failure().toStdString();
    auto admin = desk();
    ASSERT_TRUE(admin);
    // After restart the dropped column is listed again.
    EXPECT_TRUE(admin->call(QStringLiteral("Getfn"), {QStringLiteral("客车")})
                    .result.toString()
                    .contains(QStringLiteral("驾驶员|")));
    const auto buses = open(*admin, QStringLiteral("buspv"));
    ASSERT_TRUE(buses);
    ASSERT_EQ(buses->rows.size(), 1);
    // The row inserted before the change survives the upgrade with its name.
    EXPECT_EQ(buses->rows.at(0).at(1).toString(), QStringLiteral("金龙"));
}

// An older build let a bay be added twice. Such a database still starts; its key index waits until
// the extra row is gone, and meanwhile deleting one of the two keeps the other.
TEST_F(StatementsTest, AnOlderDatabaseWithADuplicateKeyStillStarts) {
    server.stop();
    // Removing the unique index lets the two identical rows below be inserted.
    executeDirectly(QStringLiteral("DROP INDEX \"站台_bay\""));
    executeDirectly(QStringLiteral("INSERT INTO 站台 (站台卡位) VALUES ('01号卡位'), ('01号卡位')"));
    // Marking the schema as version 1 makes the restart run its upgrade steps as for an older
    // database.
    executeDirectly(QStringLiteral("UPDATE ticketd_schema_version SET version = 1"));

    ASSERT_TRUE(server.restart()) << server.failure().toStdString();
    auto admin = desk();
    ASSERT_TRUE(admin);
    // A single deleted entry matching both rows by value.
    const auto removed = admin->call(
        QStringLiteral("ApplyUpdates"),
        {QStringLiteral("stationpv"),
         QCborMap{{QStringLiteral("deleted"),
                   QCborArray{QCborMap{{QStringLiteral("站台卡位"), QStringLiteral("01号卡位")}}}}}});
    ASSERT_TRUE(removed.ok) << removed.error.toStdString();
    // The delete removed one of the two matching rows and kept the other.
    EXPECT_EQ(admin->query(QStringLiteral("select 站台卡位 from 站台"))->rows.size(), 1);

    // Restarted without the duplicate, the database gets its key.
    admin.reset();
    ASSERT_TRUE(server.restart()) << server.failure().toStdString();
    admin = desk();
    ASSERT_TRUE(admin);
    // The second restart restored the key, so a duplicate bay is refused again.
    EXPECT_EQ(admin->execute(QStringLiteral("insert into 站台 (站台卡位) values('01号卡位')")), -1);
}

TEST_F(StatementsTest, DatabaseOfANewerBuildIsRefusedUntouched) {
    server.stop();
    // Exactly one version row exists; raising it past what this build knows makes the database
    // look newer.
    EXPECT_EQ(executeDirectly(QStringLiteral("UPDATE ticketd_schema_version SET version = version + 1")), 1);

    // Startup must fail, with a failure text that mentions the newer database.
    EXPECT_FALSE(server.restart());
    EXPECT_TRUE(server.failure().contains(QStringLiteral("newer"))) << server.failure().toStdString();
}

}  // namespace
