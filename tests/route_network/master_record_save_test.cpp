/*
 * Checks SaveMasterRecord against a running demo station server, one master table at a time:
 * routes, fares, buses and bays. edit() opens a ClientDataSet and binds a RecordEditSession to it,
 * whose save-on-move callback goes through the same save() helper, so explicit saves and saves
 * made by navigation both land in lastResult. RecordEditState is shared by the session and the
 * tests, which read appendPending, editDirty and keyBeforeEdit after each step. What was written
 * is then read back from the server with column() or StoredRows. SetUp must have connected and
 * logged in before any edit().
 */
#include <gtest/gtest.h>

#include "route_network/master_record_save.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "server_access/tcp_app_server.h"
#include "shell/record_edit.h"
#include "tests/route_network/stored_rows.h"
#include "tests/support/qt_print.h"
#include "tests/support/server_fixture.h"
#include "tests/support/station_database.h"

namespace {

// An administrator's connection to the demo station, and one master table being edited the way
// its form edits it: every move through the session, every save through SaveMasterRecord.
class MasterRecordSave : public ::testing::Test {
  protected:
    void SetUp() override {
        // ASSERT ends the test here when the server fixture did not start, printing its failure
        // text, so no test runs without a connection.
        ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
        server.connectTo(fixture.host(), fixture.port());
        server.login(QStringLiteral("0000"), QStringLiteral("admin"));
    }

    // The callback returns true only when the save carries no refusal; a refused save therefore
    // keeps the session on the current row, as the first test checks with next().
    void edit(ClientDataSet& rows, const MasterTable& table) {
        rows.setProviderName(rowsProvider(table));
        rows.open(server);
        // Each call replaces the session, so in the table-driven test every case gets a fresh
        // session bound to its own data set.
        session =
            std::make_unique<RecordEditSession>(rows, state, [this, &table] { return !save(table).refusal; });
    }

    // Picks the provider by comparing the table name; any table that is not routes, fares or buses
    // is opened through the bays provider.
    static QString rowsProvider(const MasterTable& table) {
        if (table.table == table::Routes)
            return provider::Routes;
        if (table.table == table::Fares)
            return provider::Fares;
        if (table.table == table::Buses)
            return provider::Buses;
        return provider::Bays;
    }

    // Keeps the result in lastResult as well, because saves started by the session on a move
    // return nothing to the test.
    MasterSaveResult save(const MasterTable& table) {
        lastResult = SaveMasterRecord(server, table, *session);
        return lastResult;
    }

    // Runs the statement through the Query provider and returns the first column of each row as
    // text, so "select count(*)" gives a one-element list such as {"1"} and no matching row gives
    // an empty list.
    QStringList column(const QString& statement) {
        QStringList values;
        for (const QList<QVariant>& row : server.open(provider::Query, statement).rows)
            values.append(row.value(0).toString());
        return values;
    }

