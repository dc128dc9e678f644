/*
 * Tests the settlement sheet: the per-stop rows built from boarded passengers, the prices derived
 * for a fare kind nobody paid, totals and deductions, and what confirming stores, numbers and
 * departs. Each test first arranges a trip on a bus through the GateStation fixture, sells and
 * gate-checks tickets, then builds a SettlementSheet on a desk and calls load or reopen before any
 * other call. It then confirms and inspects the database tables with SQL. The concurrent tests run
 * two gates on their own threads and hold both at a latch after loading, so that their
 * confirmations overlap.
 */
#include "gate/settlement_sheet.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "common/format_stamp.h"
#include "common/sql.h"
#include "gate/sheet_prices.h"
#include "inspection/bus_inspection_status.h"
#include "tests/gate/gate_station.h"
#include "tests/support/qt_print.h"

namespace {

// Parses a yuan amount for expected values; the text must parse, because value() is taken without
// a check.
Money yuan(const char* text) {
    return Money::parse(QString::fromUtf8(text)).value();
}

// A row as "stop|km|sold|amount|boarded|full|full price|half|half price|amount|qpj|bpj".
QString rowText(const SheetRow& row) {
    return QStringList{row.stop,
                       QString::number(row.distance),
                       QString::number(row.soldCount),
                       SheetMoneyText(row.soldAmount),
                       QString::number(row.boarded),
                       QString::number(row.fullCount),
                       SheetMoneyText(row.fullPrice),
                       QString::number(row.halfCount),
                       SheetMoneyText(row.halfPrice),
                       SheetMoneyText(row.amount),
                       SheetMoneyText(row.fullBase),
                       SheetMoneyText(row.halfBase)}
        .join(u'|');
}

// Renders every row of the sheet in the sheet's order, so a whole sheet can be compared as one
// list.
QStringList rowTexts(const SettlementSheet& sheet) {
    QStringList texts;
    for (const SheetRow& row : sheet.rows())
        texts.append(rowText(row));
    return texts;
}

}  // namespace

// The derived price is price × percent / 100 rounded half up to the given decimals, and the full
// price is price × 100 / percent rounded the same way. Zero gives zero both ways.
TEST(SheetPrices, DeriveTheMissingPriceByTheHalfFareRateAndRoundHalfUp) {
    struct Case {
        const char* price;
        int percent;
        int decimals;
        const char* half;  // of price taken as the full one
        const char* full;  // of price taken as the half one
    } cases[] = {
        {"25", 50, 1, "12.5", "50"},   {"25", 50, 0, "13", "50"},   {"33", 45, 1, "14.9", "73.3"},
        {"33", 45, 0, "15", "73"},     {"7", 45, 1, "3.2", "15.6"}, {"7", 45, 0, "3", "16"},
        {"38.5", 50, 1, "19.3", "77"}, {"0", 50, 1, "0", "0"},
    };
    // Example: 33 at 45 % to one decimal gives 14.85, which rounds to 14.9, and 33 / 0.45 = 73.33…
    // gives 73.3. With no decimals these become 15 and 73.
    for (const Case& c : cases) {
        EXPECT_EQ(HalfPriceOf(yuan(c.price), c.percent, c.decimals), yuan(c.half))
            << c.price << ' ' << c.percent;
        EXPECT_EQ(FullPriceOf(yuan(c.price), c.percent, c.decimals), yuan(c.full))
            << c.price << ' ' << c.percent;
    }
    // A sheet number is the eight date digits followed by the sequence padded to four digits.
    EXPECT_EQ(SettlementSheet::SheetNumber(QDate(2008, 5, 7), 3), u"200805070003");
    // Money text always has two decimals and no thousands separator.
    EXPECT_EQ(SheetMoneyText(yuan("1234.5")), u"1234.50");
}

// Gives the checking desk every right and a station name; the name appears in the sheet's title.
class SettlementSheetTest : public GateStation {
  protected:
    void SetUp() override {
        GateStation::SetUp();
        checker->session.module.rights = ModuleRights{true, true, true, true, true, true};
        checker->session.stationName = QStringLiteral("青禾汽车站");
    }

    // Builds a sheet on the given desk's server, prompter and session, sharing the fixture's clock
    // and parameters.
    SettlementSheet sheetOn(LoggedInDesk& desk) {
        return SettlementSheet(desk.server, clock, desk.prompter, desk.session, parameters);
    }

