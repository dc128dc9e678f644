/*
 * Tests the gate's boarding check against the demo station from GateStation. Tickets are sold at a
 * desk, then scanned or typed at a gate. Each entry's outcome, result line and message is
 * compared, along with what the check writes to the sold-ticket and departure tables. Other tests
 * cover no-seat trips taking bus seats in the order of checking, two gates racing on their own
 * connections, and a special check that moves a ticket to a target trip with a new number. Each
 * test arranges trips for checking first, then sells, and only then opens a gate.
 */
#include "gate/boarding_check.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "common/format_stamp.h"
#include "common/sql.h"
#include "sale/sale_refund.h"
#include "tests/gate/gate_station.h"
#include "tests/support/qt_print.h"

namespace {

using Outcome = CheckResult::Outcome;

// Shown only when a ticket already checked is scanned again.
const QString kReprintWarning = QStringLiteral("如有2张票，请检查其中一张是否为“重打票”(有则为恶意重打)！");

}  // namespace

class BoardingCheckTest : public GateStation {};

TEST_F(BoardingCheckTest, EachEntryGetsItsOutcomeAndOnlyACheckWritesTheTicketAndTheCount) {
    const QString bus = busOf(QStringLiteral("1101"));
    // Trip 1101 is checked here on its own bus with 45 seats. Trip 1103 is marked for checking but
    // has a blank bus, which the no-bus case below relies on.
    arrange(QStringLiteral("1101"), bus, 45);
    run(QStringLiteral("update 发车表 set 检票='是', 承运客车='' where 车次='1103'"));
    auto desk = openDesk();
    const QStringList sold = sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 5, today());
    ASSERT_EQ(sold.size(), 5);
    // The trailing true sells a hold. The tickets on 1102 and for tomorrow give the not-arranged
    // and wrong-date cases.
    const QString held =
        sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 1, today(), true).value(0);
    const QString elsewhere =
        sell(*desk, QStringLiteral("广州"), QStringLiteral("1102"), 1, today()).value(0);
    const QString tomorrow =
        sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 1, today().addDays(1)).value(0);
    SaleRefund refund(seller->server, seller->session, parameters, clock, seller->prompter,
                      desk->shift().number, desk->pendingTickets());
    // One ticket is refunded and one is marked departed, so the scans below meet a refunded and a
    // departed ticket.
    ASSERT_EQ(refund.refund(sold.at(1)).outcome, RefundResult::Outcome::Refunded);
    run(QStringLiteral("update 已售车票 set 开出='是' where 票号=") + sqlText(sold.at(2)));
    // Same dates and trip as sold.at(0) but seat 30, which was never sold.
    const QString unsold = sold.at(0).left(10) + QStringLiteral("30");
    // Keeps the six date characters and appends trip 1103, seat 01, a trip that is marked for
    // checking but has no bus.
    const QString noBus = sold.at(0).left(6) + QStringLiteral("110301");

    // The clock moves on an hour before any check, and the check time asserted after the loop is
    // formatted from this later moment.
    clock.moment = clock.moment.addSecs(3600);
    BoardingCheck gate = gateOn(checker->server);
    struct Case {
        const char* what;
        QString entry;
        bool typed;
        bool permission;
        Outcome outcome;
        QString resultLine;
        QString message;
    };
    const QString error = QStringLiteral(" 错 误!");
    // The order matters: the second case rescans the ticket the first one checked. The last three
    // cases must each check a ticket that is still unchecked, because the counts asserted after
    // the loop depend on it.
    const Case cases[] = {
        {"a scanned ticket", barcodeOf(sold.at(0)), false, false, Outcome::Checked,
         QStringLiteral("[全票] 通过!"), QString()},
        {"the same again", barcodeOf(sold.at(0)), false, false, Outcome::AlreadyChecked,
         QStringLiteral("此票已检!"), kReprintWarning},
        {"a refunded ticket", barcodeOf(sold.at(1)), false, false, Outcome::Refunded, error,
         QStringLiteral("此票已退票，不能检票！")},
        {"a departed ticket", barcodeOf(sold.at(2)), false, false, Outcome::Departed,
         QStringLiteral("车已结算开出!"), QStringLiteral("车已结算开出!")},
        {"a hold", barcodeOf(held), false, false, Outcome::Held, error,
         QStringLiteral("此票为留位，不能检票！")},
        {"a trip not checked here", barcodeOf(elsewhere), false, false, Outcome::NotArranged, error,
         QStringLiteral("您没有安排本车次检票!!!")},
        {"a trip checked without a bus", barcodeOf(noBus), false, false, Outcome::NoBus, error,
         QStringLiteral("没有指定检票班车的车号!")},
        {"tomorrow's ticket", barcodeOf(tomorrow), false, false, Outcome::WrongDate, error,
         QStringLiteral("此票不是今天的车票！乘车日期:") +
             FormatStamp(stamp::Date, today().addDays(1).startOfDay())},
        {"a seat not sold", barcodeOf(unsold), false, false, Outcome::NotSold, error, QString()},
        {"a bar code too short", barcodeOf(sold.at(3)).left(8), false, false, Outcome::BadEntry, error,
         QStringLiteral("条码不对，请重扫或手工检票！")},
        {"a bar code with a wrong character", QStringLiteral("!") + barcodeOf(sold.at(3)).mid(1), false,
         false, Outcome::BadEntry, error, QStringLiteral("条码不对，请重扫或手工检票！")},
        {"trip and seat typed without the permission", sold.at(3).right(6), true, false, Outcome::BadEntry,
         error, QString()},
        {"trip and seat typed with the permission", sold.at(3).right(6), true, true, Outcome::Checked,
         QStringLiteral("[全票] 通过!"), QString()},
        {"a full number typed", sold.at(4), true, false, Outcome::Checked, QStringLiteral("[全票] 通过!"),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Typed entries go through type(), which takes the permission flag, and scanned bar codes
        // go through scan().
        const CheckResult result = c.typed ? gate.type(c.entry, c.permission) : gate.scan(c.entry);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.resultLine, c.resultLine);
        EXPECT_EQ(result.message, c.message);
    }

    // The clock does not move during the loop, so every check in it is stamped with this same
    // time.
    const QString at = FormatStamp(stamp::ClockTime, clock.now());
    // A check sets the state to 已检 and writes the bus, checker 2001, the time and the seat.
    EXPECT_EQ(ticket(QStringLiteral("开出,承运客车,检票员,检票时间,座位号"), sold.at(0)),
              QStringLiteral("已检|") + bus + QStringLiteral("|2001|") + at + QStringLiteral("|01"));
    // Neither the hold nor the departed ticket may get the checker's number.
    for (const QString& untouched : {held, sold.at(2)})
        EXPECT_NE(ticket(QStringLiteral("检票员"), untouched), kChecker);
    EXPECT_EQ(ticket(QStringLiteral("开出"), sold.at(2)), u"是");
    // Only sold.at(0), sold.at(3) and sold.at(4) were checked, so the departure count and the
    // checked ticket rows both read 3.
    EXPECT_EQ(checkedCount(QStringLiteral("1101")), u"3");
    EXPECT_EQ(checkedRows(QStringLiteral("1101")), u"3");
}

