/*
 * Tests GateAssignment, which lists the day's departures for a gate and switches trips into and
 * out of checking. Switching in writes the bus, its seats and owner, and the sold and checked
 * counts into 发车表. The fixture logs in clerk 2001, opens the bus register and loads the list.
 * Tests change the database directly, reload, and read a trip's row back through checking(). They
 * also cover the gate filter stored in settings, the row the list opens at by clock time,
 * refreshing missing trips, and the card-or-code switch with its notice and voice texts.
 */
#include "gate/gate_assignment.h"

#include <gtest/gtest.h>

#include <QSet>

#include "common/sql.h"
#include "gate/gate_filter.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/notice.h"
#include "tests/sale/sale_station.h"
#include "tests/support/qt_print.h"

namespace {

using Outcome = TripCheckingSwitch::Outcome;

// The demo station's gates; a filter that names no real gate, or a zero gate, lists all four.
const QString kEveryGate[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4")};

}  // namespace

// The demo station with the gate clerk 2001 at a workstation of its own, the bus register open.
class GateAssignmentTest : public SaleStation {
  protected:
    void SetUp() override {
        // The base SetUp runs first, because the fixture, clock and settings used below come from
        // it. The register must be open before BusFromRegister reads it, and load() fills the rows
        // the tests index.
        SaleStation::SetUp();
        checker = std::make_unique<LoggedInDesk>(fixture, QStringLiteral("2001"), QStringLiteral("1234"));
        buses.open(checker->server);
        assignment = std::make_unique<GateAssignment>(checker->server, clock, settings);
        assignment->load();
    }

    // What the departure table holds for the trip's checking.
    QString checking(const QString& trip) {
        // Returns the trip's 检票, 承运客车, 座位数, 车属单位, 售出 and 已检 as the single bar-joined row the tests
        // compare.
        return rows(QStringLiteral("select 检票,承运客车,座位数,车属单位,售出,已检 from 发车表 where 车次=") +
                    sqlText(trip))
            .value(0);
    }
    GateAssignment::Change toggle(const QString& trip, const CheckingBus& answer) {
        // The chooser ignores the bus it is offered and always returns answer.
        return assignment->toggle(assignment->rowOf(trip), [&](const CheckingBus&) { return answer; });
    }
    QStringList sell(const QString& stop, const QString& trip, int count) {
        // Each call opens its own desk and fails the test if the trip cannot be sold or fewer
        // tickets come back.
        auto desk = openDesk();
        EXPECT_TRUE(chooseTrip(*desk, stop, trip).sellable) << trip.toStdString();
        QStringList numbers;
        for (const SoldTicket& ticket : desk->sell(byCount(count, 0)).tickets)
            numbers.append(ticket.number);
        EXPECT_EQ(numbers.size(), count);
        return numbers;
    }
    void markTicket(const QString& number, const QString& state, const QString& checkedAt) {
        // Sets the ticket's state and check time straight in 已售车票, without going through a gate.
        run(QStringLiteral("update 已售车票 set 开出=") + sqlText(state) + QStringLiteral(", 检票时间=") +
            sqlText(checkedAt) + QStringLiteral(" where 票号=") + sqlText(number));
    }