    // Sells full and half tickets of the trip to the stop and checks the first `checked` of them.
    QStringList sellAndCheck(const QString& stop, const QString& trip, int full, int half, int checked) {
        // Each call opens its own selling desk; the checks are then made by a gate on the
        // checker's server.
        auto desk = openDesk();
        EXPECT_TRUE(chooseTrip(*desk, stop, trip).sellable);
        const SaleResult sale = desk->sell(byCount(full, half));
        EXPECT_EQ(sale.written(), full + half) << sale.message.toStdString();
        QStringList numbers;
        for (const SoldTicket& ticket : sale.tickets)
            numbers.append(ticket.number);
        BoardingCheck gate = gateOn(checker->server);
        // Only the first `checked` tickets in sale order pass the gate, so with full tickets sold
        // before half ones, the unchecked ones are the last ones.
        for (const QString& number : numbers.mid(0, checked))
            EXPECT_TRUE(gate.check(number).passed()) << number.toStdString();
        return numbers;
    }

    // Today's date digits from the fixture clock, the prefix of every sheet number issued today.
    QString today8() const { return FormatStamp(stamp::DateDigits, clock.now()); }
    // Returns the trip's departure row as pipe-joined fields: check state, bus, seats, owner unit
    // and checked trip.
    QString departureRow(const QString& trip) {
        return rows(QStringLiteral("select 检票,承运客车,座位数,车属单位,检到车次 from 发车表 where 车次=") +
                    sqlText(trip))
            .value(0);
    }
    // Returns each ticket's number and departed flag, ordered by number, so two reads can be
    // compared as a whole.
    QStringList ticketStates(const QString& trip) {
        return rows(QStringLiteral("select 票号,开出 from 已售车票 where 车次=") + sqlText(trip) +
                    QStringLiteral(" order by 票号"));
    }
};

// 1101 carries passengers to four stops: to 连江 only full tickets (one of two boarded), to 源潭 only
// a half ticket, to 花都 one of each, to 广州 three full. The sheet lists the stops by distance with
// the lowest boarded price of each kind and derives the price that no passenger paid.
TEST_F(SettlementSheetTest, ASeatTripIsSettledPerStopOnItsBoardedPassengers) {
    const QString bus = busOf(QStringLiteral("1101"));
    // Puts the trip on the bus with 45 seats and into checking, so that load finds it.
    arrange(QStringLiteral("1101"), bus, 45);
    sellAndCheck(QStringLiteral("广州"), QStringLiteral("1101"), 3, 0, 3);
    sellAndCheck(QStringLiteral("花都"), QStringLiteral("1101"), 1, 1, 2);
    sellAndCheck(QStringLiteral("连江"), QStringLiteral("1101"), 2, 0, 1);
    sellAndCheck(QStringLiteral("源潭"), QStringLiteral("1101"), 0, 1, 1);

    // Example row 连江: two sold for 24.00, one boarded at 12.00 full. No half ticket boarded, so
    // the half price 6.00 is derived at 50 %. The row's amount is 1 × 12.00. 源潭 derives the full
    // price 18.00 from the boarded half at 9.00.
    SettlementSheet sheet = sheetOn(*checker);
    ASSERT_EQ(sheet.load(QStringLiteral("1101")), SettlementSheet::Loaded::Sheet);
    EXPECT_EQ(rowTexts(sheet), (QStringList{
                                   u"连江|45|2|24.00|1|1|12.00|0|6.00|12.00|12.00|6.00"_qs,
                                   u"源潭|70|1|9.00|1|0|18.00|1|9.00|9.00|18.00|9.00"_qs,
                                   u"花都|95|2|37.50|2|1|25.00|1|12.50|37.50|25.00|12.50"_qs,
                                   u"广州|120|3|96.00|3|3|32.00|0|16.00|96.00|32.00|16.00"_qs,
                               }));
    const SheetTotals& totals = sheet.totals();
    // Sold counts every ticket sold and soldAmount sums the sold amounts (24 + 9 + 37.5 + 96 =
    // 166.5). Only the passengers to 广州, the last stop, are counted as terminal.
    EXPECT_EQ(totals.sold, 8);
    EXPECT_EQ(totals.soldAmount, yuan("166.5"));
    EXPECT_EQ(totals.terminalPassengers, 3);
    // Boarded 1 + 1 + 2 + 3 = 7. Person-km is 45 + 70 + 2 × 95 + 3 × 120 = 665. Settled is 12 + 9
    // + 37.5 + 96 = 154.50 with no deduction.
    EXPECT_EQ(sheet.statusLine(), u"合计:7人  人公里:665  扣款:0.00元  应结金额:154.50元  打单:张伟");
    EXPECT_EQ(sheet.title(), u"青禾汽车站车次日结单");
    // The bus owner unit is empty because arrange leaves it so; the trip line still carries the
    // label.
    EXPECT_EQ(sheet.tripLine(), u"车次:1101 广州班 普通车45座 车号:粤R"_qs + bus + u"  车属单位: "_qs);
    EXPECT_EQ(sheet.departureLine(), u"发车时间:"_qs + FormatStamp(stamp::Date, clock.now()) + u" 06:30 "_qs);
    // Before confirming, the sheet can be confirmed and changed but not printed.
    EXPECT_TRUE(sheet.actions().confirm);
    EXPECT_TRUE(sheet.actions().change);
    EXPECT_FALSE(sheet.actions().print);

    // Two yuan off every ticket's price; then 10 % of the total instead; a percentage stops at 100.
    sheet.setDeduction(yuan("2"), false);
    // A per-ticket deduction lowers both prices of a row, 25 → 23 and 12.50 → 10.50, so the amount
    // is 23 + 10.50 = 33.50. The base prices stay as loaded.
    EXPECT_EQ(rowText(sheet.rows().at(2)), u"花都|95|2|37.50|2|1|23.00|1|10.50|33.50|25.00|12.50");
    // Seven boarded passengers × 2.00 = 14.00 off, giving 154.50 − 14.00 = 140.50.
    EXPECT_EQ(sheet.statusLine(), u"合计:7人  人公里:665  扣款:14.00元  应结金额:140.50元  打单:张伟");
    // Switching to a percentage restores the row prices and takes 10 % of the total instead:
    // 154.50 × 0.10 = 15.45, leaving 139.05.
    sheet.setDeduction(yuan("10"), true);
    EXPECT_EQ(rowText(sheet.rows().at(2)), u"花都|95|2|37.50|2|1|25.00|1|12.50|37.50|25.00|12.50");
    EXPECT_EQ(sheet.statusLine(), u"合计:7人  人公里:665  扣款:15.45元  应结金额:139.05元  打单:张伟");
    // A percentage above 100 is stored as 100, which leaves nothing to settle.
    sheet.setDeduction(yuan("150"), true);
    EXPECT_EQ(sheet.deductionValue(), yuan("100"));
    EXPECT_EQ(sheet.totals().settled, Money());
    // None of the deduction changes may raise an error prompt.
    EXPECT_TRUE(checker->prompter.errors.isEmpty()) << checker->prompter.errors.join(u'\n').toStdString();
}

