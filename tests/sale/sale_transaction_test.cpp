/*
 * Checks the sale itself against a live demo server: counting sales, seat order, seatless trips,
 * holds, insurance, locks, failures inside the group, lost answers, re-entry, money received,
 * single-seat sales and the remote mode. Most tests wrap the seller's connection in an
 * InterferingServer to record orders or to break a chosen call. They then compare the 已售车票 rows,
 * the DeskList day counter, the desk's pending tickets, its print job file and its shift counts.
 * printJob and the fixture helpers read these results back, with queries going through the
 * administrator's connection.
 */
#include "sale/sale_transaction.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "common/format_stamp.h"
#include "common/gbk.h"
#include "common/sql.h"
#include "common/ticket_barcode.h"
#include "protocol/method_names.h"
#include "tests/sale/interfering_server.h"
#include "tests/sale/sale_station.h"
#include "tests/support/qt_print.h"

namespace {

// The print job file as the print kits read it: GBK lines, fields each followed by "|".
QList<QStringList> printJob(const QString& path) {
    QFile file(path);
    // A job file that cannot be opened reads as no lines, which the tests use for a sale that
    // printed nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> lines;
    // Empty pieces are skipped, so a trailing CRLF adds no line.
    for (const QString& line : decodeGbk(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.endsWith(u'|')) << line.toStdString();
        // The final '|' is cut before splitting, so a 26-field line gives 26 items rather than an
        // empty 27th.
        lines.append(line.chopped(1).split(u'|'));
    }
    return lines;
}

class SaleTransactionTest : public SaleStation {
  protected:
    QString date() const { return FormatStamp(stamp::Date, today().startOfDay()); }
    QString shortDate() const { return FormatStamp(stamp::ShortDate, today().startOfDay()); }
    // mm dd of the sale, dd of travel
    QString numberPrefix() const {
        // For trip 1101, seat 3's ticket number is this prefix followed by 110103.
        return ZeroPad(today().month(), 2) + ZeroPad(today().day(), 2) + ZeroPad(today().day(), 2);
    }
    QStringList liveSeats(const QString& trip) {
        // Refunded rows are left out, so holds and sold tickets both count as taken.
        return rows(QStringLiteral("select 座位号 from 已售车票 where 乘车日期+车次=") +
                    sqlText(date() + trip) + QStringLiteral(" and 标志<>'退票' order by 座位号"));
    }
    // Rows of the trip on seats from..to as holds of another seller.
    void holdSeats(const QString& trip, int from, int to) {
        // The rows are inserted with one multi-row statement through the administrator's
        // connection, so neither the desk's seat map nor the DeskList counter hears of them.
        QStringList values;
        for (int seat = from; seat <= to; ++seat) {
            values.append(QStringLiteral("('%1','%2',%3,%4,1,0,'留位','9999',0)")
                              .arg(numberPrefix() + trip + ZeroPad(seat, 2), trip, sqlText(date()),
                                   sqlText(ZeroPad(seat, 2))));
        }
        run(QStringLiteral(
                "insert into 已售车票 (票号,车次,乘车日期,座位号,数量,票价,标志,售票员,已结账) values") +
            values.join(u','));
    }
};

TEST_F(SaleTransactionTest, SellsFullTicketsThenHalfOnesUpwardWithConsecutiveSerials) {
    run(QStringLiteral("update 发车表 set 检票='是' where 车次='1101'"));
    // Records the orders sent without breaking any call.
    InterferingServer recording(seller->server, QString(), QString(), 0);
    auto desk = openDesk(&recording);
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    ASSERT_EQ(desk->fares()->full, Money::fromYuan(32));
    ASSERT_EQ(desk->fares()->half, Money::fromYuan(16));

    SaleRequest request = byCount(2, 1);
    // 2×32 plus 1×16 is 80, so 100 received leaves 20.00 in change.
    request.received = Money::fromYuan(100);
    const SaleResult result = desk->sellByCount(request);
    ASSERT_FALSE(result.failure) << result.failure->message().toStdString();
    // Full tickets are written before half ones and seats fill upward, so the half ticket takes
    // seat 3 with serial 100003.
    EXPECT_EQ(result.resultLine, u"要求:3张,实售:3张");
    EXPECT_EQ(result.amount, Money::fromYuan(80));
    EXPECT_EQ(result.changeDue, u"应找回:20.00元");
    EXPECT_TRUE(result.timeTaken.startsWith(u"用时:") && result.timeTaken.endsWith(u"秒"));
    EXPECT_TRUE(result.notice.isEmpty());
    EXPECT_EQ(desk->runningTotal(), Money::fromYuan(80));
    EXPECT_EQ(recording.orders,
              QStringList{QStringLiteral(
                              "-Unlock-05:00.00 李红 售%1日1101 广州班 06:30 到广州 全2张 价32 半1张 价16元")
                              .arg(date().mid(5))});

    const QString shift = desk->shift().number;
    const QString halfTicket = numberPrefix() + QStringLiteral("110103");
    // The expected half-ticket row has fare 16, is not yet checked and is unsettled. Its own
    // number stands as original number, and it carries this shift's number and the third serial.
    const QStringList halfRow{halfTicket,
                              "1101",
                              "广州班",
                              date(),
                              "06:30",
                              "03",
                              "广州",
                              "1",
                              "16",
                              "1001",
                              date() + QStringLiteral(" 05:00.00"),
                              "未知",
                              "未检",
                              "01号卡位",
                              "专线",
                              "豪华空调大巴",
                              "半票",
                              "0",
                              halfTicket,
                              "0",
                              "否",
                              shift,
                              "100003",
                              "0"};
    EXPECT_EQ(rows(QStringLiteral(
                  "select 票号,车次,行车方向,乘车日期,乘车时间,座位号,到站,数量,票价,售票员,售出时间,"
                  "检票员,检票时间,停靠卡位,类型,车型,标志,已结账,原票号,PID,开出,结算号,流水号,"
                  "保险额 from 已售车票 where 座位号='03'")),
              QStringList{halfRow.join(u'|')});
    EXPECT_EQ(rows(QStringLiteral("select 座位号,标志,流水号 from 已售车票 order by 座位号")),
              (QStringList{"01|全票|100001", "02|全票|100002", "03|半票|100003"}));
    EXPECT_EQ(seatCounter(QStringLiteral("1101"), today()), u"3");
    EXPECT_EQ(value(QStringLiteral("select 售出 from 发车表 where 车次='1101'")), u"3");
    EXPECT_EQ(desk->seatMap().label(3).caption, u"03[广州]");
    EXPECT_EQ(desk->seatMap().state(3), SeatState::Sold);

    const QList<PendingTicket> pending = desk->pendingTickets().tickets();
    ASSERT_EQ(pending.size(), 3);
    // The pending ticket carries what the print kit needs, the bar code text and the bus plate
    // included.
    EXPECT_EQ(pending.at(2),
              (PendingTicket{100003, halfTicket, "1101", "广州班", "豪华空调大巴", "广州", "16", "03", date(),
                             "06:30", "01号卡位", "半票", BarcodeFromTicketNo(halfTicket).text, "1001", 0,
                             "专线", "粤R12301", "48.00"}));
    // There is one 26-field line per ticket, and fields 0–5 and 15–19 of the half ticket's line
    // are checked.
    const QList<QStringList> lines = printJob(desk->printJobPath());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).size(), 26);
    EXPECT_EQ(lines.at(2).mid(0, 6), (QStringList{halfTicket, "广州   半票", "1101 广州班", "03", "16元",
                                                  date() + QStringLiteral(" 06:30")}));
    EXPECT_EQ(lines.at(2).mid(15, 5),
              (QStringList{"16.00", "NO.100003", FormatStamp(stamp::MonthDayTime, clock.moment),
                           FormatStamp(stamp::ChineseDate, today().startOfDay()), "06时30分"}));

    // The next sale goes on where this one stopped, and its print job holds only its own ticket.
    const SaleResult next = desk->sellByCount(byCount(1, 0));
    EXPECT_EQ(next.tickets,
              (QList<SoldTicket>{{TicketKind::Full, 4, numberPrefix() + QStringLiteral("110104"), 100004,
                                  Money::fromYuan(32)}}));
    EXPECT_EQ(desk->shift().unsettledTickets, 4);
    EXPECT_EQ(printJob(desk->printJobPath()).size(), 1);
    EXPECT_EQ(desk->runningTotal(), Money::fromYuan(112));
    desk->clearRunningTotal();
    EXPECT_EQ(desk->runningTotal(), Money());
}

