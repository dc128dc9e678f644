/*
 * Tests seat holds, the sale of a held seat, deletes of seat rows, void tickets and reprints for
 * seller 1001 against the station database. SetUp opens a desk on today's trip 1101, then builds a
 * SeatActions and a SaleReprints over that same desk, so their effects show in its seat map,
 * pending tickets and shift. Each test calls the action objects, then reads rows back with SQL. It
 * compares the seat and departure counters before and after. For reprints it also decodes the GBK
 * print-job file that the desk wrote.
 */
#include "sale/seat_actions.h"

#include <gtest/gtest.h>

#include <QFile>

#include "common/format_stamp.h"
#include "common/gbk.h"
#include "common/sql.h"
#include "sale/print_job.h"
#include "sale/sale_reprints.h"
#include "sale/seat_menu.h"
#include "tests/sale/sale_station.h"
#include "tests/support/qt_print.h"

namespace {

// Holds, seat actions, void tickets and reprints of the seller 1001 on today's trip 1101 to 广州.
class SeatActionsTest : public SaleStation {
  protected:
    void SetUp() override {
        SaleStation::SetUp();
        // A 检票 of '是' is the state the trip-setup tests show as sellable, so chooseTrip below must
        // report a sellable trip.
        run(QStringLiteral("update 发车表 set 检票='是' where 车次='1101'"));
        desk = openDesk();
        // A fatal assertion in SetUp stops the test body from running, so no test acts on a trip
        // it could not choose.
        ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
        // The tests read the effects of both objects through desk, so both must be built over this
        // same desk.
        actions = std::make_unique<SeatActions>(seller->server, seller->session, *desk, seller->prompter);
        reprints = std::make_unique<SaleReprints>(seller->server, seller->session, *desk, parameters, clock,
                                                  seller->prompter);
    }

