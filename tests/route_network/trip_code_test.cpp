/*
 * Tests the trip-code rules, the departure-time parser, the field checks of a trip record and the
 * saving of trips. Pure functions are checked through case tables. These cover the kind of a
 * four-character code, the message on leaving the code edit, the keys the code edit accepts, the
 * minutes of an hh:mm time, and the first refused field of a record in form order. The TripRows
 * fixture saves records through SaveTrip on an empty station and reads the stored columns back
 * through StoredRows.
 */
#include "route_network/trip_code.h"

#include <gtest/gtest.h>

#include <functional>

#include "route_network/departure_time.h"
#include "route_network/trip_card.h"
#include "route_network/trip_save.h"
#include "server_access/server_error.h"
#include "tests/route_network/stored_rows.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"
#include "tests/support/station_database.h"

namespace {

TEST(ClassifyTripCode, TwoKindsOfFourCharacters) {
    // Four digits sell by seat, 0000 included; a letter, then a letter or digit, then 00 sells
    // without seats. Lower case is invalid here, because upper-casing happens at key entry.
    const std::pair<const char*, TripCodeKind> cases[] = {
        {"1001", TripCodeKind::SoldBySeat},       {"0000", TripCodeKind::SoldBySeat},
        {"A100", TripCodeKind::SoldWithoutSeats}, {"AB00", TripCodeKind::SoldWithoutSeats},
        {"A000", TripCodeKind::SoldWithoutSeats}, {"A1B0", TripCodeKind::Invalid},
        {"1A00", TripCodeKind::Invalid},          {"a100", TripCodeKind::Invalid},
        {"A-00", TripCodeKind::Invalid},          {"100", TripCodeKind::Invalid},
        {"10010", TripCodeKind::Invalid},         {"", TripCodeKind::Invalid},
    };
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(ClassifyTripCode(QString::fromLatin1(code)), kind) << code;
}

const QString kNotDigitsMessage = QStringLiteral(
    "编号不对！\n4位全为数字，表示按座售票。\n若要设无座票班次，必须字母开头，后两位为00, 如：A100，AB00");
const QString kNotDoubleZeroMessage =
    QStringLiteral("后两位必须为00\n设为无座票班次时，必须字母开头，后两位为00  如：A100，AB00");

TEST(TripCodeRefusalOnLeave, MessagesOfTheCodeEdit) {
    // A digit after a leading digit-then-letter gives the digits message. A letter start that does
    // not end in 00 gives the double-zero message, and this holds even for the short A1.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"1001", std::nullopt},
        {"A100", std::nullopt},
        {"AB00", std::nullopt},
        {"12", std::nullopt},  // short codes are refused when saved
        {"", std::nullopt},
        {"1A00", kNotDigitsMessage},
        {"10A0", kNotDigitsMessage},
        {"A1B0", kNotDoubleZeroMessage},
        {"AB01", kNotDoubleZeroMessage},
        {"A1", kNotDoubleZeroMessage},
    };
    for (const auto& [code, message] : cases)
        EXPECT_EQ(TripCodeRefusalOnLeave(QString::fromLatin1(code)), message) << code;
}

TEST(AcceptedTripCodeKey, UpperCasesLettersAndRefusesTheRest) {
    EXPECT_EQ(AcceptedTripCodeKey(u'a'), QChar(u'A'));
    EXPECT_EQ(AcceptedTripCodeKey(u'Z'), QChar(u'Z'));
    EXPECT_EQ(AcceptedTripCodeKey(u'7'), QChar(u'7'));
    // Backspace, tab and return pass through unchanged.
    EXPECT_EQ(AcceptedTripCodeKey(u'\b'), QChar(u'\b'));
    EXPECT_EQ(AcceptedTripCodeKey(u'\t'), QChar(u'\t'));
    EXPECT_EQ(AcceptedTripCodeKey(u'\r'), QChar(u'\r'));
    // Refused here: dash, colon, space, a CJK character and an accented letter.
    for (QChar refused : QStringLiteral("-: 车é"))
        EXPECT_FALSE(AcceptedTripCodeKey(refused).has_value()) << int(refused.unicode());
}