TEST_F(BoardingCheckTest, ACheckedTicketShowsWhenAndByWhomAndIsNotCheckedAgain) {
    arrange(QStringLiteral("1101"), busOf(QStringLiteral("1101")), 45);
    auto desk = openDesk();
    const QString number = sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 1, today()).value(0);
    BoardingCheck gate = gateOn(checker->server);
    const CheckResult first = gate.scan(barcodeOf(number));
    ASSERT_EQ(first.outcome, Outcome::Checked);
    EXPECT_EQ(first.route, u"广州班");
    EXPECT_EQ(first.stop, u"广州");
    EXPECT_EQ(first.seat, u"01");
    EXPECT_EQ(first.departure, u"06:30");
    // The serial reported on the first check is reported again on the rescan below.
    EXPECT_EQ(first.serial, u"100001");

    const QString firstTime = FormatStamp(stamp::ClockTime, clock.now());
    // The clock moves 90 seconds, so a rescan that rewrote the check time would fail the
    // comparison with firstTime.
    clock.moment = clock.moment.addSecs(90);
    const CheckResult second = gate.scan(barcodeOf(number));
    EXPECT_EQ(second.outcome, Outcome::AlreadyChecked);
    EXPECT_EQ(second.checkedAt, firstTime);
    EXPECT_EQ(second.checkedBy, kChecker);
    EXPECT_EQ(second.serial, u"100001");
    EXPECT_EQ(ticket(QStringLiteral("检票时间"), number), firstTime);
    // The count stays at 1, so a repeat scan adds nothing.
    EXPECT_EQ(checkedCount(QStringLiteral("1101")), u"1");
}