TEST_F(SettlementSheetTest, OnlyATripBeingCheckedLoadsAndAnEmptyBusGivesOneRow) {
    arrange(QStringLiteral("1102"), busOf(QStringLiteral("1102")), 45);
    SettlementSheet sheet = sheetOn(*checker);
    // A trip that is not being checked gives NotChecking, one information prompt and no rows.
    EXPECT_EQ(sheet.load(QStringLiteral("1103")), SettlementSheet::Loaded::NotChecking);
    EXPECT_EQ(checker->prompter.informations, QStringList{u"1103次，该车次不在检票队列中！"_qs});
    EXPECT_TRUE(sheet.rows().isEmpty());

    // A bus with no boarded passengers still loads, as a single 空车 row of zeros that can be
    // confirmed.
    ASSERT_EQ(sheet.load(QStringLiteral("1102")), SettlementSheet::Loaded::EmptyBus);
    EXPECT_EQ(rowTexts(sheet), QStringList{u"空车|0|0|0.00|0|0|0.00|0|0.00|0.00|0.00|0.00"_qs});
    EXPECT_TRUE(sheet.actions().confirm);
    EXPECT_TRUE(sheet.actions().change);
    // The 空车 row cannot be deleted.
    EXPECT_FALSE(sheet.actions().deleteStop);
    // Confirming the empty bus stores the 空车 line and marks the trip departed (开出), like a sheet
    // with passengers.
    ASSERT_TRUE(sheet.confirm());
    EXPECT_EQ(rows(QStringLiteral("select 到站,上车人数,应结金额 from 车次日结单")),
              QStringList{u"空车|0|0"_qs});
    EXPECT_EQ(departureRow(QStringLiteral("1102")).section(u'|', 0, 0), u"开出");
}