TEST(DepartureMinutes, OnlyHoursAndMinutesOfTheDay) {
    EXPECT_EQ(DepartureMinutes(u"00:00"), 0);
    // 8 × 60 + 5 = 485; the last minute of the day is 23 × 60 + 59 = 1439.
    EXPECT_EQ(DepartureMinutes(u"08:05"), 485);
    EXPECT_EQ(DepartureMinutes(u"23:59"), 1439);
    // Exactly two ASCII digits on each side of a colon, within 00–23 and 00–59; anything else,
    // including blanks, signs and full-width digits, gives no value.
    for (const char16_t* malformed : {u"", u"8:05", u"08:5", u"24:00", u"08:60", u"08.05", u"0805 ", u"ab:cd",
                                      u"08:05 ", u"+8:05", u"０８:０５"}) {
        EXPECT_FALSE(DepartureMinutes(malformed).has_value()) << QString::fromUtf16(malformed).toStdString();
    }
}

// A trip with everything the sale needs: route, fare class, default bus and bay.
TripRecord newTrip(const QString& code, const QString& time) {
    // The other fields keep TripRecord's defaults, which the first case shows are accepted as they
    // are.
    TripRecord trip;
    trip.code = code;
    trip.departureTime = time;
    trip.todayState = QStringLiteral("开");
    trip.routeCode = QStringLiteral("01");
    trip.fareClass = QStringLiteral("一类价");
    trip.defaultBus = QStringLiteral("虚拟");
    trip.bay = QStringLiteral("1号");
    return trip;
}

TEST(TripValuesRefusal, FieldByFieldInTheOrderOfTheForm) {
    // 0000 passes classification but is refused here; the case with 0000 and 8:5 shows that the
    // code is checked before the time.
    const QString refusedCode = QStringLiteral("\"0000\",不能使用该编号，请删除本车次资料！");
    const QString badCode = QStringLiteral("车次编号必须为4位，或全为数字，或字母开头后两位为00！");
    const QString badTime = QStringLiteral("发车时间格式不对，必须为5位，如“13:05”“08:02”！");
    struct Case {
        const char* code;
        const char* time;
        std::function<void(TripRecord&)> change;
        const char16_t* field;  // nullptr: the trip can be saved
        QString message;
    };
    const auto none = [](TripRecord&) {};
    const Case cases[] = {
        {"1001", "08:05", none, nullptr, {}},
        {"A100", "23:59", none, nullptr, {}},
        {" 1001", "08:05", none, nullptr, {}},  // blanks around the code do not count
        {"0000", "08:05", none, u"车次", refusedCode},
        {"0000", "8:5", none, u"车次", refusedCode},
        {"100", "08:05", none, u"车次", badCode},
        {"", "08:05", none, u"车次", badCode},
        {"1A00", "08:05", none, u"车次", badCode},
        {"1001", "8:05", none, u"发车时间", badTime},
        {"1001", "", none, u"发车时间", badTime},
        {"1001", "24:00", none, u"发车时间", badTime},
        {"1001", "08:05", [](TripRecord& t) { t.routeCode.clear(); }, u"行车线路",
         u"请从下拉框选择“行车线路”！"_qs},
        {"1001", "08:05", [](TripRecord& t) { t.fareClass.clear(); }, u"票价类型",
         u"请从下拉框选择“票价类型”！"_qs},
        {"1001", "08:05", [](TripRecord& t) { t.defaultBus = QStringLiteral(" "); }, u"默认客车",
         u"请从下拉框选择“预约客车”！"_qs},
        {"1001", "08:05", [](TripRecord& t) { t.bay.clear(); }, u"停靠站台",
         u"请从下拉框选择“停靠站台”！"_qs},
        // Today's bus is the report for duty, which a trip may not have had yet.
        {"1001", "08:05", [](TripRecord& t) { t.busOfTheDay.clear(); }, nullptr, {}},
        {"1001", "08:05", [](TripRecord& t) { t.firstSeat = 0; }, u"起始座号",
         u"“起始座号”必须是1到9999之间的整数，“0”不对。"_qs},
        {"1001", "08:05", [](TripRecord& t) { t.extraMinutes = 61; }, u"加售分钟",
         u"“今日补票分钟”必须是0到60之间的整数，“61”不对。"_qs},
        {"1001", "08:05", [](TripRecord& t) { t.extraMinutes = 60; }, nullptr, {}},
        {"1001", "08:05", [](TripRecord& t) { t.routeSheetDays = 0; }, u"路单有效期",
         u"“路单有效期”必须是1到999之间的整数，“0”不对。"_qs},
    };
    for (const Case& c : cases) {
        TripRecord trip = newTrip(QString::fromLatin1(c.code), QString::fromLatin1(c.time));
        c.change(trip);
        // A null field means the record is expected to pass.
        const std::optional<TripRefusal> expected =
            c.field ? std::optional(TripRefusal{QString::fromUtf16(c.field), c.message}) : std::nullopt;
        EXPECT_EQ(TripValuesRefusal(trip), expected)
            << c.code << ' ' << c.time << ' ' << c.message.toStdString();
    }
}