TEST_F(SaleTransactionTest, FromFirstSeatFiveTheBusFillsDownwardAndNeverBelowIt) {
    // With 起始座号 at 5 on a 45-seat bus, counting sales start from seat 45 and go down, and seats 1
    // to 4 are never sold.
    run(QStringLiteral("update 站台客车 set 起始座号=5 where 车次='1101'"));
    auto desk = openDesk();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    EXPECT_EQ(desk->sellByCount(byCount(3, 0)).resultLine, u"要求:3张,实售:3张");
    EXPECT_EQ(liveSeats(QStringLiteral("1101")), (QStringList{"43", "44", "45"}));

    // Taking seats 8–42 leaves only 5, 6 and 7. The three full tickets take them, so the half
    // ticket gets none.
    holdSeats(QStringLiteral("1101"), 8, 42);
    const SaleResult result = desk->sellByCount(byCount(4, 1));
    EXPECT_EQ(result.resultLine, u"要求:5张,实售:3张");
    EXPECT_EQ(result.fullWritten, 3);
    EXPECT_EQ(result.halfWritten, 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票 where 座位号<'05'")), u"0");
    EXPECT_EQ(rows(QStringLiteral("select 座位号,流水号 from 已售车票 where 售票员='1001' order by 流水号")),
              (QStringList{"45|100001", "44|100002", "43|100003", "07|100004", "06|100005", "05|100006"}));
    // 3 plus 3 come from the desk; the 35 holds inserted by SQL do not move the counter.
    EXPECT_EQ(seatCounter(QStringLiteral("1101"), today()), u"6");
}

TEST_F(SaleTransactionTest, ATripWithoutSeatsNumbersItsTicketsCountingRefundsAndStopsAtTheSeatCount) {
    // A 4-seat bus on a new trip A100, with an existing refund row of another seller on seat 00.
    run(QStringLiteral(
        "insert into 客车 (客车编号,客车名称,车牌号码,座位数) values('N4','面包车','粤R00004',4)"));
    run(QStringLiteral(
        "insert into 站台客车 (车次,行车线路,线路名称,类型,发车时间,进站客车,中途,票价类型,停靠站台,状态,"
        "开停条件,起始座号,默认客车,末班车,加售分钟) values('A100','1001','广州班','普通','09:00','N4',"
        "'可售','二类价','01号卡位','开','A',1,'N4',0,0)"));
    run(QStringLiteral("insert into 已售车票 (票号,车次,乘车日期,座位号,数量,票价,标志,售票员) values(") +
        sqlText(numberPrefix() + QStringLiteral("A10001")) + QStringLiteral(",'A100',") + sqlText(date()) +
        QStringLiteral(",'00',-1,-16,'退票','1002')"));
    auto desk = openDesk();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("花都"), QStringLiteral("A100")).sellable);
    EXPECT_EQ(desk->seatMap().tripRowCount(), 1);

    // Every ticket goes to seat 00 and is numbered by a running count that includes the refund
    // row. The refund row took 01, so this sale writes 02 to 04 and stops at the 4-seat limit, 3
    // of 5.
    const SaleResult result = desk->sellByCount(byCount(5, 0));
    EXPECT_EQ(result.resultLine, u"要求:5张,实售:3张");
    EXPECT_EQ(rows(QStringLiteral("select 票号,座位号 from 已售车票 where 标志='全票' order by 票号")),
              (QStringList{numberPrefix() + QStringLiteral("A10002|00"),
                           numberPrefix() + QStringLiteral("A10003|00"),
                           numberPrefix() + QStringLiteral("A10004|00")}));
    const QList<QStringList> lines = printJob(desk->printJobPath());
    ASSERT_EQ(lines.size(), 3);
    // With no seat, the print line gives the departure time with 前 after it.
    EXPECT_EQ(lines.at(0).at(5), date() + QStringLiteral(" 09:00前"));
    EXPECT_EQ(lines.at(0).at(19), u"09时00分前");
    const ConvertedText barcode = BarcodeFromTicketNo(numberPrefix() + QStringLiteral("A10002"));
    ASSERT_TRUE(barcode.ok()) << barcode.error.toStdString();
    EXPECT_EQ(lines.at(0).at(8), barcode.text);
    // With all 4 places counted, a further sale writes nothing and gives a notice.
    EXPECT_EQ(desk->sellByCount(byCount(1, 0)).notice, u"没有售出车票！");
}