// Confirming stores a line per stop and the sheet's row, departs every ticket of the seat trip
// (the one nobody checked too) and the trip itself; the sheet is then only printable.
TEST_F(SettlementSheetTest, ConfirmingStoresTheSheetAndDepartsTheSeatTrip) {
    const QString bus = busOf(QStringLiteral("1101"));
    arrange(QStringLiteral("1101"), bus, 45);
    sellAndCheck(QStringLiteral("广州"), QStringLiteral("1101"), 2, 0, 2);
    sellAndCheck(QStringLiteral("花都"), QStringLiteral("1101"), 1, 1, 1);
    // The fixture clock starts at 05:00; moving it two hours makes 07:00 the issuing time stored
    // on the sheet.
    clock.moment = clock.moment.addSecs(2 * 3600);  // 07:00
    SettlementSheet sheet = sheetOn(*checker);
    ASSERT_EQ(sheet.load(QStringLiteral("1101")), SettlementSheet::Loaded::Sheet);
    // 1.5 off each ticket: 花都 25 → 23.5 full and 12.5 → 11 half; 广州 32 → 30.5 full and 16 → 14.5
    // half.
    sheet.setDeduction(yuan("1.5"), false);
    ASSERT_TRUE(sheet.confirm());
    // One confirmation question warns of the single unchecked passenger, the half ticket to 花都;
    // the prompter's answer lets confirm go on.
    EXPECT_EQ(
        checker->prompter.questions,
        QStringList{
            u"提示:还有【1】人未检票上车！\n\n你确定要结算本车次吗？\n\n注意:结算确认后本车次就不能检票了(无座票除外)。"_qs});
    EXPECT_EQ(checker->prompter.informations.value(0), u"结算单数据保存成功！");

    // The first sheet of the day takes sequence 0001.
    const QString number = today8() + QStringLiteral("0001");
    EXPECT_EQ(sheet.header().number, number);
    // The issuing time is shown as hours:minutes followed by ".00".
    EXPECT_EQ(sheet.header().issuedAt, u"07:00.00");
    // Stop lines are stored with unpadded money. 花都 settles one boarded full ticket at 23.5, and
    // 广州 settles 2 × 30.5 = 61. The lines hold the settling user's code and the bus.
    EXPECT_EQ(rows(QStringLiteral(
                  "select 日结单号,行车方向,到站,售出票数,金额,上车人数,应结金额,全票,全票价,半票,半票价,"
                  "结算人,客车编号,公里 from 车次日结单 order by 公里")),
              (QStringList{number + u"|广州班|花都|2|37.5|1|23.5|1|23.5|0|11|2001|"_qs + bus + u"|95"_qs,
                           number + u"|广州班|广州|2|64|2|61|2|30.5|0|14.5|2001|"_qs + bus + u"|120"_qs}));
    // The sheet row totals the stops: sold 4 for 101.5, boarded 3, settled 84.5, person-km 95 + 2
    // × 120 = 335 and two terminal passengers. It also stores the deduction of 1.5 per ticket with
    // deduction mode 0 for per-ticket, and the issuing time.
    EXPECT_EQ(rows(QStringLiteral(
                  "select 日结单号,行车方向,发车时间,售出票数,金额,上车人数,应结金额,结算人,结算日期,"
                  "客车编号,序号,座位数,类型,车次,每票扣,人公里,终点站,出单时间,扣款方式 from 车次月结单")),
              QStringList{number + u"|广州班|06:30|4|101.5|3|84.5|2001|末结|"_qs + bus +
                          u"|1|45|普通|1101|1.5|335|2|07:00.00|0"_qs});
    // Every ticket of the seat trip is marked departed, the unchecked one as well.
    for (const QString& state : ticketStates(QStringLiteral("1101")))
        EXPECT_TRUE(state.endsWith(u"|是")) << state.toStdString();
    EXPECT_EQ(departureRow(QStringLiteral("1101")).section(u'|', 0, 0), u"开出");
    EXPECT_EQ(sheet.actions().print, true);
    // After confirming only printing remains; a second load of the trip finds it no longer in
    // checking.
    EXPECT_FALSE(sheet.actions().confirm || sheet.actions().change || sheet.actions().deleteStop);
    // Departed, the trip is no longer being checked.
    EXPECT_EQ(sheet.load(QStringLiteral("1101")), SettlementSheet::Loaded::NotChecking);
}

// The sequence follows the day's largest stored number: the third sheet of a day is 0003, and a
// number that a deleted sheet had is not given again. Other days' sheets do not count.
TEST_F(SettlementSheetTest, SheetsAreNumberedAfterTheDaysLargestNumber) {
    // Sheets of other days are seeded too: yesterday's 0007 must not raise today's sequence.
    const QString yesterday = FormatStamp(stamp::DateDigits, clock.now().addDays(-1));
    // Only the number and the 末结 settlement date are stored, which is enough for the numbering to
    // see these rows.
    for (const QString& number : {yesterday + u"0007"_qs, today8() + u"0001"_qs, today8() + u"0002"_qs})
        run(QStringLiteral("insert into 车次月结单 (日结单号,结算日期) values(") + sqlText(number) +
            QStringLiteral(",'末结')"));
    for (const QString& trip : {u"1101"_qs, u"1102"_qs})
        arrange(trip, busOf(trip), 45);

    SettlementSheet sheet = sheetOn(*checker);
    ASSERT_EQ(sheet.load(QStringLiteral("1101")), SettlementSheet::Loaded::EmptyBus);
    ASSERT_TRUE(sheet.confirm());
    // The largest stored number of today is 0002, so the next is 0003, and the header's sequence
    // is shown without padding.
    EXPECT_EQ(sheet.header().number, today8() + u"0003"_qs);
    EXPECT_EQ(sheet.header().sequence, u"3");

    // After 0002 is deleted, today's largest number is 0003, so the next sheet takes 0004 and the
    // gap left by 0002 is not filled.
    run(QStringLiteral("delete from 车次月结单 where 日结单号=") + sqlText(today8() + u"0002"_qs));
    ASSERT_EQ(sheet.load(QStringLiteral("1102")), SettlementSheet::Loaded::EmptyBus);
    ASSERT_TRUE(sheet.confirm());
    EXPECT_EQ(sheet.header().number, today8() + u"0004"_qs);
}