// The administrator's desk on a station whose timetable is empty.
class TripRows : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
        desk =
            std::make_unique<LoggedInDesk>(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    }

    // isNew selects inserting a trip rather than updating the existing row with that code.
    TripSaveResult save(const TripRecord& trip, bool isNew) { return SaveTrip(desk->server, trip, isNew); }

    // Ordered by code, so rows compare in a fixed order.
    QStringList stored(const QString& columns) {
        return StoredRows(desk->server, QStringLiteral("select ") + columns +
                                            QStringLiteral(" from 站台客车 order by 车次"));
    }

    // Not a demo station, so the timetable starts empty.
    ServerFixture fixture;
    std::unique_ptr<LoggedInDesk> desk;
};

TEST_F(TripRows, EveryColumnIsStoredAsEditedQuotesIncluded) {
    TripRecord trip = newTrip(QStringLiteral("1001"), QStringLiteral("08:05"));
    trip.gate = QStringLiteral("A");
    trip.routeCode = QStringLiteral("01");
    trip.routeName = QStringLiteral("O'Hare线");
    trip.defaultBus = QStringLiteral("虚拟");
    trip.busOfTheDay = QStringLiteral("粤A1234");
    trip.kind = QStringLiteral("直达");
    trip.lastBus = true;
    trip.fareClass = QStringLiteral("三类价");
    trip.sellsToMidwayStops = QStringLiteral("可售");
    trip.bay = QStringLiteral("3号");
    trip.driver = QStringLiteral("张三");
    trip.attendant = QStringLiteral("O'Neil");
    trip.runPlan = QStringLiteral("单程");
    // The quotes in O'Hare线 and O'Neil must reach the row intact.
    ASSERT_FALSE(save(trip, true).refusal.has_value());
    const QString columns = QStringLiteral(
        "车次,发车时间,检票口,加售分钟,行车线路,线路名称,默认客车,进站客车,IC卡号,类型,末班车,"
        "票价类型,状态,起始座号,中途,停靠站台,司机,跟车员,路单有效期,运行计划,停刷,开停条件");
    // Unset fields are stored as 0 extra minutes, an empty card, state 开, seat 1, sheet days 1, 停刷
    // false and rule E.
    EXPECT_EQ(stored(columns),
              QStringList{u"1001|08:05|A|0|01|O'Hare线|虚拟|粤A1234||直达|true|三类价|开|1|可售|3号|张三|"
                          u"O'Neil|1|单程|false|E"_qs});

    trip.extraMinutes = 15;
    trip.firstSeat = 5;
    trip.routeSheetDays = 3;
    trip.cardPaused = true;
    trip.openStopRule = QStringLiteral("C1,3,5");
    // An update, so it rewrites the one row with code 1001 instead of adding a second row.
    ASSERT_FALSE(save(trip, false).refusal.has_value());
    EXPECT_EQ(stored(QStringLiteral("车次,加售分钟,起始座号,路单有效期,停刷,开停条件,线路名称")),
              QStringList{u"1001|15|5|3|true|C1,3,5|O'Hare线"_qs});
}

