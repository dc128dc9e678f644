/*
 * Checks how amount literals are scaled when they meet a money column. Stored amounts are ten
 * thousand times the yuan written, and comparisons and sums are written in yuan. The single helper
 * runs a statement and takes the first value of its only row.
 */
#include <gtest/gtest.h>

#include "tests/appserver/dialect/variant_print.h"
#include "tests/support/qt_print.h"
#include "tests/support/station_database.h"

namespace {

// Workstations write amounts in yuan; the database holds ten-thousandths of a yuan. An amount is a
// literal that meets a money column: inserted into it, assigned to it, compared or summed with it.
class MoneyLiterals : public ::testing::Test {
  protected:
    QVariant single(QStringView statement) {
        const QList<QVariantList> rows = database.translateAndRun(statement);
        EXPECT_EQ(rows.size(), 1) << statement.toString().toStdString();
        return rows.value(0).value(0);
    }

    StationDatabase database;
};

TEST_F(MoneyLiterals, InsertedAndAssignedAmountsAreStoredInTenThousandths) {
    // Decimal, negative and quoted amounts are all scaled: 25.5 becomes 255000, '12' becomes
    // 120000 and -12.5 becomes -125000. The 保险额 values 2, 0 and -2 sum to 0.
    database.translateAndRun(
        u"insert into 已售车票 (票号,票价,保险额,数量) "
        u"values('050708003001',25.5,2,1),('050708003002','12',0,1)");
    database.translateAndRun(
        u"insert into 已售车票 (票号,票价,保险额,数量) values('050700003001',-12.5,-2,-1)");
    EXPECT_EQ(single(u"select 票价 from 已售车票 where 票号='050708003001'"), 255000);
    EXPECT_EQ(single(u"select 票价 from 已售车票 where 票号='050708003002'"), 120000);
    EXPECT_EQ(single(u"select 票价 from 已售车票 where 票号='050700003001'"), -125000);
    EXPECT_EQ(single(u"select sum(保险额) from 已售车票"), 0);

    database.translateAndRun(u"insert into 现金管理 (当班人,当班日期,已结) values('0101','2008-05-07',0)");
    // Both assigned amounts are scaled: 180 becomes 1800000 and -3.5 becomes -35000. 废票数+1 is not
    // money, so it only counts up from 0 to 1.
    database.translateAndRun(
        u"update 现金管理 set 转出现金=180, 差额=-3.5, 废票数=废票数+1 where 当班人='0101' and 已结=0");
    const QList<QVariantList> shift = database.translateAndRun(u"select 转出现金,差额,废票数 from 现金管理");
    const QList<QVariantList> expected = {{1800000, -35000, 1}};
    EXPECT_EQ(shift, expected);
}

TEST_F(MoneyLiterals, ComparedAndSummedAmountsAreInYuan) {
    database.translateAndRun(
        u"insert into 已售车票 (票号,票价,数量) values('1',25.5,1),('2',12,1),('3',0,1)");
    // Literals compared with 票价 are taken as yuan. 票价>0 matches 25.5 and 12. between 10 and 20
    // matches only 12.
    EXPECT_EQ(single(u"select count(*) from 已售车票 where 票价>0"), 2);
    EXPECT_EQ(single(u"select 票号 from 已售车票 where 票价=25.5"), u"1"_qs);
    EXPECT_EQ(single(u"select count(*) from 已售车票 where 票价 between 10 and 20"), 1);
    EXPECT_EQ(single(u"select count(*) from 已售车票 where 票价 in (12, 25.5)"), 2);
    // The sum is 375000. The added literal 1 is one yuan, which is 10000.
    EXPECT_EQ(single(u"select sum(票价)+1 from 已售车票"), 375000 + 10000);
    // 数量 is not a money column, so its literal 1 is compared unscaled and matches all three rows.
    EXPECT_EQ(single(u"select count(*) from 已售车票 where 数量=1"), 3);
}

}  // namespace