// A trip sold without seat numbers on a bus of four seats, checked on a bus of three.
TEST_F(BoardingCheckTest, NoSeatTicketsGetTheBusSeatsInCheckingOrderUntilTheBusIsFull) {
    // Bus N4 with four seats is the trip's usual bus. The departure row checks on N3 with three
    // seats, and four tickets are already sold against it.
    run(QStringLiteral(
        "insert into 客车 (客车编号,客车名称,车牌号码,座位数) values('N4','面包车','粤R00004',4)"));
    run(QStringLiteral(
        "insert into 站台客车 (车次,行车线路,线路名称,类型,发车时间,进站客车,中途,票价类型,停靠站台,状态,"
        "开停条件,起始座号,默认客车,末班车,加售分钟) values('A100','1001','广州班','普通','09:00','N4',"
        "'可售','二类价','01号卡位','开','A',1,'N4',0,0)"));
    run(
        QStringLiteral("insert into 发车表 (车次,线路名称,发车时间,检票,承运客车,座位数,售出,已检) "
                       "values('A100','广州班','09:00','是','N3',3,4,0)"));
    auto desk = openDesk();
    const QStringList sold = sell(*desk, QStringLiteral("花都"), QStringLiteral("A100"), 4, today());
    ASSERT_EQ(sold.size(), 4);

    BoardingCheck gate = gateOn(checker->server);
    const QList<std::pair<QString, QString>> checks{
        {sold.at(2), "01"}, {sold.at(0), "02"}, {sold.at(3), "03"}};
    for (const auto& [number, seat] : checks) {
        const CheckResult result = gate.scan(barcodeOf(number));
        EXPECT_EQ(result.outcome, Outcome::Checked) << result.message.toStdString();
        EXPECT_EQ(result.seat, seat);
        EXPECT_EQ(ticket(QStringLiteral("座位号,承运客车"), number), seat + QStringLiteral("|N3"));
    }
    // The fourth ticket finds all three seats of N3 taken. It stays unchecked with seat 00.
    const CheckResult full = gate.scan(barcodeOf(sold.at(1)));
    EXPECT_EQ(full.outcome, Outcome::BusFull);
    EXPECT_EQ(full.message, u"已满座,待出单后,安排下一班!");
    EXPECT_EQ(ticket(QStringLiteral("开出,座位号"), sold.at(1)), u"否|00");
    // The DeskList row is keyed by short date plus trip; its first five places show the three
    // seats given out marked 1 and the rest 0.
    EXPECT_EQ(value(QStringLiteral("select DESK from DeskList where DATE0+CCNO=") +
                    sqlText(FormatStamp(stamp::ShortDate, clock.now()) + QStringLiteral("A100")))
                  .left(5),
              u"11100");
    EXPECT_EQ(checkedCount(QStringLiteral("A100")), u"3");
}

