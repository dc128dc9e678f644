/*
 * Checks the ticket list reports' totals line and the rows they list. TicketListTotalsLine is fed
 * a row count and the sums of 数量, 票价 and 保险额 directly. SoldTicketListsTest sells, refunds, checks
 * and settles tickets through the gate station. It then opens each ReportDefinition in a
 * ReportView over the fixture's one query dataset, picking the day before open. Each list's
 * tickets are compared after sorting, so their shown order is not tested.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "common/format_stamp.h"
#include "common/sql.h"
#include "reports/report_totals.h"
#include "reports/report_view.h"
#include "reports/ticket_list_reports.h"
#include "sale/sale_refund.h"
#include "server_access/client_dataset.h"
#include "shell/station_datasets.h"
#include "tests/gate/gate_station.h"

namespace {

// A refund is a row of its own with 数量 -1, so the rows beyond the sum of 数量 are twice the
// refunds; an odd surplus has its half cut off.
TEST(TicketListTotalsLine, CountsRefundsFromTheRowsBeyondTheSumOfTheCounts) {
    struct Case {
        qint64 rows;
        Money count, fares, insurance;
        QString line;
    };
    // Case one: 10 rows against a 数量 sum of 6 leave 4, so refunds are 2, sold 8 and net 6. Case
    // two: a surplus of 1 halves to 0 refunds, so sold 7. The fare -0.005 is shown as -0.01,
    // rounded away from zero.
    const Case cases[] = {
        {10, Money::fromYuan(6), *Money::parse(u"312.5"), Money::fromYuan(8),
         QStringLiteral("共售出票:8张   退票:2张  实售:6张  票款收入:312.50元  保险费收入:8.00元")},
        {7, Money::fromYuan(6), *Money::parse(u"-0.005"), Money(),
         QStringLiteral("共售出票:7张   退票:0张  实售:7张  票款收入:-0.01元  保险费收入:0.00元")},
        {0, Money(), Money(), Money(),
         QStringLiteral("共售出票:0张   退票:0张  实售:0张  票款收入:0.00元  保险费收入:0.00元")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicketListTotalsLine({c.rows, {c.count, c.fares, c.insurance}}), c.line) << c.rows;
}

class SoldTicketListsTest : public GateStation {
  protected:
    // The ticket numbers of the report's rows for the picked day, in the order shown, and its
    // totals line.
    QStringList read(ReportDefinition definition, QDate day, QString* totals) {
        // Every ReportView here writes into rows_, so rows_ holds the last report opened. The
        // day's year is passed as the year and the month is left empty; pick comes before open so
        // the query uses that day.
        ReportView report(std::move(definition), admin->server, rows_, true, clock);
        report.pick({day, QString::number(day.year()), QString()});
        report.open();
        QStringList numbers;
        for (int row = 0; row < rows_.recordCount(); ++row)
            numbers.append(rows_.rowAt(row).text(QStringLiteral("票号")));
        *totals = report.information();
        return numbers;
    }
    // Reads a ticket's fare from the work table 已售车票 by its number.
    Money fareOf(const QString& number) {
        return *Money::parse(
            value(QStringLiteral("select 票价 from 已售车票 where 票号=") + sqlText(number)));
    }

    StationDatasets datasets_;
    // Bound to datasets_.query, so it is declared after datasets_ to be initialised after it.
    ClientDataSet& rows_ = datasets_.query;
};

// Three tickets for today's 1101, one of them refunded and one checked at the gate, one for
// tomorrow and a seat held; one of today's tickets was settled and moved to the history.
TEST_F(SoldTicketListsTest, EachListShowsItsTicketsAndTotalsFromThem) {
    arrange(QStringLiteral("1101"), busOf(QStringLiteral("1101")), 45);
    auto desk = openDesk();
    const QStringList sold = sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 3, today());
    ASSERT_EQ(sold.size(), 3);
    const QString tomorrow =
        sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 1, today().addDays(1)).value(0);
    // The trailing true makes this sale the held seat. Its number is not kept, and it is in no
    // list's expected tickets.
    sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 1, today(), true);
    const QString seat =
        value(QStringLiteral("select 座位号 from 已售车票 where 票号=") + sqlText(sold.at(1)));
    SaleRefund refund(seller->server, seller->session, parameters, clock, seller->prompter,
                      desk->shift().number, desk->pendingTickets());
    ASSERT_EQ(refund.refund(sold.at(1)).outcome, RefundResult::Outcome::Refunded);
    // The refund renumbers the sold row and writes the refund row beside it.
    const QString seatRows = QStringLiteral("select 票号 from 已售车票 where 车次='1101' and 座位号=") +
                             sqlText(seat) + QStringLiteral(" and 乘车日期=") +
                             sqlText(today().toString(Qt::ISODate)) + QStringLiteral(" and 数量=");
    // The seat's two rows are told apart by 数量: 1 for the renumbered sale and -1 for the refund.
    const QString renumbered = value(seatRows + u'1');
    const QString refunded = value(seatRows + QStringLiteral("-1"));
    ASSERT_FALSE(renumbered.isEmpty() || refunded.isEmpty());
    clock.moment = clock.moment.addSecs(3600);
    BoardingCheck gate = gateOn(checker->server);
    ASSERT_EQ(gate.scan(barcodeOf(sold.at(0))).outcome, CheckResult::Outcome::Checked);
    // The third ticket is copied into the history with 结算号 7 and 重打 taken from PID, then marked
    // 已结账 in the work table. The lists must still show it exactly once, since the sorted
    // comparison would catch a duplicate.
    run(QStringLiteral(
            "insert into 已售车票_往日 (票号,车次,行车方向,到站,类型,乘车日期,乘车时间,座位号,数量,票价,"
            "售票员,标志,检票员,承运客车,售出时间,重打,结算号,流水号,保险额) select 票号,车次,行车方向,"
            "到站,类型,乘车日期,乘车时间,座位号,数量,票价,售票员,标志,检票员,承运客车,售出时间,PID,7,"
            "流水号,保险额 from 已售车票 where 票号=") +
        sqlText(sold.at(2)));
    run(QStringLiteral("update 已售车票 set 已结账=1 where 票号=") + sqlText(sold.at(2)));

    const Money fare = fareOf(sold.at(0));
    const Money refundFare = fareOf(refunded);
    // Net is always sold minus refunds, as in the report's line.
    const auto line = [](int sold, int refunds, Money fares, const QString& insured) {
        return QStringLiteral("共售出票:%1张   退票:%2张  实售:%3张  票款收入:%4元  保险费收入:%5元")
            .arg(sold)
            .arg(refunds)
            .arg(sold - refunds)
            .arg(fares.toCentText(), insured);
    };
    struct Case {
        const char* report;
        ReportDefinition definition;
        QSet<QString> tickets;
        QString totals;
    };
    // The demo sells without insurance.
    const QString none = QStringLiteral("0.00");
    // Lists by sale day include tomorrow's ticket sold today; lists by travel day leave it out.
    // fare * 4 counts sold.at(0), renumbered, sold.at(2) and tomorrow at one fare, while the
    // refund row adds its own 票价.
    const Case cases[] = {
        {"sold today",
         TodaySoldTicketsReport(),
         {sold.at(0), renumbered, sold.at(2), tomorrow, refunded},
         line(4, 1, fare * 4 + refundFare, none)},
        {"travelling today",
         TodayBoardedTicketsReport(),
         {sold.at(0), renumbered, sold.at(2), refunded},
         line(3, 1, fare * 3 + refundFare, none)},
        {"sold on the day",
         DailySoldTicketsReport(),
         {sold.at(0), renumbered, sold.at(2), tomorrow, refunded},
         line(4, 1, fare * 4 + refundFare, none)},
        {"travelling on the day",
         DailyDepartedTicketsReport(),
         {sold.at(0), renumbered, sold.at(2), refunded},
         line(3, 1, fare * 3 + refundFare, none)},
    };
    for (const Case& c : cases) {
        QString totals;
        const QStringList shown = read(c.definition, today(), &totals);
        // QSet order is unspecified, so both sides are sorted before comparing.
        QStringList expected(c.tickets.begin(), c.tickets.end());
        expected.sort();
        QStringList sorted = shown;
        sorted.sort();
        EXPECT_EQ(sorted.join(u' ').toStdString(), expected.join(u' ').toStdString()) << c.report;
        EXPECT_EQ(totals, c.totals) << c.report;
    }
}

TEST_F(SoldTicketListsTest, ADayWithoutTicketsShowsNoRowsAndZeroTotals) {
    auto desk = openDesk();
    sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 2, today());
    for (ReportDefinition (*define)() : {DailySoldTicketsReport, DailyDepartedTicketsReport}) {
        QString totals;
        // Three days back has no sales, so each list is empty and every sum is zero.
        EXPECT_TRUE(read(define(), today().addDays(-3), &totals).isEmpty());
        EXPECT_EQ(totals,
                  QStringLiteral("共售出票:0张   退票:0张  实售:0张  票款收入:0.00元  保险费收入:0.00元"));
    }
}

}  // namespace