    // The tests rely on the demo rows: three routes starting at 1001, with 1002 in use, bus 12301,
    // stop 755 and bay 01号卡位.
    ServerFixture fixture{{.demo = true}};
    TcpAppServer server;
    RecordEditState state;
    // Held by pointer so edit() can rebuild it for each data set.
    std::unique_ptr<RecordEditSession> session;
    MasterSaveResult lastResult;
};

TEST_F(MasterRecordSave, ANewRouteIsInsertedAndCompletedAndARenamedRouteTakesItsTripsAlong) {
    ClientDataSet routes;
    edit(routes, RoutesTable());
    session->append();
    EXPECT_TRUE(state.appendPending);
    session->setField(QStringLiteral("线路编号"), QStringLiteral("1004"));
    session->setField(QStringLiteral("线路名称"), QStringLiteral("佛山班"));
    session->setField(QStringLiteral("沿途停靠站"), QStringLiteral("花都\\广州"));
    EXPECT_TRUE(save(RoutesTable()).written);
    // A successful insert clears both flags and leaves the data set with nothing pending.
    EXPECT_FALSE(state.appendPending);
    EXPECT_FALSE(state.editDirty);
    EXPECT_EQ(column(QStringLiteral("select 沿途停靠站 from 行车线路表 where 线路编号='1004'")),
              QStringList{QStringLiteral("花都\\广州")});
    EXPECT_FALSE(routes.hasPendingChanges());

    // 1001 becomes 1009: the route row addressed by its old code, and every trip of it.
    session->first();
    // first() records the current row's code; the rename below finds the stored row by this old
    // code.
    ASSERT_EQ(state.keyBeforeEdit, u"1001");
    const int trips = column(QStringLiteral("select 车次 from 站台客车 where 行车线路='1001'")).size();
    // Guards the rename check: with no trips on 1001 the moved count below would prove nothing.
    ASSERT_GT(trips, 0);
    session->setField(QStringLiteral("线路编号"), QStringLiteral("1009"));
    EXPECT_TRUE(save(RoutesTable()).written);
    EXPECT_TRUE(column(QStringLiteral("select 车次 from 站台客车 where 行车线路='1001'")).isEmpty());
    EXPECT_EQ(column(QStringLiteral("select 车次 from 站台客车 where 行车线路='1009'")).size(), trips);
    // The name survives, so the old row was updated under its new code rather than a second row
    // inserted.
    EXPECT_EQ(column(QStringLiteral("select 线路名称 from 行车线路表 where 线路编号='1009'")),
              QStringList{QStringLiteral("广州班")});
    // After the rename the old-key mark follows the new code, so the next rename starts from 1009.
    EXPECT_EQ(state.keyBeforeEdit, u"1009");

    // Renaming onto a code in use is refused before anything is written.
    session->setField(QStringLiteral("线路编号"), QStringLiteral("1002"));
    const MasterSaveResult taken = save(RoutesTable());
    EXPECT_EQ(taken.refusal, u"[1002]该线路编号已被使用，请改用其它编号！");
    // Unlike the fares table, a taken route code is not replaced by a placeholder, so codeTaken
    // stays false.
    EXPECT_FALSE(taken.codeTaken);
    EXPECT_EQ(column(QStringLiteral("select 线路名称 from 行车线路表 where 线路编号='1002'")),
              QStringList{QStringLiteral("深圳班")});
    // Route 1009 is still there exactly once: the refused rename wrote nothing.
    EXPECT_EQ(column(QStringLiteral("select count(*) from 行车线路表 where 线路编号='1009'")),
              QStringList{"1"});

    // Nor may the refused code be left behind by moving on: the row stays current as typed, where
    // another code or 取消 can be given; left, it would be saved later over route 1002.
    session->next();
    // next() saved through the callback, was refused again, and the session stayed on the row with
    // the typed code and old key.
    EXPECT_EQ(lastResult.refusal, u"[1002]该线路编号已被使用，请改用其它编号！");
    EXPECT_EQ(routes.text(QStringLiteral("线路名称")), u"广州班");
    EXPECT_EQ(state.keyBeforeEdit, u"1009");
    // Dropping the typed code lets the move go ahead; prior() then shows the row still stored as
    // 1009.
    session->cancelChanges();
    session->next();
    EXPECT_EQ(state.keyBeforeEdit, u"1002");
    session->prior();
    EXPECT_EQ(routes.text(QStringLiteral("线路编号")), u"1009");
}

TEST_F(MasterRecordSave, ATakenStopCodeTurnsIntoThePlaceholderWhichCannotBeSavedAndEmptyNumbersAreZero) {
    ClientDataSet fares;
    edit(fares, FaresTable());
    session->append();
    session->setField(QStringLiteral("站点编号"), QStringLiteral("755"));
    // 755 is a stop code already in the fare table.
    MasterSaveResult taken = save(FaresTable());
    EXPECT_EQ(taken.refusal, u"[755]该站点编号已被使用，请改用其它编号！");
    // For fares a taken code sets codeTaken and the typed code is replaced in the data set by
    // "000", which itself is refused on the next save.
    EXPECT_TRUE(taken.codeTaken);
    EXPECT_EQ(fares.text(QStringLiteral("站点编号")), u"000");
    EXPECT_EQ(save(FaresTable()).refusal, u"\"000\",不能使用该编号，请删除本记录！");
    EXPECT_EQ(column(QStringLiteral("select count(*) from 票价表 where 站点编号='755'")), QStringList{"1"});

    // The row is still new: another code makes it a stop of its own.
    EXPECT_TRUE(state.appendPending);
    // Because the row is still pending as new, a fresh code saves it as an insert.
    session->setField(QStringLiteral("站点编号"), QStringLiteral("76601"));
    session->setField(QStringLiteral("站点名称"), QStringLiteral("清城"));
    session->setField(QStringLiteral("二类价"), QStringLiteral("12.5"));
    EXPECT_TRUE(save(FaresTable()).written);
    // Number columns left empty are written as 0, both in the data set and in the stored row.
    EXPECT_EQ(fares.text(QStringLiteral("路程")), u"0");
    EXPECT_EQ(fares.text(QStringLiteral("六类价")), u"0");
    EXPECT_EQ(column(QStringLiteral("select 路程 from 票价表 where 站点编号='76601'")), QStringList{"0"});
    EXPECT_EQ(column(QStringLiteral("select 六类价 from 票价表 where 站点编号='76601'")), QStringList{"0"});
    // The price is stored as a scaled integer: 12.5 typed comes back as 125000.
    EXPECT_EQ(column(QStringLiteral("select 二类价 from 票价表 where 站点编号='76601'")),
              QStringList{"125000"});
}

TEST_F(MasterRecordSave, ABusWithoutSeatsHasTenAndARenamedBusMovesInBothBusColumnsOfTheTimetable) {
    ClientDataSet buses;
    edit(buses, BusesTable());
    session->append();
    session->setField(QStringLiteral("客车编号"), QStringLiteral("55501"));
    session->setField(QStringLiteral("客车名称"), QStringLiteral("空调中巴"));
    EXPECT_TRUE(save(BusesTable()).written);
    // A bus saved without a seat count gets 10, in the data set and on the server.
    EXPECT_EQ(buses.text(QStringLiteral("座位数")), u"10");
    EXPECT_EQ(column(QStringLiteral("select 座位数 from 客车 where 客车编号='55501'")), QStringList{"10"});
    EXPECT_EQ(column(QStringLiteral("select 客车名称 from 客车 where 客车编号='55501'")),
              QStringList{QStringLiteral("空调中巴")});

    ASSERT_TRUE(buses.findRecord(QStringLiteral("客车编号"), true, QStringLiteral("12301")));
    // findRecord moves the data set directly rather than through the session, so the test sets the
    // old-key mark itself before renaming.
    state.keyBeforeEdit = buses.text(QStringLiteral("客车编号"));
    const QStringList today =
        column(QStringLiteral("select 车次 from 站台客车 where 进站客车='12301' order by 车次"));
    const QStringList planned =
        column(QStringLiteral("select 车次 from 站台客车 where 默认客车='12301' order by 车次"));
    // Only the arrivals list must be non-empty; the planned list may be empty and is still
    // compared after the rename.
    ASSERT_FALSE(today.isEmpty());
    session->setField(QStringLiteral("客车编号"), QStringLiteral("12399"));
    EXPECT_TRUE(save(BusesTable()).written);
    EXPECT_EQ(column(QStringLiteral("select 车次 from 站台客车 where 进站客车='12399' order by 车次")),
              today);
    EXPECT_EQ(column(QStringLiteral("select 车次 from 站台客车 where 默认客车='12399' order by 车次")),
              planned);
    // No timetable row keeps the old bus code in either column.
    EXPECT_TRUE(column(QStringLiteral("select 车次 from 站台客车 where 进站客车='12301' or 默认客车='12301'"))
                    .isEmpty());
}

TEST_F(MasterRecordSave, AKeyChangeThatFailsHalfWayLeavesTheOldKeyEverywhere) {
    // Something on the server refuses the timetable's part of the change after the bay was renamed.
    ASSERT_EQ(StationDatabase::sqliteFile(fixture.databasePath())
                  .run("create trigger refuse_bay_change before update of 停靠站台 on 站台客车 "
                       "begin select raise(abort, 'timetable locked'); end"),
              "");
    ClientDataSet bays;
    edit(bays, BaysTable());
    // The data set opens on this bay, which the session records as the key before any edit.
    ASSERT_EQ(state.keyBeforeEdit, u"01号卡位");
    session->setField(QStringLiteral("站台卡位"), QStringLiteral("A区01号"));
    // The trigger aborts the timetable update, and the save surfaces the server failure as a
    // ServerError.
    EXPECT_THROW(save(BaysTable()), ServerError);
    EXPECT_EQ(column(QStringLiteral("select count(*) from 站台 where 站台卡位='01号卡位'")),
              QStringList{"1"});
    // The bay row itself is back under its old name, so the rename and the timetable update fail
    // together.
    EXPECT_EQ(column(QStringLiteral("select count(*) from 站台 where 站台卡位='A区01号'")), QStringList{"0"});
    EXPECT_EQ(state.keyBeforeEdit, u"01号卡位");
    EXPECT_TRUE(state.editDirty);  // the typed name is still there to save again
}

TEST_F(MasterRecordSave, TextsWithQuotesAndCharactersOutsideGbkComeBackUnchanged) {
    ClientDataSet routes;
    edit(routes, RoutesTable());
    const QString name = QStringLiteral("O'Neil's 班 😀");
    // A stop the route lists must be in the fare table, quotes and all.
    server.execute(QStringLiteral("insert into 票价表 (站点编号,站点名称) values('999','O''Hare')"));
    const QString stops = QStringLiteral("连江\\O'Hare");
    session->append();
    session->setField(QStringLiteral("线路编号"), QStringLiteral("Q'1"));
    session->setField(QStringLiteral("线路名称"), name);
    session->setField(QStringLiteral("沿途停靠站"), stops);
    EXPECT_TRUE(save(RoutesTable()).written);
    // Reloading from the server makes the checks below read stored values rather than what the
    // data set held before saving.
    routes.refresh(server);
    ASSERT_TRUE(routes.findRecord(QStringLiteral("线路编号"), true, QStringLiteral("Q'1")));
    EXPECT_EQ(routes.text(QStringLiteral("线路名称")), name);
    EXPECT_EQ(routes.text(QStringLiteral("沿途停靠站")), stops);
    // The three demo routes plus the one just inserted.
    EXPECT_EQ(routes.recordCount(), 4);
}

TEST_F(MasterRecordSave, MovingOffAChangedRowSavesItAndAnUntouchedNewRowIsDropped) {
    ClientDataSet routes;
    edit(routes, RoutesTable());
    session->setField(QStringLiteral("线路名称"), QStringLiteral("广州快班"));
    // Moving off the changed row saves it through the session callback before the move.
    session->next();
    EXPECT_EQ(column(QStringLiteral("select 线路名称 from 行车线路表 where 线路编号='1001'")),
              QStringList{QStringLiteral("广州快班")});
    EXPECT_EQ(state.keyBeforeEdit, u"1002");

    session->append();
    session->first();
    // The blank appended row is dropped on the move, leaving the three demo routes and the data
    // set browsing.
    EXPECT_EQ(routes.recordCount(), 3);
    EXPECT_EQ(routes.state(), ClientDataSet::State::Browse);
}

}  // namespace