// Two gates scan the same tickets at once, each on its own connection.
TEST_F(BoardingCheckTest, TwoGatesScanningTheSameTicketsCheckEachOnce) {
    // Both gates walk the same twenty tickets in the same order, so they contend on every one.
    constexpr int kTickets = 20;
    arrange(QStringLiteral("1101"), busOf(QStringLiteral("1101")), 45);
    auto desk = openDesk();
    const QStringList sold = sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), kTickets, today());
    ASSERT_EQ(sold.size(), kTickets);

    struct Tally {
        QStringList checked;
        QStringList alreadyChecked;
        QStringList problems;
    };
    Tally tallies[2];
    // The latch makes both gates finish logging in before either scans.
    std::latch loggedIn(2);  // both gates start scanning together
    const auto runGate = [&](Tally& tally) {
        bool arrived = false;
        try {
            LoggedInDesk login(fixture, kChecker, kCheckerPassword);
            BoardingCheck gate = gateOn(login.server);
            loggedIn.arrive_and_wait();
            arrived = true;
            for (const QString& number : sold) {
                CheckResult result;
                do {
                    result = gate.scan(barcodeOf(number));
                } while (result.outcome == Outcome::Busy);  // the other gate held the trip: scan again
                if (result.outcome == Outcome::Checked)
                    tally.checked.append(number);
                else if (result.outcome == Outcome::AlreadyChecked)
                    tally.alreadyChecked.append(number);
                else
                    tally.problems.append(number + u' ' + result.resultLine + u' ' + result.message);
            }
        } catch (const std::exception& failure) {
            // If a gate throws before reaching the latch, counting down keeps the other thread
            // from waiting forever.
            if (!arrived)
                loggedIn.count_down();
            tally.problems.append(QString::fromUtf8(failure.what()));
        }
    };
    {
        // std::ref is needed because std::thread copies its arguments, and each gate must fill its
        // own tally in the array.
        std::thread first(runGate, std::ref(tallies[0]));
        std::thread second(runGate, std::ref(tallies[1]));
        first.join();
        second.join();
    }

    for (const Tally& tally : tallies)
        EXPECT_TRUE(tally.problems.isEmpty()) << tally.problems.join(u'\n').toStdString();
    // Every ticket once checked by one gate, and the other gate told it was checked already.
    QStringList all = sold;
    // The lists are sorted because the split between the two gates depends on thread timing.
    all.sort();
    QStringList checked = tallies[0].checked + tallies[1].checked;
    checked.sort();
    QStringList toldChecked = tallies[0].alreadyChecked + tallies[1].alreadyChecked;
    toldChecked.sort();
    EXPECT_EQ(checked, all);
    EXPECT_EQ(toldChecked, all);
    // The checked rows and the departure count must both be exactly twenty, so no ticket was
    // counted twice.
    EXPECT_EQ(checkedRows(QStringLiteral("1101")), QString::number(kTickets));
    EXPECT_EQ(checkedCount(QStringLiteral("1101")), QString::number(kTickets));
}

