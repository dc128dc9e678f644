/*
 * Runs the demo station and, from an administrator desk, tries statements that would break its
 * master data. These delete a bay, stop, bus, route, trip or operator still in use, insert a
 * duplicate key, or write a value a column cannot hold. Each is refused with a Chinese message
 * naming the cause, and counts read afterwards show nothing changed. Matching statements on unused
 * rows, or in the layouts the forms write, succeed.
 */
#include <QCborMap>

#include "tests/appserver/station_test.h"

namespace {

// The demo station's master data, kept whole by the server whatever a desk sends.
class MasterDataTest : public StationTest {
  protected:
    MasterDataTest() : StationTest(ServerFixture::Options{.demo = true}) {}

    void SetUp() override {
        StationTest::SetUp();
        // admin is connected only when the base setup did not skip the test.
        if (!IsSkipped())
            admin = desk();
    }

    QString value(const QString& statement) {
        const auto rows = admin->query(statement);
        // An empty QString stands for a failed query or for no rows; no count compared here equals
        // it.
        return rows && !rows->rows.isEmpty() ? rows->rows.first().first().toString() : QString();
    }

    // ExeSql1 takes one statement; ExecBatch gets the whole list as a single array argument and
    // runs it as one group.
    wire::Reply run(const QString& statement) { return admin->call(QStringLiteral("ExeSql1"), {statement}); }

    wire::Reply runGroup(const QStringList& statements) {
        QCborArray arguments;
        arguments.append(QCborArray::fromStringList(statements));
        return admin->call(QStringLiteral("ExecBatch"), arguments);
    }

    // A person at the desk reads Chinese.
    static void expectRefusal(const wire::Reply& reply, const QString& says) {
        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(reply.error.contains(says)) << reply.error.toStdString();
        // The first character must be at or above U+2E80, where the CJK blocks begin, so a message
        // that starts in English fails.
        EXPECT_TRUE(!reply.error.isEmpty() && reply.error.front().unicode() >= 0x2e80)
            << reply.error.toStdString();
    }