// A trip sold without seat numbers departs with the passengers checked onto this bus; the one left
// behind waits for the next bus, to which the trip is returned with an empty seat list.
TEST_F(SettlementSheetTest, ConfirmingANoSeatTripDepartsTheCheckedAndFreesTheTrip) {
    // Sets up trip A100 directly in both tables, with no seat arrangement: a no-seat trip at 二类价
    // on bus 12301, already in checking.
    run(QStringLiteral(
        "insert into 站台客车 (车次,行车线路,线路名称,类型,发车时间,进站客车,中途,票价类型,停靠站台,状态,"
        "开停条件,起始座号,默认客车,末班车,加售分钟) values('A100','1001','广州班','普通','09:00','12301',"
        "'可售','二类价','01号卡位','开','A',1,'12301',0,0)"));
    run(QStringLiteral(
        "insert into 发车表 (车次,线路名称,类型,发车时间,检票,承运客车,座位数,车属单位,售出,已检) "
        "values('A100','广州班','普通','09:00','是','12301',45,'青禾汽车运输有限公司',0,0)"));
    // Four full tickets to 花都 are sold and three are checked, so one passenger stays behind.
    const QStringList sold = sellAndCheck(QStringLiteral("花都"), QStringLiteral("A100"), 4, 0, 3);
    // Moves the clock to 05:03, which becomes the sheet's departure time instead of the trip's
    // 09:00.
    clock.moment = clock.moment.addSecs(3 * 60);  // 05:03

    SettlementSheet sheet = sheetOn(*checker);
    ASSERT_EQ(sheet.load(QStringLiteral("A100")), SettlementSheet::Loaded::Sheet);
    // Only the three checked passengers are on the row: three boarded and sold, at 3 × 25 = 75.00.
    EXPECT_EQ(rowTexts(sheet), QStringList{u"花都|95|3|75.00|3|3|25.00|0|12.50|75.00|25.00|12.50"_qs});
    EXPECT_EQ(sheet.header().departure, u"05:03");
    ASSERT_TRUE(sheet.confirm());

    QStringList departed;
    for (const QString& state : ticketStates(QStringLiteral("A100")))
        departed.append(state.section(u'|', 1));
    departed.sort();
    // Exactly one ticket, the unchecked one, stays undeparted.
    EXPECT_EQ(departed, (QStringList{u"否"_qs, u"是"_qs, u"是"_qs, u"是"_qs}));
    // The trip's seat list for today is reset to 60 '0' characters.
    EXPECT_EQ(value(QStringLiteral("select DESK from DeskList where DATE0+CCNO=") +
                    sqlText(FormatStamp(stamp::ShortDate, clock.now()) + QStringLiteral("A100"))),
              QString(60, u'0'));
    // The departure row is reset: not in checking, no bus, zero seats, no owner unit and no
    // checked trip, so the trip can be arranged on the next bus.
    EXPECT_EQ(departureRow(QStringLiteral("A100")), u"否||0||");
    // The stored departure time is the confirming moment, 05:03.
    EXPECT_EQ(value(QStringLiteral("select 发车时间 from 车次月结单")), u"05:03");
}

