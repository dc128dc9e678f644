/*
 * Tests the fare rules behind the festival window without any window. It covers how RaisedFare
 * rounds, the refusal and question texts of the date and raise buttons, and which fares
 * FaresForTravelDate picks for a stop on a travel date. Only the lookup test needs a server; it
 * starts its own ServerFixture and inserts rows with SQL.
 */
#include "route_network/festival_fares.h"

#include <gtest/gtest.h>

#include "route_network/fare_lookup.h"
#include "route_network/festival_fare_checks.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"

namespace {

Money yuan(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// Price and expected result are kept as text and turned into Money with yuan() when the case runs.
struct RaiseCase {
    const char* price;
    int percent;
    const char* raised;
};

TEST(RaisedFare, RoundsHalfUpToWholeYuanExactly) {
    // Each result is a whole yuan, rounded half up from the exact product shown in the comment.
    // For example, 15 lowered by 50% is 7.5 and becomes 8, and 33.33 raised by 5% is 34.9965 and
    // becomes 35.
    const RaiseCase cases[] = {
        {"12", 10, "13"},                        // 13.2
        {"18", 10, "20"},                        // 19.8
        {"12.5", 10, "14"},                      // 13.75
        {"15", -50, "8"},                        // 7.5 goes up
        {"16", -50, "8"},     {"10", 15, "12"},  // 11.5 exactly: a floating-point factor makes it 11
        {"35", -30, "25"},                       // 24.5 exactly: a floating-point factor makes it 24
        {"12.5", 0, "13"},                       // jiao are rounded away even without a raise
        {"12.4999", 0, "12"}, {"0", 1000, "0"}, {"100", 1000, "1100"}, {"33.33", 5, "35"},  // 34.9965
        {"0.0001", -50, "0"},
    };
    for (const RaiseCase& c : cases) {
        EXPECT_EQ(RaisedFare(yuan(c.price), c.percent), yuan(c.raised))
            << c.price << " by " << c.percent << '%';
    }
}

TEST(FestivalFareChecks, MessagesOfTheDateButtons) {
    // The one existing date makes 20040501 a duplicate for the add and paste checks.
    const QStringList dates = {QStringLiteral("20040501")};
    EXPECT_EQ(NewFestivalDateRefusal(QStringLiteral("20040501"), dates), u"本日期票价数据已存在!");
    // "2004-5-01" has nine characters, so it is refused for its length before any calendar check.
    EXPECT_EQ(NewFestivalDateRefusal(QStringLiteral("2004-5-01"), dates),
              u"此处日期长度必须为8位，如:20040805");
    EXPECT_EQ(NewFestivalDateRefusal(QStringLiteral("2004051"), dates),
              u"此处日期长度必须为8位，如:20040805");
    // Eight characters must also be a day of the calendar.
    for (const char* notADay : {"2004050a", "2004-5-1", "20261345", "20230229"}) {
        // These have eight characters but are no calendar day; 20230229 fails because 2023 is not
        // a leap year, while 20240229 passes.
        EXPECT_EQ(NewFestivalDateRefusal(QString::fromLatin1(notADay), dates),
                  QStringLiteral("“调价日期”必须是有效的日期，如：20040805，“%1”不对。").arg(notADay));
    }
    EXPECT_FALSE(NewFestivalDateRefusal(QStringLiteral("20240229"), dates).has_value());

    // The arguments are the copied date, the typed date and the existing dates; an empty copied
    // date is refused before the typed date is looked at.
    EXPECT_EQ(PasteFestivalDateRefusal(QString(), QStringLiteral("20041001"), dates),
              u"请先复制一个日期数据!");
    EXPECT_EQ(PasteFestivalDateRefusal(QStringLiteral("20040501"), QStringLiteral("20040501"), dates),
              u"本日期票价数据已存在!");
    EXPECT_EQ(PasteFestivalDateRefusal(QStringLiteral("20040501"), QStringLiteral("200410"), dates),
              u"日期长度必须为8位，如:20040805");
    EXPECT_EQ(PasteFestivalDateRefusal(QStringLiteral("20040501"), QStringLiteral("20041301"), dates),
              u"“调价日期”必须是有效的日期，如：20040805，“20041301”不对。");
    EXPECT_FALSE(
        PasteFestivalDateRefusal(QStringLiteral("20040501"), QStringLiteral("20041001"), dates).has_value());

    // The first argument is the number of listed records: zero refuses the copy, and a listed date
    // of the wrong form is refused next.
    EXPECT_EQ(CopyFestivalDateRefusal(0, QStringLiteral("20040501")), u"不能复制空记录!");
    EXPECT_EQ(CopyFestivalDateRefusal(3, QStringLiteral("2004051")), u"日期格式不正确!");
    EXPECT_FALSE(CopyFestivalDateRefusal(3, QStringLiteral("20040501")).has_value());

    // The all-classes choice maps to no single class, while a class name maps to its FareClass.
    EXPECT_EQ(RaisedFareClass(kAllFareClassesChoice), std::nullopt);
    EXPECT_EQ(RaisedFareClass(QStringLiteral("三类价")), FareClass::Third);
    EXPECT_EQ(RaiseQuestion(kAllFareClassesChoice, 10), u"确定“全部票价”上浮：10%吗?");
    EXPECT_EQ(RaiseQuestion(QStringLiteral("三类价"), -5), u"确定“三类价”上浮：-5%吗?");
    EXPECT_EQ(DeleteFestivalDateQuestion(QStringLiteral("20040501")), u"你确实要删除20040501日的票价吗？");
}

// The stop key of a festival row is its date followed by its stop code, so a stop code that holds
// a quote is found as it was stored.
TEST(FareLookup, FestivalRowByItsDateAndStopKey) {
    ServerFixture fixture;
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    LoggedInDesk desk(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    // The doubled quote in the SQL literal stores the stop code 0'1 with a single quote.
    desk.server.execute(QStringLiteral(
        "insert into 票价表 (站点编号,站点名称,一类价,二类价,三类价,四类价,五类价,六类价) values"
        "('0''1','清远',10,10,10,10,10,10),('0101','深圳',30,30,30,30,30,30)"));
    // Only stop 0'1 has a festival row, and only on 20040805, with a sixth-class price of 16.
    desk.server.execute(QStringLiteral(
        "insert into 票价表节日 (调价日期,站点编号,站点名称,一类价,二类价,三类价,四类价,五类价,六类价) values"
        "('20040805','0''1','清远',15,15,15,15,15,16)"));
    struct Case {
        QDate travelDate;
        const char16_t* stopCode;
        const char* sixthClass;  // nullptr: no fares
    };
    // The festival row wins on its own date. Other days, and stops without a festival row, fall
    // back to the fare table, and a stop in neither table gives no fares.
    const Case cases[] = {
        {QDate(2004, 8, 5), u"0'1", "16"},   // the festival row
        {QDate(2004, 8, 6), u"0'1", "10"},   // the fare table on another day
        {QDate(2004, 8, 5), u"0101", "30"},  // a stop without a festival row that day
        {QDate(2004, 8, 5), u"0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.stopCode).toStdString());
        const std::optional<ClassFares> fares = FaresForTravelDate(desk.server, c.travelDate, c.stopCode);
        // Fares are expected exactly when the case names a sixth-class price.
        ASSERT_EQ(fares.has_value(), c.sixthClass != nullptr);
        if (fares) {
            EXPECT_EQ((*fares)[FareClass::Sixth], yuan(c.sixthClass));
        }
    }
}

}  // namespace