    std::unique_ptr<WireClient> admin;
};

TEST_F(MasterDataTest, AMasterRowInUseIsKeptAndWhatUsesItIsNamed) {
    // This ticket puts trip 1301 and operator 1001 in use, which two cases below rely on.
    ASSERT_EQ(admin->execute(QStringLiteral("insert into 已售车票 (票号,车次,乘车日期,座位号,售票员,标志) "
                                            "values('080507130101','1301','2008-05-07','01','1001','全票')")),
              1);
    struct Case {
        const char* statement;
        const char* says;
        const char* stillThere;
    };
    // A message lists at most five users and then an ellipsis, as the route with six trips shows.
    const Case cases[] = {
        {"delete from 站台 where 站台卡位='01号卡位'",
         "卡位 01号卡位 正被 5 个班次使用（1101、1103、1105、1106、1108），不能删除。",
         "select count(*) from 站台 where 站台卡位='01号卡位'"},
        {"delete from 票价表 where 站点编号='76301'", "站点 连江 正被 1 条线路使用（1001），不能删除。",
         "select count(*) from 票价表 where 站点编号='76301'"},
        {"delete from 客车 where 客车编号='12301'",
         "客车 12301 正被 3 个班次使用（1101、1104、1107），不能删除。",
         "select count(*) from 客车 where 客车编号='12301'"},
        {"delete from 行车线路表 where 线路编号='1002'",
         "线路 1002 正被 6 个班次使用（1201、1202、1203、1204、1205…），不能删除。",
         "select count(*) from 行车线路表 where 线路编号='1002'"},
        {"delete from 站台客车 where 车次='1301'", "班次 1301 正被 1 张车票使用（080507130101），不能删除。",
         "select count(*) from 站台客车 where 车次='1301'"},
        {"delete from 操作员 where 操作员代号='1001'", "操作员 1001 正被 1 张车票使用",
         "select count(*) from 操作员 where 操作员代号='1001'"},
        // Without a condition every bay goes, and each one in use is named.
        {"delete from 站台", "卡位 04号卡位 正被 6 个班次使用",
         "select count(*) from 站台 where 站台卡位='01号卡位'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        expectRefusal(run(QString::fromUtf8(c.statement)), QString::fromUtf8(c.says));
        // Each refused delete must leave its row. For the delete without a condition, bay 01 still
        // being there shows that no bay went.
        EXPECT_EQ(value(QString::fromUtf8(c.stillThere)), "1");
    }

    // The refusal undoes the whole group it stands in: the stop's festival fares stay with it.
    ASSERT_EQ(admin->execute(QStringLiteral("insert into 票价表节日 (调价日期,站点编号,站点名称) "
                                            "values('20081001','76301','连江')")),
              1);
    const wire::Reply group = runGroup({QStringLiteral("delete from 票价表节日 where 站点编号='76301'"),
                                        QStringLiteral("delete from 票价表 where 站点编号='76301'")});
    expectRefusal(group, QStringLiteral("站点 连江 正被 1 条线路使用"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 票价表节日")), "1");

    // A desk's write-back of its grid is refused alike.
    QCborMap bay;
    bay.insert(QStringLiteral("站台卡位"), QStringLiteral("02号卡位"));
    QCborMap changes;
    changes.insert(QStringLiteral("deleted"), QCborArray{bay});
    // ApplyUpdates takes the provider name and a map whose deleted list holds the key of each row
    // removed in the grid.
    expectRefusal(admin->call(QStringLiteral("ApplyUpdates"), {QStringLiteral("stationpv"), changes}),
                  QStringLiteral("卡位 02号卡位 正被 3 个班次使用（1102、1104、1107）"));
}

TEST_F(MasterDataTest, RowsNothingUsesAreDeleted) {
    ASSERT_EQ(admin->execute(QStringLiteral("insert into 站台 (站台卡位) values('09号卡位')")), 1);
    EXPECT_EQ(admin->execute(QStringLiteral("delete from 站台 where 站台卡位='09号卡位'")), 1);

    // The stop deleted as the fare module deletes it: its festival fares first, in one group.
    ASSERT_EQ(admin->execute(QStringLiteral("insert into 票价表 (站点编号,站点名称) values('99','远郊')")),
              1);
    ASSERT_EQ(
        admin->execute(QStringLiteral("insert into 票价表节日 (调价日期,站点编号) values('20081001','99')")),
        1);
    const wire::Reply group = runGroup({QStringLiteral("delete from 票价表节日 where 站点编号='99'"),
                                        QStringLiteral("delete from 票价表 where 站点编号='99'")});
    EXPECT_TRUE(group.ok) << group.error.toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from 票价表 where 站点编号='99'")), "0");

    // A trip moved to another bay frees the bay it had.
    ASSERT_EQ(
        admin->execute(QStringLiteral("update 站台客车 set 停靠站台='02号卡位' where 停靠站台='01号卡位'")),
        5);
    // Bay 01's five trips, the five its refusal named, now stop at bay 02, so the delete removes
    // one row.
    EXPECT_EQ(admin->execute(QStringLiteral("delete from 站台 where 站台卡位='01号卡位'")), 1);
}

TEST_F(MasterDataTest, AKeyCannotBeAddedTwice) {
    struct Case {
        const char* insert;
        const char* says;
        const char* count;
    };
    // Each duplicate is caught on the column or column pair its message names; for fares that is
    // the stop name, not the stop number.
    const Case cases[] = {
        {"insert into 站台 (站台卡位) values('01号卡位')", "站台中已有相同的站台卡位，不能重复。",
         "select count(*) from 站台 where 站台卡位='01号卡位'"},
        {"insert into 客车 (客车编号,客车名称) values('12301','大巴')",
         "客车中已有相同的客车编号，不能重复。", "select count(*) from 客车 where 客车编号='12301'"},
        {"insert into 票价表 (站点编号,站点名称) values('76399','连江')",
         "票价表中已有相同的站点名称，不能重复。", "select count(*) from 票价表 where 站点名称='连江'"},
        {"insert into 操作权限 (操作员代号,模块名称) values('1001','售票系统')",
         "操作权限中已有相同的操作员代号和模块名称，不能重复。",
         "select count(*) from 操作权限 where 操作员代号='1001' and 模块名称='售票系统'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insert);
        expectRefusal(run(QString::fromUtf8(c.insert)), QString::fromUtf8(c.says));
        EXPECT_EQ(value(QString::fromUtf8(c.count)), "1");
    }
}

TEST_F(MasterDataTest, ValuesTheColumnCannotHoldAreRefusedNamingTheColumn) {
    struct Case {
        const char* statement;
        const char* says;
    };
    // Refused in order: text for a number, a negative seat count, month 13, a date one digit
    // short, text for a date, and a date without leading zeros.
    const Case cases[] = {
        {"update 发车表 set 座位数='abc' where 车次='1101'", "座位数的值不正确"},
        {"update 客车 set 座位数=-1 where 客车编号='12301'", "座位数的值不正确"},
        {"insert into 票价表节日 (调价日期,站点编号) values('20261345','76301')", "调价日期的值不正确"},
        {"insert into 票价表节日 (调价日期,站点编号) values('2026101','76301')", "调价日期的值不正确"},
        {"update 客车 set 购买日期='yesterd' where 客车编号='12301'", "购买日期的值不正确"},
        {"update 现金管理 set 当班日期='2008-5-7' where 当班人='1001'", "当班日期的值不正确"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        expectRefusal(run(QString::fromUtf8(c.statement)), QString::fromUtf8(c.says));
    }
    // No festival fare was stored and the seat count kept its 45, so none of the refused
    // statements changed anything.
    EXPECT_EQ(value(QStringLiteral("select count(*) from 票价表节日")), "0");
    EXPECT_EQ(value(QStringLiteral("select 座位数 from 客车 where 客车编号='12301'")), "45");

    // What the forms write when a field is left empty, and values in their layouts, are taken.
    for (const char* statement : {"update 客车 set 购买日期='', 座位数='40' where 客车编号='12301'",
                                  "update 客车 set 购买日期='2007-02' where 客车编号='12301'",
                                  "insert into 票价表节日 (调价日期,站点编号) values('20261001','76301')"}) {
        // Taken: an empty date together with a quoted number, a year-and-month date, and an
        // eight-digit date.
        SCOPED_TRACE(statement);
        EXPECT_EQ(admin->execute(QString::fromUtf8(statement)), 1);
    }
}

}  // namespace