// A reopened sheet is changed and stored again under its number; the trip and its tickets stay
// as the first confirmation left them.
TEST_F(SettlementSheetTest, AReopenedSheetIsStoredAgainWithoutTouchingTheTrip) {
    arrange(QStringLiteral("1101"), busOf(QStringLiteral("1101")), 45);
    sellAndCheck(QStringLiteral("广州"), QStringLiteral("1101"), 2, 0, 2);
    sellAndCheck(QStringLiteral("连江"), QStringLiteral("1101"), 1, 0, 1);
    SettlementSheet sheet = sheetOn(*checker);
    ASSERT_EQ(sheet.load(QStringLiteral("1101")), SettlementSheet::Loaded::Sheet);
    sheet.setDeduction(yuan("2"), false);
    ASSERT_TRUE(sheet.confirm());
    const QString number = sheet.header().number;
    // Puts the trip back into checking and one ticket back to undeparted, so the test can show
    // that the second confirmation leaves both as they are.
    run(QStringLiteral("update 发车表 set 检票='是' where 车次='1101'"));  // the next bus is being checked
    run(QStringLiteral("update 已售车票 set 开出='否' where 到站='连江'"));
    const QStringList tickets = ticketStates(QStringLiteral("1101"));
    const QString departure = departureRow(QStringLiteral("1101"));

    SettlementSheet again = sheetOn(*checker);
    // Only one sheet row exists before reopening, with three boarded passengers.
    const QStringList stored = rows(QStringLiteral("select 日结单号,上车人数 from 车次月结单"));
    EXPECT_EQ(stored, QStringList{number + u"|3"_qs});
    // Reopening loads the stored sheet by its number, with the deduction of 2 still applied. 连江
    // shows 12 − 2 = 10 full and 6 − 2 = 4 half, and 广州 shows 2 × 30 = 60. The base prices are the
    // undeducted 12/6 and 32/16.
    again.reopen(number);
    EXPECT_TRUE(again.reopened());
    EXPECT_EQ(rowTexts(again), (QStringList{u"连江|45|1|12.00|1|1|10.00|0|4.00|10.00|12.00|6.00"_qs,
                                            u"广州|120|2|64.00|2|2|30.00|0|14.00|60.00|32.00|16.00"_qs}));
    EXPECT_EQ(again.header().number, number);
    EXPECT_TRUE(again.actions().confirm);
    EXPECT_FALSE(again.actions().print);
    // Setting the deduction to zero restores the base prices, so 广州 settles 2 × 32 = 64.
    again.setDeduction(yuan("0"), false);
    // Deleting row 0 removes 连江, the nearest stop.
    ASSERT_TRUE(again.deleteStop(0));
    ASSERT_TRUE(again.confirm());

    // Storing again replaces the earlier stop lines and sheet row under the same number rather
    // than adding new ones.
    EXPECT_EQ(rows(QStringLiteral("select 日结单号,到站,应结金额 from 车次日结单")),
              QStringList{number + u"|广州|64"_qs});
    EXPECT_EQ(rows(QStringLiteral("select 日结单号,上车人数,应结金额,每票扣 from 车次月结单")),
              QStringList{number + u"|2|64|0"_qs});
    // The reopened confirmation leaves tickets and trip exactly as the manual updates left them.
    EXPECT_EQ(ticketStates(QStringLiteral("1101")), tickets);
    EXPECT_EQ(departureRow(QStringLiteral("1101")), departure);
}

// Two gates confirm the sheet of the same trip at the same moment: one sheet is stored, and the
// other gate is told why it got none.
TEST_F(SettlementSheetTest, TwoGatesConfirmingOneTripStoreOneSheet) {
    arrange(QStringLiteral("1101"), busOf(QStringLiteral("1101")), 45);
    sellAndCheck(QStringLiteral("广州"), QStringLiteral("1101"), 2, 0, 2);
    // What each gate saw: whether its confirm stored a sheet, its information prompts, and any
    // exception text.
    struct Outcome {
        bool stored = false;
        QStringList told;
        QString problem;
    };
    Outcome outcomes[2];
    // Both threads wait here after loading, so neither confirms before the other has loaded the
    // same trip.
    std::latch loaded(2);
    // Each gate logs in on its own desk with full rights and builds its own sheet; only the
    // fixture, clock and parameters are shared.
    const auto runGate = [&](Outcome& outcome) {
        bool arrived = false;
        try {
            LoggedInDesk gate(fixture, kChecker, kCheckerPassword);
            gate.session.module.rights = ModuleRights{true, true, true, true, true, true};
            SettlementSheet sheet(gate.server, clock, gate.prompter, gate.session, parameters);
            const bool ready = sheet.load(QStringLiteral("1101")) == SettlementSheet::Loaded::Sheet;
            loaded.arrive_and_wait();
            arrived = true;
            outcome.stored = ready && sheet.confirm();
            outcome.told = gate.prompter.informations;
        } catch (const std::exception& failure) {
            // A gate that throws before reaching the latch still counts down, so the other thread
            // is not left waiting forever.
            if (!arrived)
                loaded.count_down();
            outcome.problem = QString::fromUtf8(failure.what());
        }
    };
    {
        std::thread first(runGate, std::ref(outcomes[0]));
        std::thread second(runGate, std::ref(outcomes[1]));
        first.join();
        second.join();
    }
    for (const Outcome& outcome : outcomes)
        EXPECT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    // Exactly one gate stores a sheet.
    EXPECT_NE(outcomes[0].stored, outcomes[1].stored);
    const Outcome& refused = outcomes[0].stored ? outcomes[1] : outcomes[0];
    const QStringList reasons{u"车次1101已经结算，不能重复出单！"_qs,
                              u"其他工作站正在出结算单，请稍后再试！"_qs,
                              u"本班次正被其他窗口检票，请稍后再试！"_qs};
    // The refused gate gets exactly one information prompt, one of the three reasons a
    // confirmation can be turned away.
    ASSERT_EQ(refused.told.size(), 1) << refused.told.join(u'\n').toStdString();
    EXPECT_TRUE(reasons.contains(refused.told.first())) << refused.told.first().toStdString();
    // Only one sheet row and one stop line exist after both confirmations.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from 车次月结单")), QStringList{u"1"_qs});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from 车次日结单")), QStringList{u"1"_qs});
}