TEST_F(SaleTransactionTest, HoldsAreFreeOfChargeAndLeaveNoPendingTicketNorPrintLine) {
    InterferingServer recording(seller->server, QString(), QString(), 0);
    auto desk = openDesk(&recording);
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("深圳"), QStringLiteral("1202")).sellable);
    SaleRequest request = byCount(1, 1);
    request.hold = true;
    // A hold charges nothing, gets no serial or shift number and needs no check-in. It leaves no
    // pending ticket, print line or unsettled count, yet it still raises the day counter to 2.
    const SaleResult result = desk->sell(request);
    EXPECT_EQ(result.resultLine, u"要求:2张,实留:2张");
    EXPECT_EQ(result.amount, Money());
    EXPECT_EQ(
        rows(QStringLiteral("select 座位号,票价,标志,检票员,检票时间,结算号,流水号,保险额 from 已售车票 "
                            "order by 座位号")),
        (QStringList{"01|0|留位|1001|无需检票|||0", "02|0|留位|1001|无需检票|||0"}));
    EXPECT_EQ(desk->seatMap().state(2), SeatState::Held);
    EXPECT_TRUE(desk->pendingTickets().tickets().isEmpty());
    EXPECT_TRUE(printJob(desk->printJobPath()).isEmpty());
    EXPECT_EQ(desk->shift().unsettledTickets, 0);
    EXPECT_EQ(seatCounter(QStringLiteral("1202"), today()), u"2");
    EXPECT_EQ(
        recording.orders,
        QStringList{
            QStringLiteral("-Unlock-05:00.00 李红 留%1日1202 深圳班 09:00 到深圳 2张").arg(date().mid(5))});
}