    std::unique_ptr<LoggedInDesk> checker;
    ClientDataSet buses{provider::Buses};
    std::unique_ptr<GateAssignment> assignment;
};

TEST_F(GateAssignmentTest, TheGateFilterListsItsGatesAndZeroOrNoGateListsEvery) {
    // The default filter is 0, meaning every gate. GateCondition quotes each gate, so 1' becomes
    // '1'''.
    EXPECT_EQ(assignment->gateFilter(), u"0");
    EXPECT_EQ(GateCondition(QStringLiteral("1,2")), u" and ((检票口='1') or (检票口='2'))");
    EXPECT_EQ(GateCondition(QStringLiteral("1'")), u" and ((检票口='1'''))");
    struct Case {
        QString filter;
        QSet<QString> gates;
    };
    const QSet<QString> every(std::begin(kEveryGate), std::end(kEveryGate));
    // Blanks and empty pieces are dropped, and an unknown gate lists nothing. Any piece of only
    // zeros, or no gate at all, lists every gate even next to real ones.
    const Case cases[] = {
        {QStringLiteral("1,2"), {QStringLiteral("1"), QStringLiteral("2")}},
        {QStringLiteral(" 3 , 4,"), {QStringLiteral("3"), QStringLiteral("4")}},
        {QStringLiteral("4,,"), {QStringLiteral("4")}},
        {QStringLiteral("9"), {}},
        {QStringLiteral("0"), every},
        {QStringLiteral("000"), every},
        {QStringLiteral("2,0"), every},
        {QStringLiteral("2, 00 ,3"), every},
        {QString(), every},
        {QStringLiteral(" , "), every},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        assignment->setGateFilter(c.filter);
        // The filter is stored exactly as given under LedLX. The list changes only after load()
        // reads the rows again.
        EXPECT_EQ(settings.readSetting(u"LedLX"), c.filter);
        assignment->load();
        QSet<QString> listed;
        for (const DepartureRow& row : assignment->rows())
            listed.insert(row.gate);
        EXPECT_EQ(listed, c.gates);
    }
}

TEST_F(GateAssignmentTest, ATripGoesIntoCheckingWithItsBusAndCountsAndComesOutKeepingTheCounts) {
    const QStringList sold = sell(QStringLiteral("广州"), QStringLiteral("1101"), 4);
    ASSERT_EQ(sold.size(), 4);
    // One ticket is marked checked and one departed, so the expected counts below follow from
    // these two.
    markTicket(sold.at(0), QStringLiteral("已检"), QStringLiteral("06:10:00"));
    markTicket(sold.at(1), QStringLiteral("是"), QStringLiteral("06:11:00"));
    assignment->load();

    QList<CheckingBus> proposals;
    const int row = assignment->rowOf(QStringLiteral("1101"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(assignment->toggle(row,
                                 [&](const CheckingBus& proposed) {
                                     proposals.append(proposed);
                                     // 12301 is offered but 12302 is chosen, and the row takes
                                     // 12302's seats and owner from the register.
                                     return BusFromRegister(buses, QStringLiteral("12302"));
                                 }),
              GateAssignment::Change::Started);
    // The bus that came in for the trip today is offered.
    ASSERT_EQ(proposals.size(), 1);
    // The proposal carries only the bus code: zero seats and no owner.
    EXPECT_EQ(proposals.first(), (CheckingBus{QStringLiteral("12301"), 0, QString()}));
    // Sold leaves out the departed ticket; checked counts every ticket checked.
    EXPECT_EQ(checking(QStringLiteral("1101")), u"是|12302|45|青禾汽车运输有限公司|3|2");
    EXPECT_TRUE(assignment->rows().at(assignment->rowOf(QStringLiteral("1101"))).inChecking());
    EXPECT_EQ(assignment->arrangedTrips(), u"1101");

    EXPECT_EQ(toggle(QStringLiteral("1102"), BusFromRegister(buses, QStringLiteral("30219"))),
              GateAssignment::Change::Started);
    EXPECT_EQ(assignment->arrangedTrips(), u"1101,1102");

    // Out again at once: no bus is asked for.
    EXPECT_EQ(assignment->toggle(assignment->rowOf(QStringLiteral("1101")),
                                 [&](const CheckingBus& proposed) {
                                     proposals.append(proposed);
                                     return proposed;
                                 }),
              GateAssignment::Change::Stopped);
    EXPECT_EQ(proposals.size(), 1);
    // Coming out of checking clears the bus, seats and owner and sets 否, but keeps 售出 3 and 已检 2.
    EXPECT_EQ(checking(QStringLiteral("1101")), u"否||0||3|2");
    EXPECT_EQ(assignment->arrangedTrips(), u"1102");

    // Back in, the row's bus gone: offered the bus of the day again.
    EXPECT_EQ(assignment->proposedBus(assignment->rows().at(assignment->rowOf(QStringLiteral("1101")))),
              (CheckingBus{QStringLiteral("12301"), 0, QString()}));
}

TEST_F(GateAssignmentTest, OnlyABusWithOneToSixtySeatsStartsChecking) {
    // The code is trimmed before lookup. A code the register lacks gets zero seats and the owner
    // 临时加班(外援车).
    EXPECT_EQ(BusFromRegister(buses, QStringLiteral(" 23115 ")),
              (CheckingBus{QStringLiteral("23115"), 35, QStringLiteral("青禾城北客运队")}));
    EXPECT_EQ(BusFromRegister(buses, QStringLiteral("粤X999")),
              (CheckingBus{QStringLiteral("粤X999"), 0, QStringLiteral("临时加班(外援车)")}));
    struct Case {
        const char* what;
        QString trip;
        CheckingBus answer;
        QString checking;
    };
    const QString organisation = QStringLiteral("青禾汽车运输有限公司");
    // Zero seats, 61 seats, no bus and an unknown bus are all refused and leave the row at 否.
    // Sixty seats is accepted, and the padded code is stored trimmed.
    const Case cases[] = {
        {"no seats", QStringLiteral("1102"), {QStringLiteral("12301"), 0, organisation}, "否||0||0|0"},
        {"more than sixty seats",
         QStringLiteral("1103"),
         {QStringLiteral("12301"), 61, organisation},
         "否||0||0|0"},
        {"no bus", QStringLiteral("1104"), {QString(), 45, organisation}, "否||0||0|0"},
        {"a bus the register does not know", QStringLiteral("1105"),
         BusFromRegister(buses, QStringLiteral("粤X999")), "否||0||0|0"},
        {"sixty seats",
         QStringLiteral("1107"),
         {QStringLiteral(" 12301 "), 60, organisation},
         "是|12301|60|青禾汽车运输有限公司|0|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        toggle(c.trip, c.answer);
        EXPECT_EQ(checking(c.trip), c.checking);
    }
    // Only the accepted trip is listed as arranged.
    EXPECT_EQ(assignment->arrangedTrips(), u"1107");
}

TEST_F(GateAssignmentTest, TheListOpensAtTheTripsOfThisTenMinutesElseOfThisHourElseAtTheLast) {
    const struct {
        QTime now;
        QString trip;
    } cases[] = {
        {QTime(7, 12), QStringLiteral("1301")},  // 07:15
        {QTime(7, 5), QStringLiteral("1201")},   // 07:00
        {QTime(7, 48), QStringLiteral("1201")},  // nothing in 07:4x
        {QTime(5, 0), QStringLiteral("1108")},  {QTime(23, 59), QStringLiteral("1108")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        // The clock changes without a reload, so initialRow() works from the current time on each
        // call.
        clock.moment.setTime(c.now);
        EXPECT_EQ(assignment->rows().value(assignment->initialRow()).code, c.trip);
    }
}

TEST_F(GateAssignmentTest, RefreshingBringsBackTheTripsMissingFromTheDepartures) {
    // Removing two trips from 发车表 makes refresh report 2 added. A second refresh finds nothing
    // missing and reports 0.
    run(QStringLiteral("delete from 发车表 where 车次='1107' or 车次='1108'"));
    assignment->load();
    ASSERT_EQ(assignment->rowOf(QStringLiteral("1108")), -1);
    EXPECT_EQ(assignment->refresh(), u"刷新完毕！新增了2个班次。");
    EXPECT_GE(assignment->rowOf(QStringLiteral("1108")), 0);
    EXPECT_EQ(assignment->refresh(), u"刷新完毕！新增了0个班次。");
}

// The gate's switch by a trip card (1102 carries card C0001) or a trip code.
TEST_F(GateAssignmentTest, TheGateSwitchesATripByCardOrCodeAndSaysWhatItDid) {
    // 1102 carries card C0001, 1103 is already departed, and 1104 has no row in 发车表.
    run(QStringLiteral("update 站台客车 set IC卡号='C0001' where 车次='1102'"));
    run(QStringLiteral("update 发车表 set 检票='开出' where 车次='1103'"));
    run(QStringLiteral("delete from 发车表 where 车次='1104'"));
    ASSERT_EQ(sell(QStringLiteral("广州"), QStringLiteral("1102"), 2).size(), 2);

    const QString trip1102 = QStringLiteral("[1102次 07:30 广州班 车号:12302]");
    struct Case {
        const char* what;
        QString key;
        bool byCard;
        Outcome outcome;
        int noticeKind;
        QString notice;
        QString voice;
        QString departures;  // the trip's checking afterwards
    };
    const QString noCard = QStringLiteral("没有该卡对应的班次，或该卡已被撤消！");
    // The order matters: the card and the code 1104 are each switched twice, Started then Stopped.
    // An unknown card and an empty card give the same notice, and a departed trip gives no voice
    // text.
    const Case cases[] = {
        {"an unknown card",
         QStringLiteral("C9999"),
         true,
         Outcome::UnknownTrip,
         kNoticeError,
         noCard,
         QStringLiteral("错误，无该卡班次！"),
         {}},
        {"no card number",
         QString(),
         true,
         Outcome::UnknownTrip,
         kNoticeError,
         noCard,
         QStringLiteral("错误，无该卡班次！"),
         {}},
        {"a trip that does not run today",
         QStringLiteral("1306"),
         false,
         Outcome::NotRunning,
         kNoticeError,
         QStringLiteral("该班次[1306次 19:00 韶关班 车号:41008]今天没有报开！无法安排检票。"),
         QStringLiteral("错误，该班次没报开！"),
         {}},
        {"a departed trip", QStringLiteral("1103"), false, Outcome::Departed, kNoticeError,
         QStringLiteral("该班次[1103次 08:30 广州班 车号:23115]已开出！不可以重复安排检票。"), QString(),
         QStringLiteral("开出||0||0|0")},
        {"the card swiped", QStringLiteral("C0001"), true, Outcome::Started, kNoticeInfo,
         QStringLiteral("班次报检成功！\n班次") + trip1102, QStringLiteral("报检成功！"),
         QStringLiteral("是|12302|45|青禾汽车运输有限公司|2|0")},
        {"the card swiped again", QStringLiteral("C0001"), true, Outcome::Stopped, kNoticeInfo,
         QStringLiteral("检票班次已撤消！\n班次") + trip1102, QStringLiteral("检票已撤消！"),
         QStringLiteral("否||0||2|0")},
        {"a trip missing from the departures", QStringLiteral("1104"), false, Outcome::Started, kNoticeInfo,
         QStringLiteral("班次报检成功！\n班次[1104次 10:00 广州班 车号:12301]"), QStringLiteral("报检成功！"),
         QStringLiteral("是|12301|45|青禾汽车运输有限公司|0|0")},
        {"by its code", QStringLiteral("1104"), false, Outcome::Stopped, kNoticeInfo,
         QStringLiteral("检票班次已撤消！\n班次[1104次 10:00 广州班 车号:12301]"),
         QStringLiteral("检票已撤消！"), QStringLiteral("否||0||0|0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TripCheckingSwitch result = assignment->toggleTripChecking(c.key, c.byCard);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.noticeKind, c.noticeKind);
        EXPECT_EQ(result.notice, c.notice);
        EXPECT_EQ(result.voice, c.voice);
        // The four failure cases before "a departed trip" leave departures empty, so only the
        // later cases check the table. Card cases name trip 1102.
        if (!c.departures.isEmpty()) {
            const QString trip = c.byCard ? QStringLiteral("1102") : c.key;
            EXPECT_EQ(checking(trip), c.departures);
        }
    }
}

// A trip sold without seat numbers counts as checked the tickets marked so, whatever their check time
// says.
TEST_F(GateAssignmentTest, ANoSeatTripCountsTheTicketsMarkedChecked) {
    // A no-seat trip A100 at gate 1 whose usual bus is 23116. Its departure row starts out of
    // checking with no counts.
    run(QStringLiteral(
        "insert into 站台客车 "
        "(车次,行车线路,线路名称,类型,发车时间,进站客车,中途,票价类型,停靠站台,检票口,状态,"
        "开停条件,起始座号,默认客车,末班车,加售分钟) values('A100','1001','广州班','普通','09:00','23116',"
        "'可售','二类价','01号卡位','1','开','A',1,'23116',0,0)"));
    run(QStringLiteral(
        "insert into 发车表 (车次,线路名称,发车时间,检票口,检票) values('A100','广州班','09:00','1','否')"));
    const QStringList sold = sell(QStringLiteral("花都"), QStringLiteral("A100"), 3);
    ASSERT_EQ(sold.size(), 3);
    // Two tickets are marked 已检 with a check time of 未检, and one is marked 否 with a real time.
    markTicket(sold.at(0), QStringLiteral("已检"), QStringLiteral("未检"));
    markTicket(sold.at(1), QStringLiteral("否"), QStringLiteral("08:40:00"));
    markTicket(sold.at(2), QStringLiteral("已检"), QStringLiteral("未检"));

    EXPECT_EQ(assignment->toggleTripChecking(QStringLiteral("A100"), false).outcome, Outcome::Started);
    // Three tickets were sold and two are marked 已检, so 已检 is 2 and the 否 ticket's time is
    // ignored. The seats 35 and the owner come from 23116 in the register.
    EXPECT_EQ(checking(QStringLiteral("A100")), u"是|23116|35|青禾城北客运队|3|2");
}