// Gates on two servers of one database (on PostgreSQL; one server elsewhere) confirm two trips at
// once. A gate told that the other is numbering tries again, as the clerk would; the two sheets get
// the day's first two numbers, one each.
TEST_F(SettlementSheetTest, SheetsConfirmedAtOnceOnTwoServersGetDifferentNumbers) {
    // Starts a second server on the same database; the gate with desk index 1 uses it.
    startSecondServer();
    const QString trips[2]{u"1101"_qs, u"1102"_qs};
    for (const QString& trip : trips)
        arrange(trip, busOf(trip), 45);
    QString numbers[2];
    QString problems[2];
    std::latch loaded(2);
    // Desk 0 settles 1101 and desk 1 settles 1102, both empty buses, so only the numbering
    // competes.
    const auto runGate = [&](int desk) {
        bool arrived = false;
        try {
            LoggedInDesk gate(serverOf(desk), kChecker, kCheckerPassword);
            gate.session.module.rights = ModuleRights{true, true, true, true, true, true};
            SettlementSheet sheet(gate.server, clock, gate.prompter, gate.session, parameters);
            const bool ready = sheet.load(trips[desk]) == SettlementSheet::Loaded::EmptyBus;
            loaded.arrive_and_wait();
            arrived = true;
            // The other gate holds the numbering for a moment: confirm again, as the clerk would.
            while (ready && !sheet.confirm()) {
                // The latest information prompt decides: the numbering-busy message means retry,
                // and anything else, including no prompt at all, ends the loop with a problem.
                const QStringList& told = gate.prompter.informations;
                if (told.value(told.size() - 1) != u"其他工作站正在出结算单，请稍后再试！") {
                    problems[desk] = told.join(u'\n') + gate.prompter.errors.join(u'\n');
                    break;
                }
            }
            numbers[desk] = sheet.header().number;
        } catch (const std::exception& failure) {
            // Counts down for a gate that fails before the latch, so its partner does not block.
            if (!arrived)
                loaded.count_down();
            problems[desk] = QString::fromUtf8(failure.what());
        }
    };
    {
        std::thread first(runGate, 0);
        std::thread second(runGate, 1);
        first.join();
        second.join();
    }
    for (const QString& problem : problems)
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    // Sorted, because which gate gets 0001 depends on timing.
    QStringList issued{numbers[0], numbers[1]};
    issued.sort();
    EXPECT_EQ(issued, (QStringList{today8() + u"0001"_qs, today8() + u"0002"_qs}));
}

// With NeedCheck set a bus without a passed open inspection gets no sheet; with one, confirming
// closes every passed open inspection of the bus and leaves a failed one open.
TEST_F(SettlementSheetTest, TheStationCanRequireAPassedInspectionWhichTheSheetCloses) {
    // Turns on the station parameter that requires a passed inspection, and reloads parameters so
    // that the sheet sees it.
    run(QStringLiteral("update 系统参数表 set NeedCheck=1"));
    reloadParameters();
    const QString bus = busOf(QStringLiteral("1101"));
    arrange(QStringLiteral("1101"), bus, 45);
    sellAndCheck(QStringLiteral("广州"), QStringLiteral("1101"), 1, 0, 1);
    SettlementSheet sheet = sheetOn(*checker);
    ASSERT_EQ(sheet.load(QStringLiteral("1101")), SettlementSheet::Loaded::Sheet);
    // The sheet still loads, but one error names the uninspected bus and confirming is disabled.
    EXPECT_EQ(checker->prompter.errors,
              QStringList{u"对不起，车号“"_qs + bus + u"”没有通过安检，不能打印结算单!!"_qs});
    EXPECT_FALSE(sheet.actions().confirm);
    // Confirm refuses, and no sheet row is stored.
    EXPECT_FALSE(sheet.confirm());
    EXPECT_TRUE(rows(QStringLiteral("select 日结单号 from 车次月结单")).isEmpty());

    // Adds an open inspection record for a bus. 88:88 marks a leave time that was not set by the
    // sheet.
    const auto inspect = [&](const QString& inspected, bool passed) {
        run(QStringLiteral("insert into 客车安检 (客车编号,检验结果,离站时间) values(") + sqlText(inspected) +
            u',' + sqlBool(passed) + QStringLiteral(",'88:88')"));
    };
    inspect(bus, true);
    inspect(bus, true);
    inspect(bus, false);
    // A passed inspection of another bus must stay untouched.
    inspect(QStringLiteral("30218"), true);
    EXPECT_TRUE(BusPassedInspection(checker->server, bus));
    // Re-applying the same bus fields makes the sheet check the inspection again; the error count
    // staying at one shows no new error was raised.
    sheet.changeBus(sheet.busFields());
    EXPECT_EQ(checker->prompter.errors.size(), 1);
    ASSERT_TRUE(sheet.confirm());
    // After confirming, the bus has no passed open inspection left.
    EXPECT_FALSE(BusPassedInspection(checker->server, bus));
    // Both passed records of the bus take the departure time 06:30 as their leave time, while the
    // failed one and the other bus keep 88:88.
    EXPECT_EQ(
        rows(QStringLiteral("select 客车编号,检验结果,离站时间 from 客车安检 order by 安检单号")),
        (QStringList{bus + u"|1|06:30"_qs, bus + u"|1|06:30"_qs, bus + u"|0|88:88"_qs, u"30218|1|88:88"_qs}));
}