TEST_F(SaleTransactionTest, WithoutInsuranceTheRowHasNoneWhileThePendingTicketKeepsTheFee) {
    // Parameters are reloaded before the desk opens, since openDesk hands the desk the fixture's
    // parameters as they are at that moment.
    run(QStringLiteral("update 系统参数表 set 加收费用=2"));
    reloadParameters();
    auto desk = openDesk();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1103")).sellable);
    for (const bool insured : {true, false}) {
        SaleRequest request = byCount(1, 0);
        request.insurance = insured;
        const SaleResult result = desk->sellByCount(request);
        ASSERT_EQ(result.tickets.size(), 1);
        // The row holds the fee only when insured, while the pending ticket and print field 20
        // show 2 either way.
        EXPECT_EQ(value(QStringLiteral("select 保险额 from 已售车票 where 票号=") +
                        sqlText(result.tickets.first().number)),
                  insured ? u"2" : u"0");
        EXPECT_EQ(desk->pendingTickets().tickets().last().insurance, 2);
        EXPECT_EQ(printJob(desk->printJobPath()).first().at(20), u"2");
    }
}

// Another desk takes the trip's lock just before this desk asks for it.
TEST_F(SaleTransactionTest, ALockHeldByAnotherDeskCancelsTheSaleAndWritesNothing) {
    const QString key = shortDate() + QStringLiteral("1101");
    LoggedInDesk other(fixture, QStringLiteral("1002"), QStringLiteral("1234"));
    // With occurrence 1, only the first Lock call triggers the hook, so the retry after the unlock
    // is not raced again.
    InterferingServer raced(seller->server, wire::method::Lock, QString(), 1);
    raced.meanwhile = [&] { ASSERT_TRUE(other.server.lock(0, key)); };
    auto desk = openDesk(&raced);
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);

    const SaleResult result = desk->sellByCount(byCount(2, 0));
    EXPECT_EQ(result.notice, u"锁定记录不成功！此次售票被取消。");
    EXPECT_TRUE(result.resultLine.isEmpty());
    EXPECT_FALSE(result.anyWritten());
    // A refused lock leaves the session with no lock granted, and no print job file is even
    // created.
    EXPECT_FALSE(seller->session.relay.lockGranted);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票")), u"0");
    EXPECT_EQ(seatCounter(QStringLiteral("1101"), today()), u"0");
    EXPECT_TRUE(desk->pendingTickets().tickets().isEmpty());
    EXPECT_FALSE(QFile::exists(desk->printJobPath()));

    other.server.unlock(0, key);
    EXPECT_EQ(desk->sellByCount(byCount(2, 0)).resultLine, u"要求:2张,实售:2张");
}

