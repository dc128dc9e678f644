#include <gtest/gtest.h>

#include <functional>

#include "common/sql.h"
#include "sale/sale_reprints.h"
#include "sale/seat_actions.h"
#include "tests/sale/sale_station.h"
#include "tests/support/qt_print.h"

namespace {

// One ticket row of the day as the seller's figures must come out: its number, 标志, 票价, paper
// serial and reprint count.
struct DayRow {
    QString number;
    QString flag;
    QString fare;
    QString serial;
    QString pid;
};

// A whole day of the seller 1001 at the demo station, worked through the desk's logic against a
// real ticketd. 1001 settles the shift the demo left open, opens a new one with 300 yuan of change
// money on a roll starting at 500001, sells on today's 1101 to 广州 (32 yuan, half 16) and
// tomorrow's 1103 to 花都 (25 yuan, half 12.5), voids a jammed form and reprints its ticket, holds
// two seats and sells one of them, refunds two tickets at 80 % and settles with the finance clerk
// 3001. The clock moves on a minute before every step.
class SellerDayTest : public SaleStation {
  protected:
    void SetUp() override {
        SaleStation::SetUp();
        run(QStringLiteral("update 发车表 set 检票='是' where 车次 in ('1101','1103')"));
    }

    void nextStep() { clock.moment = clock.moment.addSecs(60); }
    QString errors() const { return seller->prompter.errors.join(u'\n'); }
};

TEST_F(SellerDayTest, FromOpeningTheShiftToSettlingItEveryFigureAddsUp) {
    const QDate tomorrow = today().addDays(1);
    const QString todayText = today().toString(Qt::ISODate);
    const QString tomorrowText = tomorrow.toString(Qt::ISODate);
    // Ticket numbers: mm dd of the sale, dd of the travel date, trip, seat. A refund retires the sold
    // number with "99" in place of the travel day and writes its own row with "00" there.
    const QString saleDay = today().toString(QStringLiteral("MMdd"));
    const QString onToday = saleDay + today().toString(QStringLiteral("dd")) + QStringLiteral("1101");
    const QString onTomorrow = saleDay + tomorrow.toString(QStringLiteral("dd")) + QStringLiteral("1103");
    const QString retired = saleDay + QStringLiteral("99");
    const QString refundRow = saleDay + QStringLiteral("00");

    // The demo's shift has nothing in it and settles at once.
    {
        auto demoShift = registration();
        ASSERT_EQ(demoShift->mode(), ShiftRegistration::Mode::Settlement);
        ASSERT_EQ(ShiftSettlement(*demoShift).settle(entryFor(*demoShift)), ShiftSettlement::Outcome::Settled)
            << errors().toStdString();
    }
    nextStep();
    ASSERT_TRUE(registration()->openShift(Money::fromYuan(300), 500001)) << errors().toStdString();
    const QString shift = value(QStringLiteral("select 结算号 from 现金管理 where 当班人='1001' and 已结=0"));
    ASSERT_FALSE(shift.isEmpty());

    auto desk = openDesk();
    ASSERT_EQ(desk->shift().number, shift);
    ASSERT_EQ(desk->shift().nextSerial(), 500001);

    // Today's 1101: seats 01-04 full, 05-06 half, forms 500001-500006.
    nextStep();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    ASSERT_EQ(desk->fares()->full, Money::fromYuan(32));
    ASSERT_EQ(desk->fares()->half, Money::fromYuan(16));
    ASSERT_EQ(desk->sellByCount(byCount(4, 2)).resultLine, u"要求:6张,实售:6张");
    // Tomorrow's 1103: seats 01-03 full, 04 half, forms 500007-500010.
    nextStep();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("花都"), QStringLiteral("1103"), tomorrow).sellable);
    ASSERT_EQ(desk->fares()->full, Money::fromYuan(25));
    ASSERT_EQ(desk->fares()->half, Money::fromUnits(125000));
    ASSERT_EQ(desk->sellByCount(byCount(3, 1)).resultLine, u"要求:4张,实售:4张");

    // Form 500010 jams: one void, and its ticket is reprinted on the next form, 500011. The next
    // sale then takes 500012 (500001 + 10 tickets + 1 void).
    nextStep();
    SaleReprints reprints(seller->server, seller->session, *desk, parameters, clock, seller->prompter);
    ASSERT_TRUE(reprints.addVoidTickets(1));
    EXPECT_EQ(desk->shift().nextSerial(), 500012);
    const std::optional<PendingTicket> jammed = reprints.ticketAt(-1);
    ASSERT_TRUE(jammed.has_value());
    ASSERT_EQ(jammed->serial, 500010);
    ASSERT_TRUE(reprints.mayReprint(*jammed));
    ASSERT_TRUE(reprints.reprint(*jammed, 500011).printJobWritten);

    // Back on 1101: two holds take seats 07 and 08, and 08 is sold in its place on form 500012.
    nextStep();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    SeatActions actions(seller->server, seller->session, *desk, seller->prompter);
    ASSERT_EQ(actions.holdByCount(2, byCount(1, 0)).resultLine, u"要求:2张,实留:2张");
    nextStep();
    ASSERT_EQ(actions.sellHeldSeat(8, byCount(1, 0)).fullWritten, 1) << errors().toStdString();

    // Refunds at 80 %: the half ticket on 1101 seat 05 gives 16 × 0.8 = 12.8, down to the half yuan
    // 12.5; the full ticket on 1103 seat 01 gives 25 × 0.8 = 20.
    nextStep();
    SaleRefund& refund = desk->refund();
    refund.setRate(80);
    const RefundResult half = refund.refund(onToday + QStringLiteral("05"));
    ASSERT_EQ(half.outcome, RefundResult::Outcome::Refunded) << errors().toStdString();
    EXPECT_EQ(half.amount, Money::fromUnits(125000));
    const RefundResult full = refund.refund(onTomorrow + QStringLiteral("01"));
    ASSERT_EQ(full.outcome, RefundResult::Outcome::Refunded) << errors().toStdString();
    EXPECT_EQ(full.amount, Money::fromYuan(20));

    // 1101: 6 sold + 2 held, the hold sold in its own place (-1 + 1), 1 refunded = 7 seats taken.
    // 1103: 4 sold - 1 refunded = 3, on tomorrow's counter; today's departures do not count them.
    EXPECT_EQ(seatCounter(QStringLiteral("1101"), today()), u"7");
    EXPECT_EQ(departuresSold(QStringLiteral("1101")), u"7");
    EXPECT_EQ(seatCounter(QStringLiteral("1103"), tomorrow), u"3");
    EXPECT_EQ(departuresSold(QStringLiteral("1103")), u"0");

    // Every ticket and refund of the day in order of the form it was printed on; a refund row carries
    // the form of the sale it refunds.
    const DayRow day[] = {
        {onToday + QStringLiteral("01"), "全票", "32", "500001", "0"},
        {onToday + QStringLiteral("02"), "全票", "32", "500002", "0"},
        {onToday + QStringLiteral("03"), "全票", "32", "500003", "0"},
        {onToday + QStringLiteral("04"), "全票", "32", "500004", "0"},
        {retired + QStringLiteral("110105"), "退票", "16", "500005", "0"},
        {refundRow + QStringLiteral("110105"), "退票", "-12.5", "500005", "0"},
        {onToday + QStringLiteral("06"), "半票", "16", "500006", "0"},
        {retired + QStringLiteral("110301"), "退票", "25", "500007", "0"},
        {refundRow + QStringLiteral("110301"), "退票", "-20", "500007", "0"},
        {onTomorrow + QStringLiteral("02"), "全票", "25", "500008", "0"},
        {onTomorrow + QStringLiteral("03"), "全票", "25", "500009", "0"},
        {onTomorrow + QStringLiteral("04"), "半票", "12.5", "500011", "1"},
        {onToday + QStringLiteral("08"), "全票", "32", "500012", "0"},
    };
    // The day's rows with the cells a query reads, joined as rows() joins them.
    const auto listed = [&day](const std::function<QStringList(const DayRow&)>& cells) {
        QStringList lines;
        for (const DayRow& row : day)
            lines.append(cells(row).join(u'|'));
        return lines;
    };
    const auto ticketRows = [&](const QString& settled) {
        return listed([&](const DayRow& row) {
            return QStringList{row.number, row.flag, row.fare, row.serial, shift, settled, row.pid};
        });
    };
    const QString soldTickets = QStringLiteral(
        "select 票号,标志,票价,流水号,结算号,已结账,PID from 已售车票 where 标志<>'留位' order by "
        "流水号,数量 "
        "desc");
    const QString heldSeat =
        QStringLiteral("select 票号,标志,票价,流水号,结算号,已结账,PID from 已售车票 where 标志='留位'");
    const QStringList hold{onToday + QStringLiteral("07|留位|0|||0|0")};
    EXPECT_EQ(rows(soldTickets), ticketRows(QStringLiteral("0")));
    EXPECT_EQ(rows(heldSeat), hold);
    EXPECT_EQ(rows(QStringLiteral("select 票号,原票号,数量,售票员,检票员,检票时间,乘车日期 from 已售车票 "
                                  "where 数量=-1 order by 流水号")),
              (QStringList{refundRow + QStringLiteral("110105|") + onToday +
                               QStringLiteral("05|-1|1001|无需检票|无需检票|") + todayText,
                           refundRow + QStringLiteral("110301|") + onTomorrow +
                               QStringLiteral("01|-1|1001|无需检票|无需检票|") + tomorrowText}));
    EXPECT_EQ(
        rows(QStringLiteral("select 重打时间,原流水号,新流水号,票号,车次,乘车日期,座位号,票价,售票员,标志,"
                            "结算号 from 重打车票")),
        QStringList{todayText + QStringLiteral(" 05:04.00|500010|500011|") + onTomorrow +
                    QStringLiteral("04|1103|") + tomorrowText + QStringLiteral("|04|12.5|1001|半票|") +
                    shift});

    // Sold: 4 × 32 + 2 × 16 + 3 × 25 + 12.5 + 32 (the held seat) = 279.5 in 11 tickets, the two
    // refunded ones among them; refunded: -12.5 - 20 = -32.5 in -2 rows; due: 300 + 279.5 - 32.5 = 547.
    // The roll ends at 500001 + 11 tickets + 1 void = 500013, the first form not used.
    nextStep();
    auto closing = registration();
    EXPECT_EQ(closing->totals().soldCount, 11);
    EXPECT_EQ(closing->totals().salesIncome, Money::fromUnits(2795000));
    EXPECT_EQ(closing->totals().refundCount, -2);
    EXPECT_EQ(closing->totals().refundAmount, -Money::fromUnits(325000));
    EXPECT_EQ(closing->cashDue(), Money::fromYuan(547));
    EXPECT_EQ(closing->reprintCount(), 1);
    EXPECT_EQ(closing->proposedNumbers().firstEnd, 500013);
    EXPECT_EQ(closing->proposedNumbers().voids, 1);
    SettlementEntry entry = entryFor(*closing);
    entry.handedOver = entry.received = Money::fromUnits(5455000);  // 545.5: 1.5 short
    const qsizetype questionsBefore = seller->prompter.questions.size();
    ASSERT_EQ(ShiftSettlement(*closing).settle(entry), ShiftSettlement::Outcome::Settled)
        << errors().toStdString();
    EXPECT_EQ(seller->prompter.questions.size(),
              questionsBefore);  // the forms torn match the computer's count

    EXPECT_EQ(
        rows(QStringLiteral("select 售票数量,售票收入,退票数量,退票金额,当班收入,废票数,起始票号1,终止票号1,"
                            "转入现金,转出现金,差额,已结,类型,接班人 from 现金管理 where 结算号=") +
             shift),
        QStringList{QStringLiteral("11|279.5|-2|-32.5|247|1|500001|500013|300|545.5|-1.5|1|财务结算|3001")});
    EXPECT_EQ(rows(QStringLiteral(
                  "select 起始票号1,终止票号1,已结 from 现金管理 where 当班人='1001' order by 结算号")),
              (QStringList{"100001|100001|1", "500001|500013|1"}));
    EXPECT_EQ(settings.readSetting(u"ZZPH"), u"500013");
    // Every ticket and refund is settled and copied to the history; the hold stays as it was.
    EXPECT_EQ(rows(soldTickets), ticketRows(QStringLiteral("1")));
    EXPECT_EQ(rows(heldSeat), hold);
    EXPECT_EQ(rows(QStringLiteral(
                  "select 票号,标志,票价,重打,结算号,流水号 from 已售车票_往日 order by 流水号,数量 "
                  "desc")),
              listed([&](const DayRow& row) {
                  return QStringList{row.number, row.flag, row.fare, row.pid, shift, row.serial};
              }));
}

}  // namespace