// A stop added on the sheet is settled at the trip's fare class, or at that class of the day's
// festival fares when the day has them.
TEST_F(SettlementSheetTest, AnAddedStopIsSettledAtTheTripsFareClass) {
    struct Case {
        const char* what;
        QString trip;
        bool festival;
        QString row;
    };
    // Each case expects the base and derived prices of the added stop minus the deduction of 2.
    // 1101 at 二类价 gives 32 and 16, so 30 and 14. 1102 at 一类价 gives 38.50 and 19.30, so 36.50 and
    // 17.30. The festival 二类价 of 40 gives 20, so 38 and 18.
    const Case cases[] = {
        {"an ordinary trip at 二类价", u"1101"_qs, false,
         u"广州|120|1|32.00|1|1|30.00|0|14.00|30.00|32.00|16.00"_qs},
        {"an express trip at 一类价", u"1102"_qs, false,
         u"广州|120|1|38.50|1|1|36.50|0|17.30|36.50|38.50|19.30"_qs},
        {"a festival day", u"1101"_qs, true, u"广州|120|1|40.00|1|1|38.00|0|18.00|38.00|40.00|20.00"_qs},
    };
    for (const Case& c : cases) {
        // Clears festival fares so that only the festival case has any for today.
        run(QStringLiteral("delete from 票价表节日"));
        if (c.festival) {
            run(QStringLiteral("insert into 票价表节日 "
                               "(调价日期,站点编号,站点名称,一类价,二类价,三类价,四类价,五类价,六类价) "
                               "values(") +
                sqlText(today8()) + QStringLiteral(",'20','广州',45,40,30,30,30,50)"));
        }
        arrange(c.trip, busOf(c.trip), 45);
        SettlementSheet sheet = sheetOn(*checker);
        // The deduction is set before load and still applies to the stop added after it.
        sheet.setDeduction(yuan("2"), false);
        ASSERT_EQ(sheet.load(c.trip), SettlementSheet::Loaded::EmptyBus) << c.what;
        // addStop returns the row index of the stop; on an empty-bus sheet the added stop is the
        // only row.
        EXPECT_EQ(sheet.addStop(QStringLiteral("20")), 0) << c.what;
        EXPECT_EQ(rowTexts(sheet), QStringList{c.row}) << c.what;
        EXPECT_TRUE(sheet.actions().deleteStop) << c.what;
        // Adding a stop already on the sheet returns its existing index and adds no row.
        EXPECT_EQ(sheet.addStop(QStringLiteral("20")), 0) << c.what << ": the stop is on the sheet already";
        EXPECT_EQ(sheet.rows().size(), 1) << c.what;
    }
}

TEST_F(SettlementSheetTest, EachActionNeedsItsRight) {
    arrange(QStringLiteral("1101"), busOf(QStringLiteral("1101")), 45);
    // Three of the six rights are withdrawn; the asked actions below each report their own
    // refusal.
    checker->session.module.rights = ModuleRights{true, false, false, true, true, false};
    SettlementSheet sheet = sheetOn(*checker);
    ASSERT_EQ(sheet.load(QStringLiteral("1101")), SettlementSheet::Loaded::EmptyBus);
    EXPECT_FALSE(sheet.mayChangePrices());
    EXPECT_FALSE(sheet.mayChange());
    EXPECT_FALSE(sheet.mayPrint());
    // Confirming without the right is refused before any question is asked or anything is stored.
    EXPECT_FALSE(sheet.confirm());
    // Each denied action adds one information prompt, in call order.
    EXPECT_EQ(checker->prompter.informations,
              (QStringList{u"很抱歉，您无更改票价权限！"_qs, u"很抱歉，您无更改权限！"_qs,
                           u"对不起，您无“打印”操作权限!!"_qs, u"很抱歉，您无权限确认结算单！"_qs}));
    EXPECT_TRUE(checker->prompter.questions.isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select 日结单号 from 车次月结单")).isEmpty());
}