// A statement refused inside the lock takes back what the group wrote before it: no ticket stands,
// so none is kept for printing, and the next sale finds the lock free and the serials unused.
TEST_F(SaleTransactionTest, AStatementFailingInsideTheLockLeavesNothingWritten) {
    // Breaks the second ticket insert and the first day-counter update, each in a fresh desk and
    // wrapper.
    const QList<std::pair<const char*, int>> failures = {{"insert into 已售车票", 2}, {"update desklist", 1}};
    for (const auto& [statement, occurrence] : failures) {
        SCOPED_TRACE(statement);
        InterferingServer failing(seller->server, wire::method::Statement, QString::fromUtf8(statement),
                                  occurrence);
        auto desk = openDesk(&failing);
        ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);

        const SaleResult result = desk->sellByCount(byCount(3, 0));
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.resultLine, u"要求:3张,实售:0张");
        EXPECT_EQ(result.notice, u"没有售出车票！");
        EXPECT_TRUE(result.tickets.isEmpty());
        EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票")), u"0");
        EXPECT_EQ(seatCounter(QStringLiteral("1101"), today()), u"0");
        EXPECT_TRUE(desk->pendingTickets().tickets().isEmpty());
        EXPECT_TRUE(printJob(desk->printJobPath()).isEmpty());
        // Besides the rows, the desk's own state is put back: seat 1 is free on its map and the
        // shift counts no unsettled ticket.
        EXPECT_EQ(desk->seatMap().state(1), SeatState::Free);
        EXPECT_EQ(desk->shift().unsettledTickets, 0);
        EXPECT_FALSE(seller->session.relay.lockGranted);
    }
    auto desk = openDesk();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    EXPECT_EQ(desk->sellByCount(byCount(1, 0)).tickets.first().serial, 100001);
}

TEST_F(SaleTransactionTest, ASecondSaleWhileOneRunsIsTurnedAway) {
    InterferingServer busy(seller->server, wire::method::Statement, QStringLiteral("insert into 已售车票"),
                           1);
    // The statement is not refused. The hook only runs while the first sale is inside its insert,
    // and the statement then goes on.
    busy.refuseStatement = false;
    auto desk = openDesk(&busy);
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    SaleResult second;
    TripSetUp setUpMeanwhile;
    // Both calls made during the running sale are turned away with the same message, and the trip
    // setup sends focus back to the stop field.
    busy.meanwhile = [&] {
        second = desk->sellByCount(byCount(1, 0));
        setUpMeanwhile = desk->setUpTrip();
    };

    EXPECT_EQ(desk->sellByCount(byCount(2, 0)).resultLine, u"要求:2张,实售:2张");
    EXPECT_EQ(second.message, u"上一售票作业仍在处理中，请稍后两秒！");
    EXPECT_FALSE(second.anyWritten());
    EXPECT_EQ(setUpMeanwhile.message, u"上一售票作业仍在处理中，请稍后两秒！");
    EXPECT_EQ(setUpMeanwhile.focus, TripSetUp::Focus::Stop);
    // Only the outer sale's two seats are taken.
    EXPECT_EQ(liveSeats(QStringLiteral("1101")), (QStringList{"01", "02"}));
}

