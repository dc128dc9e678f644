/*
 * Exercises FestivalFareTable, the editor of per-date fares in 票价表节日, on a server whose 票价表 holds
 * two stops. The fixture gives the table a listing dataset, which shows one date's rows, and a
 * fare table dataset. The tests add, copy and paste, raise, edit and delete dates. They compare
 * what the server stores, read through FestivalFareRowsOf, with what the listing shows, read
 * through FestivalFareRowOf. FaresForTravelDate is checked as the sale's lookup, which prefers a
 * festival row over the fare table.
 */
#include "route_network/festival_fare_table.h"

#include <gtest/gtest.h>

#include "common/sql.h"
#include "route_network/fare_lookup.h"
#include "route_network/festival_fare_rows.h"
#include "server_access/client_dataset.h"
#include "tests/route_network/stored_rows.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"

namespace {

Money yuan(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// The rows as "date|code|name|一类价|…|六类价", fares in yuan.
QStringList describe(const QList<FestivalFareRow>& rows) {
    QStringList lines;
    for (const FestivalFareRow& row : rows) {
        QString line = row.date + u'|' + row.stopCode + u'|' + row.stopName;
        for (FareClass fareClass : kFareClasses)
            line += u'|' + row.fares[fareClass].toText();
        lines << line;
    }
    return lines;
}

// The administrator's festival fare table on a station whose fare table has two stops, one of
// them with a quote in its name, and no festival dates yet.
class FestivalFareTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
        desk =
            std::make_unique<LoggedInDesk>(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
        // The doubled quote stores a name with a single quote in it. 0101's classes differ from
        // one another, so a raise of one class can be told apart.
        desk->server.execute(QStringLiteral(
            "insert into 票价表 (站点编号,站点名称,路程,一类价,二类价,三类价,四类价,五类价,六类价) values"
            "('0101','深圳',120,12,18,12.5,15,16,20),('0102','O''Hare',60,20,20,20,20,20,20)"));
        table = std::make_unique<FestivalFareTable>(desk->server, desk->prompter, listing, fareTable);
        table->open();
    }

    // What the server holds, ordered by date and stop; with a date, only that date's rows.
    QStringList stored(const QString& date = QString()) {
        // Only a null date means all rows; the date is quoted through sqlText.
        const QString where = date.isNull() ? QString() : QStringLiteral(" where 调价日期=") + sqlText(date);
        return describe(FestivalFareRowsOf(
            desk->server.open(provider::Query, QStringLiteral("select * from 票价表节日") + where +
                                                   QStringLiteral(" order by 调价日期,站点编号"))));
    }

    QStringList listed() {
        QList<FestivalFareRow> rows;
        for (int position = 0; position < listing.recordCount(); ++position)
            rows << FestivalFareRowOf(listing.rowAt(position));
        return describe(rows);
    }

    ServerFixture fixture;
    std::unique_ptr<LoggedInDesk> desk;
    ClientDataSet listing{provider::Query};
    ClientDataSet fareTable{provider::Fares};
    std::unique_ptr<FestivalFareTable> table;
};

TEST_F(FestivalFareTableTest, DateMadeFromTheFareTableThenCopiedRaisedAndLookedUp) {
    EXPECT_TRUE(table->dates().isEmpty());
    EXPECT_EQ(listing.recordCount(), 0);

    // A new date starts as a copy of each stop's fares from 票价表.
    ASSERT_TRUE(table->addDate(QStringLiteral("20040501")));
    const QStringList mayDay = {"20040501|0101|深圳|12|18|12.5|15|16|20",
                                "20040501|0102|O'Hare|20|20|20|20|20|20"};
    EXPECT_EQ(stored(), mayDay);
    EXPECT_EQ(listed(), mayDay);
    EXPECT_EQ(table->listedDate(), u"20040501");

    table->copyListedDate();
    // Pasting writes the copied rows under the new date and lists that date.
    ASSERT_TRUE(table->pasteDate(QStringLiteral("20041001")));
    EXPECT_EQ(table->dates(), (QStringList{"20040501", "20041001"}));
    EXPECT_EQ(table->listedDate(), u"20041001");
    // With half rounding up to whole yuan, 12 gives 13.2, so 13. 12.5 gives 13.75, so 14, and 15
    // gives 16.5, so 17. The sixth class goes 20, then 22, then 5% more is 23.1, so 23.
    table->raise(QStringLiteral("全部票价"), 10);
    table->raise(QStringLiteral("六类价"), 5);

    const QStringList nationalDay = {"20041001|0101|深圳|13|20|14|17|18|23",
                                     "20041001|0102|O'Hare|22|22|22|22|22|23"};
    EXPECT_EQ(stored(), mayDay + nationalDay);
    EXPECT_EQ(listed(), nationalDay);
    EXPECT_FALSE(listing.hasPendingChanges()) << "the listing holds what is stored, nothing to send";

    // The sale asks for a stop's fares on a travel date: the festival row first, else the fare table.
    const ClassFares ordinary = FaresForTravelDate(desk->server, QDate(2004, 10, 2), u"0101").value();
    // October 2 has no festival row, so the ordinary 12.5 comes from 票价表.
    EXPECT_EQ(ordinary[FareClass::Third], yuan("12.5"));
    EXPECT_EQ(FaresForTravelDate(desk->server, QDate(2004, 10, 1), u"0101").value()[FareClass::Third],
              yuan("14"));
    // An unknown stop gives no fares at all.
    EXPECT_FALSE(FaresForTravelDate(desk->server, QDate(2004, 10, 1), u"0999").has_value());

    EXPECT_TRUE(table->deleteDate(QStringLiteral("20041001")));
    // Deleting asks first; the prompter's default answer accepts.
    EXPECT_EQ(desk->prompter.questions.last(), u"你确实要删除20041001日的票价吗？");
    EXPECT_EQ(FaresForTravelDate(desk->server, QDate(2004, 10, 1), u"0101"), ordinary);
    EXPECT_EQ(table->dates(), QStringList{"20040501"});
    EXPECT_EQ(table->listedDate(), u"20040501");
    EXPECT_EQ(listed(), mayDay);
}

TEST_F(FestivalFareTableTest, ARaiseOfOneClassOrAllSixChangesOnlyTheListedDateAndStoresWholeYuan) {
    ASSERT_TRUE(table->addDate(QStringLiteral("20040501")));
    ASSERT_TRUE(table->addDate(QStringLiteral("20041001")));
    const QStringList mayDay = stored().mid(0, 2);

    // Only the third class of the listed date moves: 12.5 becomes 13.75, stored as 14, and 20
    // becomes 22. May Day is untouched.
    table->raise(QStringLiteral("三类价"), 10);
    EXPECT_EQ(desk->prompter.questions.last(), u"确定“三类价”上浮：10%吗?");
    const QStringList third = {"20041001|0101|深圳|12|18|14|15|16|20",
                               "20041001|0102|O'Hare|20|20|22|20|20|20"};
    EXPECT_EQ(stored(), mayDay + third);

    // Halving: 15 becomes 7.5, stored as 8, and 14 becomes 7, while 0102's 22 becomes 11.
    table->raise(QStringLiteral("全部票价"), -50);
    const QStringList halved = {"20041001|0101|深圳|6|9|7|8|8|10", "20041001|0102|O'Hare|10|10|11|10|10|10"};
    EXPECT_EQ(stored(), mayDay + halved);
    EXPECT_EQ(listed(), halved);

    // Nothing is raised without a class, by 0 % or when the person says no.
    desk->prompter.answer = false;
    table->raise(QString(), 10);
    table->raise(QStringLiteral("一类价"), 0);
    table->raise(QStringLiteral("一类价"), 10);
    // Only the missing class raises an information. The last question is the refused 10%, and the
    // stored rows are unchanged.
    EXPECT_EQ(desk->prompter.informations, QStringList{u"请选择一个欲上浮的票价类型"_qs});
    EXPECT_EQ(desk->prompter.questions.last(), u"确定“一类价”上浮：10%吗?");
    EXPECT_EQ(stored(), mayDay + halved);
}

TEST_F(FestivalFareTableTest, QuotesInNamesAreStoredUnchangedByEveryChange) {
    const QString made = QStringLiteral("20041001");
    const QString pasted = QStringLiteral("20041002");
    ASSERT_TRUE(table->addDate(QStringLiteral("20040501")));
    ASSERT_TRUE(table->addDate(made));
    EXPECT_EQ(stored(made), (QStringList{"20041001|0101|深圳|12|18|12.5|15|16|20",
                                         "20041001|0102|O'Hare|20|20|20|20|20|20"}));

    // 18 goes to 27, then doubling gives 24|54|25|30|32|40 for 0101. 0102's doubled fares are then
    // overwritten by the row save.
    table->raise(QStringLiteral("二类价"), 50);
    table->raise(QStringLiteral("全部票价"), 100);
    ASSERT_TRUE(listing.setRecNo(2));
    ClassFares typed;
    for (FareClass fareClass : kFareClasses)
        typed[fareClass] = yuan("7.5");
    // A typed 7.5 is stored as given; the whole-yuan rounding applies only to raises.
    table->saveRow(typed);
    const QStringList changed = {"|0101|深圳|24|54|25|30|32|40", "|0102|O'Hare|7.5|7.5|7.5|7.5|7.5|7.5"};
    EXPECT_EQ(stored(made), (QStringList{made + changed[0], made + changed[1]}));
    EXPECT_EQ(listed(), stored(made));

    table->copyListedDate();
    ASSERT_TRUE(table->pasteDate(pasted));
    EXPECT_EQ(stored(pasted), (QStringList{pasted + changed[0], pasted + changed[1]}));

    ASSERT_TRUE(table->deleteDate(made));
    EXPECT_TRUE(stored(made).isEmpty());
    EXPECT_EQ(stored(pasted).size(), 2);
    EXPECT_EQ(stored().size(), 4);

    // Clearing removes every date, and the listing is left empty.
    ASSERT_TRUE(table->clear());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(table->dates().isEmpty());
    EXPECT_EQ(listing.recordCount(), 0);
}

TEST_F(FestivalFareTableTest, TheRowEditorsSaveStoresTheRowUnderTheCursorOnly) {
    ASSERT_TRUE(table->addDate(QStringLiteral("20040501")));
    ASSERT_TRUE(table->addDate(QStringLiteral("20041001")));
    ASSERT_TRUE(listing.setRecNo(1));
    // Starts from the listed row's own fares, so only the first and sixth classes change.
    ClassFares typed = FestivalFareRowOf(listing.current()).fares;
    typed[FareClass::First] = Money();
    typed[FareClass::Sixth] = yuan("99");
    table->saveRow(typed);
    const QStringList expected = {
        "20040501|0101|深圳|12|18|12.5|15|16|20",
        "20040501|0102|O'Hare|20|20|20|20|20|20",
        "20041001|0101|深圳|0|18|12.5|15|16|99",
        "20041001|0102|O'Hare|20|20|20|20|20|20",
    };
    EXPECT_EQ(stored(), expected);
    // The cursor stays on the saved row, and the listing holds no pending changes afterwards.
    EXPECT_EQ(listing.recNo(), 1);
    EXPECT_EQ(listing.money(QStringLiteral("六类价")), yuan("99"));
    EXPECT_FALSE(listing.hasPendingChanges());
}

}  // namespace
