/*
 * Compares the exact SQL that the translator writes for PostgreSQL against expected text. It also
 * checks that a translation whose result column is named after a literal is not reused for a
 * different literal value.
 */
#include <gtest/gtest.h>

#include "appserver/dialect/translator.h"
#include "tests/appserver/dialect/variant_print.h"
#include "tests/support/qt_print.h"

namespace {

using dialect::Target;
using dialect::Translator;

struct Case {
    const char* statement;
    const char* expected;
};

// What PostgreSQL is sent: names quoted in the catalogue's spelling, $n placeholders, the text
// functions under PostgreSQL's names and argument order, a literal typed where nothing else types it.
TEST(PostgresWriter, WritesTheWorkstationDialectForPostgres) {
    // Names in any case are written in the catalogue's spelling, with an alias when the
    // statement's spelling differs: ccno becomes "CCNO" as "ccno". Text + text becomes ||, and top
    // n becomes limit. A group by on an expression becomes a position. Select into becomes create
    // table as, and -5 becomes a negated numeric placeholder.
    const Case cases[] = {
        {"select CCNO,SSUM from desklist where date0+ccno='08-05-078003'",
         R"sql(select "CCNO","SSUM" from "DeskList" where "DATE0" || "CCNO" = $1)sql"},
        {"select ccno from DeskList", R"sql(select "CCNO" as "ccno" from "DeskList")sql"},
        {"select charindex('深圳',C.沿途停靠站) from 行车线路表 c",
         R"sql(select strpos("c"."沿途停靠站",$1) as "charindex('深圳',C.沿途停靠站)" from "行车线路表" "c")sql"},
        {"select top 3 车次 from 站台客车 order by 车次",
         R"sql(select "车次" from "站台客车" order by "车次" limit $1)sql"},
        {"select left(乘车日期,7),count(*) from 已售车票 group by left(乘车日期,7) order by left(乘车日期,7)",
         R"sql(select left("乘车日期",$1) as "left(乘车日期,7)",count(*) as "count(*)" from "已售车票" group by 1 order by 1)sql"},
        {"select right(票号,6) from 已售车票",
         R"sql(select right("票号",$1) as "right(票号,6)" from "已售车票")sql"},
        {"select sum(票价) from 已售车票 where 票价>10",
         R"sql(select sum("票价") as "sum(票价)" from "已售车票" where "票价" > $1)sql"},
        {"select '全票' as 标志, 1+2 as n",
         R"sql(select $1::text as "标志",$2::numeric + $3::numeric as "n")sql"},
        {"delete desklist where ccno='8003'", R"sql(delete from "DeskList" where "CCNO" = $1)sql"},
        {"select * into T1 from 客车", R"sql(create table "t1" as select * from "客车")sql"},
        {"select * from t1 where 车次=-5", R"sql(select * from "t1" where "车次" = -$1::numeric)sql"},
        {"update 站台客车 set 末班车=1 where 车次='8003'",
         R"sql(update "站台客车" set "末班车"=$1 where "车次" = $2)sql"},
    };
    Translator translator(Target::Postgres);
    for (const Case& c : cases) {
        // Each statement is translated by the same translator, so statements of a similar shape
        // share its cache. The expected text must still come out for each one.
        const dialect::Translated translated = translator.translate(QString::fromUtf8(c.statement));
        EXPECT_FALSE(translated.passedThrough) << c.statement;
        EXPECT_EQ(translated.sql, QString::fromUtf8(c.expected)) << c.statement;
    }
}

// A result column named after a literal's value cannot share a translation with another value.
TEST(PostgresWriter, ColumnsNamedAfterALiteralAreNotCachedAcrossValues) {
    Translator translator(Target::Postgres);
    // Two statements that differ only in the length literal.
    const auto first = translator.translate(u"select left(乘车日期,7) from 已售车票");
    const auto second = translator.translate(u"select left(乘车日期,4) from 已售车票");
    EXPECT_TRUE(first.sql.contains(u"\"left(乘车日期,7)\"")) << first.sql.toStdString();
    EXPECT_TRUE(second.sql.contains(u"\"left(乘车日期,4)\"")) << second.sql.toStdString();
    // The second translation carries its own literal 4 as its parameter, not the 7 of the first.
    EXPECT_EQ(second.parameters, QVariantList({4}));
}

}  // namespace
