#include <gtest/gtest.h>

#include "appserver/dialect/translator.h"
#include "tests/support/qt_print.h"

namespace {

using dialect::Target;
using dialect::Translator;

QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

// What a statement reads and writes, wherever in it the table is named: in sub-selects, derived
// tables, unions, an insert's select, under quotes and in any letter case.
TEST(Access, TablesReadAndWrittenAndTheColumnsWritten) {
    const struct {
        const char* statement;
        QStringList read;
        QStringList written;
        QStringList columns;
        bool definesTables;
    } cases[] = {
        {"select A.车次 from 站台客车 A ,客车 B where A.进站客车=B.客车编号 and A.车次 in (select 车次 from "
         "发车表)",
         {"发车表", "客车", "站台客车"},
         {},
         {},
         false},
        {"select * from( select 票号 from 已售车票_往日 union all select 票号 from 已售车票 where exists "
         "(select 1 "
         "from 现金管理) )tmp1 order by (select max(结算号) from 重打车票)",
         {"已售车票", "已售车票_往日", "现金管理", "重打车票"},
         {},
         {},
         false},
        {"insert into 重打车票 (重打时间,票号) select '2008-05-07', 票号 from 已售车票 where 售票员='0101'",
         {"已售车票"},
         {"重打车票"},
         {"票号", "重打时间"},
         false},
        {"insert into 操作员 values('0101','张三','售票员','x')",
         {},
         {"操作员"},
         {"操作员代号", "操作员姓名", "操作员密码", "操作员职务"},
         false},
        {"update \"操作员\" set [操作员职务]='系统管理员' where 操作员代号 in (select 操作员代号 from "
         "操作权限)",
         {"操作权限"},
         {"操作员"},
         {"操作员职务"},
         false},
        {"delete desklist where date0+ccno='08-05-078003'", {}, {"DeskList"}, {}, false},
        {"drop table 包车", {}, {"包车"}, {}, true},
        {"select distinct * into Tem_包车 from 包车", {"包车"}, {"tem_包车"}, {}, true},
    };
    Translator translator(Target::Sqlite);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const dialect::Translated translated = translator.translate(QString::fromUtf8(c.statement));
        ASSERT_FALSE(translated.passedThrough);
        EXPECT_EQ(translated.refusal, QString());
        EXPECT_EQ(sorted(translated.access.tablesRead), c.read);
        EXPECT_EQ(sorted(translated.access.tablesWritten), c.written);
        EXPECT_EQ(sorted(translated.access.columnsWritten), c.columns);
        EXPECT_EQ(translated.access.definesTables, c.definesTables);
    }

    // Into a table of the station, select into inserts: every column of the table is written.
    const auto refill = translator.translate(u"select * into 包车 from tem_包车");
    EXPECT_FALSE(refill.access.definesTables);
    EXPECT_EQ(refill.access.tablesWritten, QStringList{QStringLiteral("包车")});
    EXPECT_TRUE(refill.access.columnsWritten.contains(QStringLiteral("包车人")));

    const auto functions = translator.translate(
        u"select left(车次,2),count(*) from 站台客车 group by left(车次,2) having max(发车时间)>'08'");
    EXPECT_EQ(sorted(functions.access.functions), (QStringList{"count", "left", "max"}));
    for (const QString& function : functions.access.functions)
        EXPECT_TRUE(dialect::isWorkstationFunction(function)) << function.toStdString();
    EXPECT_FALSE(dialect::isWorkstationFunction(QStringLiteral("hex")));
}

// The rules that hold for every desk are read from the tokens, so that what looks alike in the
// text is told apart: a ; or a keyword inside a literal or a quoted name, an "end" that closes a
// case, a quoted text that SQLite would take for a table's name.
TEST(Access, EveryDeskKeepsToOneStatementWithoutTransactionsOrTheEnginesInternals) {
    const struct {
        const char* statement;
        const char* refusal;  // part of it; empty when the statement may be sent
    } cases[] = {
        {"select 1;", ""},
        {"select ';' from 客车 where 客车编号='commit'", ""},
        {"select 1 as \"a;b\" from 客车", ""},
        {"select case when 座位数>40 then 1 end from 客车", ""},
        {"select 'sqlite_master' from 客车", ""},
        {"create unique index 客车_名称 on 客车 (客车名称)", ""},
        {"alter table 客车 add column 备注 text", ""},
        {"select 1; select 2", "每次只能执行一条语句"},
        {"select 1 ; ;", "每次只能执行一条语句"},
        {"select * from 客车 /* note */", "无法识别的语句"},
        {"select 'open", "无法识别的语句"},
        {"", "语句是空的"},
        {"(select 1)", "无法识别的语句"},
        {"START TRANSACTION", "语句不能开始或结束事务"},
        {"End", "语句不能开始或结束事务"},
        {"with t as (select 1) select * from t", "不能为工作站执行WITH语句"},
        {"create temporary table t (a int)", "不能为工作站执行CREATE TEMPORARY语句"},
        {"drop trigger ticketd_password_follows_code", "不能为工作站执行DROP TRIGGER语句"},
        {"grant all on 客车 to public", "不能为工作站执行GRANT语句"},
        {"select * from 'sqlite_master' where name <> '' limit 1", "内部对象"},
        {"select * from main.sqlite_schema", "内部对象"},
        {"select pg_read_file('/etc/passwd')", "内部对象"},
        {"select * from \"TICKETD_day_change\"", "内部对象"},
        {"select fts3_tokenizer('simple')", "内部对象"},
    };
    Translator translator(Target::Postgres);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const QString refusal = translator.translate(QString::fromUtf8(c.statement)).refusal;
        if (*c.refusal == '\0')
            EXPECT_EQ(refusal, QString());
        else
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
    }
}

// A statement outside the subset is not cached: its quoted texts may stand for names, so two
// statements of one shape may differ in what they name.
TEST(Access, AStatementOutsideTheSubsetIsReadAfreshEachTime) {
    Translator translator(Target::Sqlite);
    EXPECT_EQ(translator.translate(u"select * from 'abc' where 1=1 limit 1").refusal, QString());
    EXPECT_NE(translator.translate(u"select * from 'sqlite_master' where 1=1 limit 1").refusal, QString());
}

}  // namespace