TEST_F(TripRows, NewTripIsInsertedAndCompletedInOneGroup) {
    const TripSaveResult saved = save(newTrip(QStringLiteral("A100"), QStringLiteral("07:30")), true);
    EXPECT_FALSE(saved.refusal.has_value());
    EXPECT_EQ(stored(QStringLiteral("车次,发车时间,状态,开停条件,起始座号,加售分钟,路单有效期,末班车,停刷")),
              QStringList{"A100|07:30|开|E|1|0|1|false|false"});

    const TripSaveResult again = save(newTrip(QStringLiteral("A100"), QStringLiteral("09:00")), true);
    // A second insert with a taken code is refused, sets codeTaken and leaves the stored departure
    // time at 07:30.
    EXPECT_EQ(again.refusal, u"[A100]该车次编号已被使用，请改用其它编号！");
    EXPECT_TRUE(again.codeTaken);
    EXPECT_EQ(stored(QStringLiteral("车次,发车时间")), QStringList{"A100|07:30"});

    TripRecord edited = newTrip(QStringLiteral("A100"), QStringLiteral("09:00"));
    edited.openStopRule = QStringLiteral("D06,20");
    EXPECT_FALSE(save(edited, false).refusal.has_value());
    EXPECT_EQ(stored(QStringLiteral("发车时间,开停条件")), QStringList{"09:00|D06,20"});

    // When the server refuses the completing update, the new trip is not left behind with the
    // placeholder values of its insert.
    ASSERT_EQ(StationDatabase::sqliteFile(fixture.databasePath())
                  .run("create trigger refuse_late_trips before update of 发车时间 on 站台客车 "
                       "when new.发车时间 = '23:30' begin select raise(abort, 'too late'); end"),
              "");
    // Only the completing update carries 23:30, so the insert passes and the update aborts, and
    // the whole group is refused.
    EXPECT_THROW(save(newTrip(QStringLiteral("B200"), QStringLiteral("23:30")), true), ServerError);
    EXPECT_EQ(stored(QStringLiteral("车次")), QStringList{"A100"});
}

TEST_F(TripRows, RefusedTripWritesNothing) {
    // One refused code, one invalid code and one malformed time.
    for (const TripRecord& trip : {newTrip(QStringLiteral("0000"), QStringLiteral("08:00")),
                                   newTrip(QStringLiteral("1A00"), QStringLiteral("08:00")),
                                   newTrip(QStringLiteral("1001"), QStringLiteral("8:00"))}) {
        EXPECT_TRUE(save(trip, true).refusal.has_value()) << trip.code.toStdString();
    }
    EXPECT_TRUE(stored(QStringLiteral("车次")).isEmpty());
}

TEST_F(TripRows, CancellingTheCardClearsItAndThePause) {
    desk->server.execute(
        QStringLiteral("insert into 站台客车 (车次,IC卡号,停刷) values('0800','12345',1),('0900','678',1)"));
    // CancelTripCard yields the statement text; 0800 loses its card and its pause, while 0900
    // keeps both.
    desk->server.execute(CancelTripCard(u"0800"));
    EXPECT_EQ(stored(QStringLiteral("车次,IC卡号,停刷")), (QStringList{"0800||false", "0900|678|true"}));
}

}  // namespace