namespace {

TEST_F(MasterRecordSave, AValueItsColumnCannotHoldIsRefusedByNameAndNothingIsWritten) {
    struct Case {
        const MasterTable& table;
        const char16_t* field;
        const char16_t* typed;
        QString refusal;
    };
    // Each case types one value its column cannot hold; the refusal names the column and quotes
    // the typed text, for example seats must be 1 to 9999, distance 0 to 32767, and a purchase
    // date a valid year and month, so month 13 fails.
    const Case cases[] = {
        {RoutesTable(), u"沿途停靠站", u"连江、清远",
         u"沿途停靠站中这些站点在票价表中没有：清远\n"
         u"请改正站点名称，或先在“各站票价”中设定这些站点。各站点之间用“\\”隔开。"_qs},
        {BusesTable(), u"购买日期", u"yesterd",
         u"“购买日期”必须是有效的日期，如：2004-08，“yesterd”不对。"_qs},
        {BusesTable(), u"购买日期", u"2001-13",
         u"“购买日期”必须是有效的日期，如：2004-08，“2001-13”不对。"_qs},
        {BusesTable(), u"座位数", u"0", u"“座位数”必须是1到9999之间的整数，“0”不对。"_qs},
        {FaresTable(), u"路程", u"40000", u"“路程”必须是0到32767之间的整数，“40000”不对。"_qs},
    };
    for (const Case& c : cases) {
        const QString field = QString::fromUtf16(c.field);
        SCOPED_TRACE(field.toStdString());
        const QString everything = QStringLiteral("select * from ") + c.table.table;
        // A snapshot of the whole table, compared after the refusal to show no row changed.
        const QStringList before = StoredRows(server, everything);
        ClientDataSet rows;
        edit(rows, c.table);
        session->setFieldText(field, QString::fromUtf16(c.typed));
        const MasterSaveResult refused = save(c.table);
        EXPECT_EQ(refused.refusal, c.refusal);
        // The result also carries the column it refuses, by the name as typed in the case.
        EXPECT_EQ(refused.field, field);
        EXPECT_FALSE(refused.written);
        EXPECT_TRUE(state.editDirty);  // the typed value is there to correct
        EXPECT_EQ(StoredRows(server, everything), before);
        // Discards the typed value so the case leaves nothing pending.
        session->cancelChanges();
    }
}

TEST_F(MasterRecordSave, AStopListIsStoredWithBackslashesWhateverSeparatedIt) {
    ClientDataSet routes;
    edit(routes, RoutesTable());
    // Enumeration commas, full-width commas, ASCII commas and a trailing space are mixed on
    // purpose; all become one backslash between stops and the trailing space goes.
    session->setField(QStringLiteral("沿途停靠站"), QStringLiteral("连江、源潭，花都,广州 "));
    EXPECT_TRUE(save(RoutesTable()).written);
    EXPECT_EQ(routes.text(QStringLiteral("沿途停靠站")), u"连江\\源潭\\花都\\广州");
    EXPECT_EQ(column(QStringLiteral("select 沿途停靠站 from 行车线路表 where 线路编号='1001'")),
              QStringList{QStringLiteral("连江\\源潭\\花都\\广州")});
}

}  // namespace
