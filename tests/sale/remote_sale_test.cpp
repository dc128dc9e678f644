/*
 * Checks the pieces of a sale carried out by the server. These are the insert templates for sold
 * and held tickets, with placeholders the server fills per ticket, and the eighteen-argument call
 * built from a RemoteSaleRequest. The parsing of the server's text reply into the tickets it wrote
 * is checked too.
 */
#include "sale/remote_sale.h"

#include <gtest/gtest.h>

#include "sale/ticket_rows.h"
#include "tests/support/qt_print.h"

namespace {

// The quote in "广州'班" checks that the template doubles it inside the SQL text.
TicketRowCommon commonValues() {
    return {"1101",     "广州'班", "2008-05-07",   "06:30", "广州", "1001", "2008-05-07 05:00.00",
            "01号卡位", "专线",    "豪华空调大巴", "7",     2};
}

// The server writes each ticket from the template, putting the ticket's own values in place of
// the placeholders; everything else is already there, every text quoted.
TEST(RemoteSale, TheStatementTemplatesCarryPlaceholdersForEachTicketsValues) {
    // PH_NO, ZW_H, PJ_JE, BZ_S and LS_H are the per-ticket slots, and PH_NO fills both 票号 and 原票号.
    // The last two values, 7 and 2, go to 结算号 and 保险额.
    EXPECT_EQ(
        SaleRowInsert(commonValues(), TicketRowValues::placeholders()),
        u"insert into 已售车票 (票号,车次,行车方向,乘车日期,乘车时间,座位号,到站,数量,票价,售票员,售出时间,"
        u"检票员,检票时间,停靠卡位,类型,车型,标志,已结账,原票号,PID,开出,结算号,流水号,保险额) "
        u"values('PH_NO','1101','广州''班','2008-05-07','06:30','ZW_H','广州',1,PJ_JE,'1001',"
        u"'2008-05-07 05:00.00','未知','未检','01号卡位','专线','豪华空调大巴','BZ_S',0,'PH_NO','0','否',7,"
        u"LS_H,2)");
    // A held row differs from a sold one: its price is 0, its checker is the seller, its check
    // state is 无需检票, it has no 结算号 or 流水号, and its 保险额 is 0 whatever the common values carry.
    EXPECT_EQ(
        HoldRowInsert(commonValues(), TicketRowValues::placeholders()),
        u"insert into 已售车票 (票号,车次,行车方向,乘车日期,乘车时间,座位号,到站,数量,票价,售票员,售出时间,"
        u"检票员,检票时间,停靠卡位,类型,车型,标志,已结账,原票号,PID,开出,保险额) "
        u"values('PH_NO','1101','广州''班','2008-05-07','06:30','ZW_H','广州',1,0,'1001',"
        u"'2008-05-07 "
        u"05:00.00','1001','无需检票','01号卡位','专线','豪华空调大巴','BZ_S',0,'PH_NO','0','否',0)");
}

TEST(RemoteSale, EighteenArgumentsInTheServersOrder) {
    RemoteSaleRequest request;
    request.statementTemplate = QStringLiteral("insert ...");
    request.fullCount = 2;
    request.halfCount = 1;
    request.fullPrice = Money::fromYuan(25);
    request.halfPrice = Money::fromUnits(125000);
    request.lockMode = 1;
    request.firstSeat = 5;
    request.seatCount = 45;
    request.hold = false;
    request.chosenSeat = 0;
    request.travelDate = QStringLiteral("2008-05-07");
    request.trip = QStringLiteral("1101");
    request.firstSerial = 100006;
    request.seller = QStringLiteral("1001");
    request.stop = QStringLiteral("广州");
    request.ticketNumberPrefix = QStringLiteral("050707");
    request.lockDate = QStringLiteral("08-05-07");
    request.today = true;
    // Money goes as units (25 yuan is 250000) and the booleans as 0 or 1. hold and chosenSeat are
    // the two zeros after the seat count of 45.
    EXPECT_EQ(
        RemoteSaleArguments(request),
        (QCborArray{QStringLiteral("insert ..."), 2, 1, 250000, 125000, 1, 5, 45, 0, 0,
                    QStringLiteral("2008-05-07"), QStringLiteral("1101"), 100006, QStringLiteral("1001"),
                    QStringLiteral("广州"), QStringLiteral("050707"), QStringLiteral("08-05-07"), 1}));
}

TEST(RemoteSale, EveryLineOfFifteenCharactersIsATicketWritten) {
    const QString reply = QStringLiteral(
        "Q01050707110101\r\n"
        "B02050707110102\n"
        "L45050707110145\r\n"
        "X03050707110103\r\n"   // no kind of ticket
        "Q0405070711010\r\n"    // fourteen characters
        "Q040507071101044\r\n"  // sixteen
        "Q-1050707110101\r\n"   // no seat number
        "售出2张\r\n"
        "\r\n"
        "Q00050707A10002");
    // A ticket line is exactly fifteen characters: a kind letter (Q, B or L), two seat digits and
    // a twelve-character number. Seat "00" reads as 0, the number may hold letters, and both CR LF
    // and bare LF end a line.
    EXPECT_EQ(ParseRemoteSaleReply(reply), (QList<RemoteTicket>{{TicketKind::Full, 1, "050707110101"},
                                                                {TicketKind::Half, 2, "050707110102"},
                                                                {TicketKind::Hold, 45, "050707110145"},
                                                                {TicketKind::Full, 0, "050707A10002"}}));
    // An empty CBOR value yields no tickets.
    EXPECT_TRUE(ParseRemoteSaleReply(QCborValue()).isEmpty());
}

}  // namespace