// A gate checking 1101 and 1102 boards 1101's passengers onto 1102: the target must be a trip
// checked here; a ticket of 1101 then moves to 1102's first free seat with a new number, and the
// counts follow it.
TEST_F(BoardingCheckTest, ASpecialCheckBoardsTheTicketOnTheTargetTripWithANewNumberAndSeat) {
    arrange(QStringLiteral("1101"), busOf(QStringLiteral("1101")), 45);
    arrange(QStringLiteral("1102"), QStringLiteral("B2"), 45);
    auto desk = openDesk();
    const QString moving = sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 1, today()).value(0);
    ASSERT_EQ(sell(*desk, QStringLiteral("广州"), QStringLiteral("1102"), 2, today()).size(), 2);
    const QString soldBefore =
        rows(QStringLiteral("select 车次,售出 from 发车表 where 车次 in ('1101','1102') order by 车次"))
            .join(u';');

    BoardingCheck gate = gateOn(checker->server);
    // 1103 is not arranged at this gate, so the target is refused and nothing is written to 检到车次.
    EXPECT_EQ(gate.setTarget(QStringLiteral("1101"), QStringLiteral("1103")),
              u"特检安排不正确！无此车次编号或不在检票队列。");
    EXPECT_EQ(value(QStringLiteral("select 检到车次 from 发车表 where 车次='1101'")), QString());
    EXPECT_EQ(gate.setTarget(QStringLiteral("1101"), QStringLiteral("1102")), QString());
    EXPECT_EQ(value(QStringLiteral("select 检到车次 from 发车表 where 车次='1101'")), u"1102");

    // A gate opened after setTarget sees the target, which shows the target lives in 发车表 and not
    // in the first gate object.
    BoardingCheck otherGate = gateOn(checker->server);  // reads the target from the departure table
    const CheckResult moved = otherGate.scan(barcodeOf(moving));
    ASSERT_EQ(moved.outcome, Outcome::Checked) << moved.message.toStdString();
    EXPECT_TRUE(moved.moved);
    EXPECT_EQ(moved.resultLine, u"特检[全票] 通过!");
    EXPECT_EQ(moved.trip, u"1102");
    // 1102 already has two tickets sold, so seat 03 is its first free seat. The new number keeps
    // the six date characters and appends 1102 and 03.
    EXPECT_EQ(moved.seat, u"03");
    EXPECT_EQ(moved.ticketNo, moving.left(6) + QStringLiteral("110203"));
    // The moved row keeps the old number in 原票号, takes 1102's bus B2 and is marked 已检.
    EXPECT_EQ(ticket(QStringLiteral("车次,座位号,原票号,承运客车,开出"), moved.ticketNo),
              QStringLiteral("1102|03|") + moving + QStringLiteral("|B2|已检"));
    EXPECT_EQ(soldBefore, u"1101|1;1102|2");
    // The sale moves with the ticket: 1101 goes from 1 sold to 0, and 1102 from 2 to 3, with one
    // checked.
    EXPECT_EQ(
        rows(QStringLiteral("select 车次,售出,已检 from 发车表 where 车次 in ('1101','1102') order by 车次"))
            .join(u';'),
        u"1101|0|0;1102|3|1");

    // Its old number, scanned again, finds the moved ticket.
    EXPECT_EQ(otherGate.scan(barcodeOf(moving)).outcome, Outcome::AlreadyChecked);

    // An empty target clears 检到车次.
    EXPECT_EQ(gate.setTarget(QStringLiteral("1101"), QString()), QString());
    EXPECT_EQ(value(QStringLiteral("select 检到车次 from 发车表 where 车次='1101'")), QString());
}

TEST_F(BoardingCheckTest, ATargetSoldWithoutSeatNumbersIsRefusedWhenATicketIsChecked) {
    arrange(QStringLiteral("1101"), busOf(QStringLiteral("1101")), 45);
    // A100 is a no-seat trip checked on N3; it is accepted as a target here, and the refusal comes
    // only when a ticket is scanned.
    run(
        QStringLiteral("insert into 发车表 (车次,线路名称,发车时间,检票,承运客车,座位数,售出,已检) "
                       "values('A100','广州班','09:00','是','N3',3,0,0)"));
    auto desk = openDesk();
    const QString number = sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 1, today()).value(0);
    BoardingCheck gate = gateOn(checker->server);
    ASSERT_EQ(gate.setTarget(QStringLiteral("1101"), QStringLiteral("A100")), QString());
    const CheckResult refused = gate.scan(barcodeOf(number));
    EXPECT_EQ(refused.outcome, Outcome::TargetWithoutSeats);
    EXPECT_EQ(refused.message, u"特检票目的班次不能为无座票班次！");
    // The refused ticket stays unchecked on 1101.
    EXPECT_EQ(ticket(QStringLiteral("开出,车次"), number), u"否|1101");
}