// The server did the sale but its answer never came back: the desk keeps the tickets that stand on
// the server, so each is printed and settled.
TEST_F(SaleTransactionTest, TicketsWrittenBeforeALostAnswerAreKept) {
    // Local sales lose the Unlock answer, and remote sales lose the answer of the single SaleDesk
    // call.
    const std::pair<SaleMode, QLatin1StringView> lostAnswers[] = {{SaleMode::Local, wire::method::Unlock},
                                                                  {SaleMode::Remote, wire::method::SaleDesk}};
    qint64 nextSerial = 100001;
    for (const auto& [mode, method] : lostAnswers) {
        SCOPED_TRACE(method.data());
        InterferingServer lossy(seller->server, method, QString(), 1);
        lossy.loseAnswer = true;
        auto desk = openDesk(&lossy);
        ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
        SaleRequest request = byCount(1, 1);
        request.mode = mode;

        const SaleResult result = desk->sellByCount(request);
        EXPECT_TRUE(result.failure);
        EXPECT_EQ(result.resultLine, u"要求:2张,实售:2张");
        ASSERT_EQ(result.tickets.size(), 2);
        EXPECT_EQ(result.tickets.at(0).kind, TicketKind::Full);
        EXPECT_EQ(result.tickets.at(0).serial, nextSerial);
        EXPECT_EQ(result.tickets.at(1).kind, TicketKind::Half);
        EXPECT_EQ(result.tickets.at(1).serial, nextSerial + 1);
        nextSerial += 2;
        // The pending list carries over from the first desk to the second, so after the second
        // case it holds all 4 tickets. Serials continue there from 100003.
        EXPECT_EQ(desk->pendingTickets().tickets().size(), nextSerial - 100001);
        // The print job holds only the current sale's two tickets.
        EXPECT_EQ(printJob(desk->printJobPath()).size(), 2);
        EXPECT_EQ(desk->seatMap().state(result.tickets.at(1).seat), SeatState::Sold);
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票")), u"4");
}

// Money typed below what the tickets cost is a slip of the seller's: nothing is sold until it is
// mended; no money typed at all sells.
TEST_F(SaleTransactionTest, MoneyReceivedBelowTheTotalSellsNothing) {
    auto desk = openDesk();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    SaleRequest request = byCount(2, 0);
    const Money total = desk->subtotal(request.counts);
    // Money::fromUnits(100) is one hundredth of a yuan, and even that shortfall refuses the sale.
    request.received = total - Money::fromUnits(100);
    const SaleResult refused = desk->sellByCount(request);
    EXPECT_EQ(refused.message, u"收到的购票款不能小于“总计票款”！");
    EXPECT_FALSE(refused.anyWritten());
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票")), u"0");

    request.received = total;
    EXPECT_EQ(desk->sellByCount(request).changeDue, u"应找回:0.00元");
    request.received = Money();
    EXPECT_EQ(desk->sellByCount(request).changeDue, u"应找回:0.00元");
    // Two sales of 2 went through, taking seats 1–4.
    EXPECT_EQ(liveSeats(QStringLiteral("1101")), (QStringList{"01", "02", "03", "04"}));
}

// Double-clicking a seat: what is refused before asking, and a seat another desk sold meanwhile.
TEST_F(SaleTransactionTest, AChosenSeatIsAskedForAndSoldAsOneTicket) {
    auto desk = openDesk();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1103")).sellable);
    SaleRequest halfOnly = byCount(0, 2);

    // Answering No still asks the question with the seat caption, but sells nothing.
    seller->prompter.answer = false;
    EXPECT_FALSE(desk->sellSeat(9, halfOnly).anyWritten());
    EXPECT_EQ(seller->prompter.questions, QStringList{"你要指定购买“09[      ]”的票吗?"});
    seller->prompter.answer = true;
    // Only half tickets were asked for, so the single seat is sold as a half ticket.
    const SaleResult sold = desk->sellSeat(9, halfOnly);
    EXPECT_EQ(sold.resultLine, u"要求:1张,实售:1张");
    EXPECT_EQ(sold.tickets.first().kind, TicketKind::Half);
    // The desk's own map knows seat 9 is sold and refuses it without asking, and seat 40 is not on
    // this bus.
    EXPECT_EQ(desk->sellSeat(9, halfOnly).message, u"“09[广州]”票已被售出！");
    EXPECT_EQ(desk->sellSeat(40, halfOnly).message, u"此车没有'40[      ]'出售！");

    // Seat 10 is held behind the desk's back, so its map still shows it free. The sale then finds
    // it taken on the server and writes nothing.
    holdSeats(QStringLiteral("1103"), 10, 10);
    const SaleResult taken = desk->sellSeat(10, halfOnly);
    EXPECT_FALSE(taken.anyWritten());
    EXPECT_EQ(taken.message, u"本座位票已被售出，请选择其他座位！");
    EXPECT_EQ(liveSeats(QStringLiteral("1103")), (QStringList{"09", "10"}));
}

TEST_F(SaleTransactionTest, WithoutAShiftOrTheRightToSellNothingIsSold) {
    // Marking the seller's cash row settled leaves no open shift. Selling by count or by seat is
    // refused, but a hold, which needs no shift, goes through.
    run(QStringLiteral("update 现金管理 set 已结=1 where 当班人='1001'"));
    auto desk = openDesk();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    EXPECT_EQ(desk->sellByCount(byCount(1, 0)).message, u"只有进行了售票登记，才可以售票！");
    EXPECT_EQ(desk->sellSeat(1, byCount(1, 0)).message, u"只有进行了售票登记，才可以售票！");
    SaleRequest hold = byCount(1, 0);
    hold.hold = true;
    EXPECT_EQ(desk->sell(hold).resultLine, u"要求:1张,实留:1张");
    EXPECT_EQ(liveSeats(QStringLiteral("1101")), QStringList{"01"});
}

// The remote sale: one SaleDesk call writes the rows on the server; the desk keeps them as the
// local sale does.
TEST_F(SaleTransactionTest, TheRemoteSaleWritesOnTheServerAndTheDeskKeepsWhatItWrote) {
    // Watches the first Lock call. The test expects a single recorded order and no lock left
    // granted.
    InterferingServer watched(seller->server, wire::method::Lock, QString(), 1);
    auto desk = openDesk(&watched);
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    SaleRequest request = byCount(1, 1);
    request.mode = SaleMode::Remote;

    const SaleResult result = desk->sellByCount(request);
    ASSERT_FALSE(result.failure) << result.failure->message().toStdString();
    EXPECT_EQ(result.resultLine, u"要求:2张,实售:2张");
    // Same rows, serials and counter as a local sale of one full and one half ticket.
    EXPECT_EQ(rows(QStringLiteral("select 座位号,标志,流水号 from 已售车票 order by 座位号")),
              (QStringList{"01|全票|100001", "02|半票|100002"}));
    EXPECT_EQ(seatCounter(QStringLiteral("1101"), today()), u"2");
    EXPECT_EQ(desk->pendingTickets().tickets().size(), 2);
    EXPECT_EQ(printJob(desk->printJobPath()).size(), 2);
    EXPECT_EQ(desk->seatMap().state(1), SeatState::Sold);
    EXPECT_EQ(desk->seatMap().state(2), SeatState::Sold);
    EXPECT_EQ(desk->shift().unsettledTickets, 2);
    EXPECT_EQ(watched.orders.size(), 1);
    EXPECT_FALSE(seller->session.relay.lockGranted);
}

// The server goes away in the middle of a sale: its transaction never commits, so no ticket stands,
// and the desk keeps none for printing or settling; once the server is back nothing of the sale is
// there and the seats sell again.
TEST_F(SaleTransactionTest, AServerLostInTheMiddleOfASaleLeavesNoTicketAnywhere) {
    struct Case {
        const char* name;
        SaleMode mode;
        QLatin1StringView method;
        const char* statementStart;
        int occurrence;
    };
    const Case cases[] = {
        {"local, after the first ticket", SaleMode::Local, wire::method::Statement, "insert into 已售车票",
         2},
        {"local, before the day counter", SaleMode::Local, wire::method::Statement, "update desklist", 1},
        {"remote", SaleMode::Remote, wire::method::SaleDesk, "", 1},
    };
    for (const Case& lost : cases) {
        SCOPED_TRACE(lost.name);
        InterferingServer dropped(seller->server, lost.method, QString::fromUtf8(lost.statementStart),
                                  lost.occurrence);
        // refuseStatement is off, so the chosen call is not refused; instead the hook stops the
        // server while that call is in flight.
        dropped.refuseStatement = false;
        dropped.meanwhile = [&] { fixture.stop(); };
        auto desk = openDesk(&dropped);
        ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
        SaleRequest request = byCount(3, 0);
        request.mode = lost.mode;

        const SaleResult result = desk->sellByCount(request);
        EXPECT_TRUE(result.failure);
        EXPECT_TRUE(result.tickets.isEmpty());
        EXPECT_TRUE(desk->pendingTickets().tickets().isEmpty());
        EXPECT_TRUE(printJob(desk->printJobPath()).isEmpty());
        EXPECT_EQ(desk->shift().unsettledTickets, 0);

        // The restart ends both logins, so they log in again for the checks and for the next case.
        ASSERT_TRUE(fixture.restart()) << fixture.failure().toStdString();
        admin =
            std::make_unique<LoggedInDesk>(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
        seller = std::make_unique<LoggedInDesk>(fixture, kSeller, QStringLiteral("1234"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票")), u"0");
        EXPECT_EQ(seatCounter(QStringLiteral("1101"), today()), u"0");
    }
    auto desk = openDesk();
    ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
    const SaleResult result = desk->sellByCount(byCount(1, 0));
    ASSERT_EQ(result.tickets.size(), 1);
    // The lost sales spent no serial, so the first real sale still gets 100001.
    EXPECT_EQ(result.tickets.first().serial, 100001);
}

}  // namespace