    // Builds the key that seatRows matches against 乘车日期+车次: today's date stamp followed by "1101".
    QString trip() const { return FormatStamp(stamp::Date, today().startOfDay()) + QStringLiteral("1101"); }
    // Returns one '|'-joined string per row, in the order seat, flag, price, serial, seller. The
    // order by seat number lets tests index the first and last rows.
    QStringList seatRows() {
        return rows(
            QStringLiteral("select 座位号,标志,票价,流水号,售票员 from 已售车票 where 乘车日期+车次=") +
            sqlText(trip()) + QStringLiteral(" order by 座位号"));
    }
    // Returns "seat counter/departures sold" for today's 1101; tests split it at '/' to check
    // deltas, e.g. 12/12 before three holds must become 15/15.
    QString counters() {
        return seatCounter(QStringLiteral("1101"), today()) + u'/' + departuresSold(QStringLiteral("1101"));
    }
    // Splits the GBK-decoded file on CRLF, skipping empty lines, drops each line's last character
    // and splits the rest on '|'. Field indices in the tests count from that split.
    QList<QStringList> printJob() {
        QFile file(desk->printJobPath());
        // Only EXPECT here: a file that fails to open reads as empty, so the caller's size
        // assertion fails instead.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QStringList> lines;
        for (const QString& line :
             decodeGbk(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines.append(line.chopped(1).split(u'|'));
        return lines;
    }
    // Sells one full ticket (byCount's first count is full, the second half) and returns the
    // pending ticket the sale appended.
    PendingTicket sellOne() {
        EXPECT_EQ(desk->sellByCount(byCount(1, 0)).written(), 1);
        return desk->pendingTickets().tickets().last();
    }

    std::unique_ptr<SaleDesk> desk;
    std::unique_ptr<SeatActions> actions;
    std::unique_ptr<SaleReprints> reprints;
};

TEST_F(SeatActionsTest, HoldsByCountAndBySeatCountButStayOutOfThePendingFile) {
    const QString before = counters();
    // Asks for two seats by count with one full and one half; the result line reports requested
    // and actually held.
    EXPECT_EQ(actions->holdByCount(2, byCount(1, 1)).resultLine, u"要求:2张,实留:2张");
    EXPECT_EQ(actions->holdSeat(10, byCount(1, 0)).written(), 1);
    // A seat that is taken, or not on the bus, holds nothing.
    EXPECT_EQ(actions->holdSeat(10, byCount(1, 0)).written(), 0);
    // One past the bus's seat count, so there is no such seat to hold.
    EXPECT_EQ(actions->holdSeat(SeatMap::kSeats + 1, byCount(1, 0)).written(), 0);

    const QStringList held = seatRows();
    ASSERT_EQ(held.size(), 3) << held.join(u'\n').toStdString();
    for (const QString& row : held) {
        const QStringList cells = row.split(u'|');
        // Every held row carries the hold flag, a zero price and the seller's own number.
        EXPECT_EQ(cells.mid(1, 2), (QStringList{QStringLiteral("留位"), QStringLiteral("0")}))
            << row.toStdString();
        EXPECT_TRUE(cells.at(3).isEmpty() || cells.at(3) == u"0") << row.toStdString();
        EXPECT_EQ(cells.at(4), kSeller);
    }
    // Seat 10 sorts last, so the two holds by count took seats numbered below 10.
    EXPECT_EQ(held.last().section(u'|', 0, 0), u"10");
    EXPECT_EQ(desk->seatMap().state(10), SeatState::Held);
    // Holds must not enter the pending tickets, which hold only sold tickets.
    EXPECT_TRUE(desk->pendingTickets().tickets().isEmpty());
    const int ssum = before.section(u'/', 0, 0).toInt(), sold = before.section(u'/', 1, 1).toInt();
    // Holds raise both counters by one per seat, three in all.
    EXPECT_EQ(counters(), QStringLiteral("%1/%2").arg(ssum + 3).arg(sold + 3));
}

TEST_F(SeatActionsTest, HoldByCountIsRefusedWithoutTheRightToHold) {
    // Taking away canEdit is what withdraws the hold-by-count right.
    seller->session.module.rights.canEdit = false;
    EXPECT_FALSE(actions->mayHoldByCount());
    EXPECT_EQ(seller->prompter.errors, QStringList{QStringLiteral("对不起，你无留位权限！")});
}

TEST_F(SeatActionsTest, AHeldSeatIsSoldInItsPlace) {
    ASSERT_EQ(actions->holdSeat(7, byCount(1, 0)).written(), 1);
    const QString held = counters();
    // One half ticket on held seat 7; the confirmation question names the seat and its holder.
    const SaleResult result = actions->sellHeldSeat(7, byCount(0, 1));
    EXPECT_EQ(result.halfWritten, 1);
    EXPECT_TRUE(seller->prompter.questions.value(0).contains(u"07号座  留位人:1001"))
        << seller->prompter.questions.join(u'\n').toStdString();
    // The hold row becomes a half ticket at 16, the half fare of 1101 today, with the first serial
    // 100001.
    EXPECT_EQ(seatRows(), QStringList{QStringLiteral("07|半票|16|100001|1001")});
    // The counters stay put because the seat was already counted when it was held.
    EXPECT_EQ(counters(), held);
    EXPECT_EQ(desk->pendingTickets().tickets().size(), 1);

    // The hold is gone now: there is nothing more to sell there.
    EXPECT_EQ(actions->sellHeldSeat(7, byCount(1, 0)).message, kNoSuchTicket);
}

TEST_F(SeatActionsTest, TheSellerDeletesHoldsAndOnlyTheAdministratorDeletesTickets) {
    ASSERT_EQ(actions->holdSeat(3, byCount(1, 0)).written(), 1);
    const PendingTicket sold = sellOne();
    const QString before = counters();

    // The prompter answers no, so deleteSeatRow must leave both rows in place.
    seller->prompter.answer = false;
    actions->deleteSeatRow(3);  // said no: nothing goes
    EXPECT_EQ(seatRows().size(), 2);
    seller->prompter.answer = true;
    actions->deleteSeatRow(3);
    EXPECT_EQ(seatRows().size(), 1);
    EXPECT_EQ(desk->seatMap().state(3), SeatState::Free);
    const int ssum = before.section(u'/', 0, 0).toInt(), soldCount = before.section(u'/', 1, 1).toInt();
    // Deleting the hold frees one seat in both counters.
    EXPECT_EQ(counters(), QStringLiteral("%1/%2").arg(ssum - 1).arg(soldCount - 1));

    // The seller's desk does not offer it, and the server refuses the seller's delete of a ticket.
    EXPECT_FALSE(SeatMenuFor({SeatState::Sold, true, true, true, false}).remove);
    const int seat = sold.seat.toInt();
    // The server rejects the seller's delete of a sold row with a ServerError, and the row stays.
    EXPECT_THROW(actions->deleteSeatRow(seat), ServerError);
    EXPECT_EQ(seatRows().size(), 1);

    // Only a direct delete, standing in for the administrator, removes the sold row; refund rows
    // are excluded.
    run(QStringLiteral("delete 已售车票 where 票号=") + sqlText(sold.number) +
        QStringLiteral(" and 标志<>'退票'"));
    EXPECT_TRUE(seatRows().isEmpty());
}

TEST_F(SeatActionsTest, VoidTicketsMoveTheNextSerial) {
    sellOne();
    // Both the cash table and the in-memory shift get 2 void tickets, so the offer and the next
    // serial start from the same count.
    run(QStringLiteral("update 现金管理 set 废票数=2 where 结算号=") + desk->shift().number);
    desk->shift().voidTickets = 2;
    const qint64 next = desk->shift().nextSerial();
    ASSERT_TRUE(reprints->voidTicketOffer().has_value());
    EXPECT_EQ(reprints->voidTicketOffer()->label, u"当前废票:2张,确认增加:");
    EXPECT_EQ(reprints->voidTicketOffer()->most, 1);

    // Adding 3 void tickets brings the total to 5 and moves the next serial on by 3, the serial
    // the next sale then takes.
    EXPECT_TRUE(reprints->addVoidTickets(3));
    EXPECT_EQ(seller->prompter.questions.last(), u"确定要增加3张废票吗？");
    EXPECT_TRUE(seller->prompter.informations.last().startsWith(u"您现在共有废票数：5张。"));
    EXPECT_EQ(desk->shift().nextSerial(), next + 3);
    EXPECT_EQ(desk->sellByCount(byCount(1, 0)).tickets.value(0).serial, next + 3);
}

TEST_F(SeatActionsTest, AReprintIsLoggedWithItsNewSerialAndCounted) {
    const PendingTicket ticket = sellOne();
    ASSERT_TRUE(reprints->mayReprint(ticket));
    ASSERT_TRUE(reprints->confirmReprint(ticket));
    // The highest serial offered is one past the ticket's own serial.
    EXPECT_EQ(reprints->serialChoice(ticket).highest, ticket.serial + 1);

    // The reprint logs the old and new serials, rewrites the ticket's serial and sets its PID
    // count to 1.
    ASSERT_TRUE(reprints->reprint(ticket, ticket.serial + 1).printJobWritten);
    const QString number = sqlText(ticket.number);
    EXPECT_EQ(rows(QStringLiteral("select 原流水号,新流水号,票号,售票员 from 重打车票")),
              QStringList{QStringLiteral("100001|100002|") + ticket.number + QStringLiteral("|1001")});
    EXPECT_EQ(rows(QStringLiteral("select 流水号,PID from 已售车票 where 票号=") + number),
              QStringList{QStringLiteral("100002|1")});
    const PendingTicket kept = desk->pendingTickets().tickets().last();
    EXPECT_EQ(kept.serial, 100002);
    // The kept pending ticket takes the new serial, and its seller is marked with " R".
    EXPECT_EQ(kept.seller, u"1001 R");
    const QList<QStringList> job = printJob();
    ASSERT_EQ(job.size(), 1);
    // Field 16 prints the new serial; field 4 is the full fare 32 of 1101 today.
    EXPECT_EQ(job.first().value(16), u"NO.100002");
    EXPECT_EQ(job.first().value(4), u"32");

    // Unchanged serial: logged all the same. The tenth reprint counts "1" again.
    run(QStringLiteral("update 已售车票 set PID='9' where 票号=") + number);
    ASSERT_TRUE(reprints->reprint(kept, kept.serial).printJobWritten);
    EXPECT_EQ(
        rows(QStringLiteral("select 原流水号,新流水号 from 重打车票 order by 重打时间,新流水号")).size(), 2);
    EXPECT_EQ(rows(QStringLiteral("select 流水号,PID from 已售车票 where 票号=") + number),
              QStringList{QStringLiteral("100002|1")});
}

TEST_F(SeatActionsTest, OnlyTheSellersOpenTicketsAreReprinted) {
    const PendingTicket ticket = sellOne();
    // Without the print right no reprint is allowed. The next step shows that a ticket already
    // settled (已结账=1) is refused even with the right.
    seller->session.module.rights.canPrint = false;
    EXPECT_FALSE(reprints->mayReprint(ticket));
    seller->session.module.rights.canPrint = true;
    run(QStringLiteral("update 已售车票 set 已结账=1 where 票号=") + sqlText(ticket.number));
    EXPECT_FALSE(reprints->mayReprint(ticket));
}

TEST_F(SeatActionsTest, AnInsuranceReprintWritesTheSlipLineOnly) {
    const PendingTicket ticket = sellOne();
    ASSERT_TRUE(reprints->confirmInsuranceReprint(ticket));
    ASSERT_TRUE(reprints->writeInsuranceLine(ticket).printJobWritten);
    const QList<QStringList> job = printJob();
    ASSERT_EQ(job.size(), 1);
    // The insurance line has 20 fields. It adds no reprint log row and leaves PID at 0.
    EXPECT_EQ(job.first().size(), 20);
    EXPECT_TRUE(rows(QStringLiteral("select 票号 from 重打车票")).isEmpty());
    EXPECT_EQ(value(QStringLiteral("select PID from 已售车票 where 票号=") + sqlText(ticket.number)), u"0");
}

}  // namespace
