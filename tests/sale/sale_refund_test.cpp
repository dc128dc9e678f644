/*
 * Checks the refund rules and the refund of tickets sold at the same desk. The plain tests feed
 * typed rates, fares and typed numbers to LimitRefundRate, RefundAmount and TicketNumberFromTyped.
 * The fixture tests sell on trip 1101 through a SaleDesk and build a SaleRefund from the seller's
 * session, the desk's shift number and its pending tickets. They then compare the 已售车票 rows, the
 * two trip counters and the prompter's questions, informations and errors. Every check reads the
 * database through the administrator's connection, so it sees only what the server committed.
 */
#include "sale/sale_refund.h"

#include <gtest/gtest.h>

#include "common/format_stamp.h"
#include "common/sql.h"
#include "common/ticket_barcode.h"
#include "tests/sale/interfering_server.h"
#include "tests/sale/sale_station.h"
#include "tests/support/qt_print.h"

namespace {

// Out-of-range digits are clamped rather than refused: 30, 0 and the empty text give 50, while 120
// and a twenty-digit number give 100 without overflowing. A leading zero still counts as a digit,
// so 099 gives 99. A letter, a minus sign or a leading space gives no rate at all.
TEST(RefundRules, TheRateIsLimitedToFiftyToAHundredAndTakesDigitsOnly) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"50", 50},   {"80", 80},  {"100", 100},
        {"30", 50},   {"0", 50},   {"", 50},
        {"120", 100}, {"099", 99}, {"99999999999999999999", 100},
        {"8a", {}},   {"abc", {}}, {"-60", {}},
        {" 80", {}},
    };
    for (const auto& [typed, limited] : cases)
        EXPECT_EQ(LimitRefundRate(QString::fromUtf8(typed)), limited) << typed;
}

TEST(RefundRules, TheAmountIsRoundedDownToTheYuanOrHalfYuan) {
    struct Case {
        const char* fare;
        int rate;
        int fareDecimals;
        const char* amount;
    };
    // Worked: 32 at 80% is 25.6, which falls to 25.5 when the fare keeps one decimal and to 25
    // when it keeps none. 25.99 at 99% is about 25.73 and falls to 25.5, and 0.9 at 50% is 0.45
    // and falls to 0. At 100% the fare comes back unchanged even with no decimals, as 12.5 shows.
    const Case cases[] = {
        {"25", 80, 1, "20"},      {"12.5", 80, 1, "10"},    {"27", 90, 1, "24"},   {"27", 90, 0, "24"},
        {"27", 50, 1, "13.5"},    {"27", 50, 0, "13"},      {"32", 80, 1, "25.5"}, {"32", 80, 0, "25"},
        {"12.5", 100, 0, "12.5"}, {"25.99", 99, 1, "25.5"}, {"0.9", 50, 1, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RefundAmount(*Money::parse(QString::fromUtf8(c.fare)), c.rate, c.fareDecimals).toText(),
                  QString::fromUtf8(c.amount))
            << c.fare << " at " << c.rate << "% with " << c.fareDecimals << " decimal";
    }
}

// A twelve-character number passes as typed, letters included. The shorter scanned form yields the
// same number as its typed form in either letter case and with surrounding spaces. A '!' in it, or
// a length of eight or ten characters, gives nothing.
TEST(RefundRules, AScannedBarCodeOrTheTypedNumberGivesTheTicketNumber) {
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"120910010105", QStringLiteral("120910010105")},
        {"LIJ010105", QStringLiteral("120910010105")},
        {"lij010105", QStringLiteral("120910010105")},
        {" LIJ010105 ", QStringLiteral("120910010105")},
        {"121110A10002", QStringLiteral("121110A10002")},
        {"L!J010105", {}},
        {"LIJ01010", {}},
        {"1209100101", {}},
    };
    for (const auto& [typed, number] : cases)
        EXPECT_EQ(TicketNumberFromTyped(QString::fromUtf8(typed)), number) << typed;
}

// Tickets of the demo station's trip 1101 to 广州 (32 yuan) sold by 1001 at five in the morning,
// then refunded at the same desk.
class SaleRefundTest : public SaleStation {
  protected:
    // The base SetUp must run first, because it logs in the administrator whose connection run()
    // uses.
    void SetUp() override {
        SaleStation::SetUp();
        run(QStringLiteral("update 发车表 set 检票='是' where 车次='1101'"));
    }

    QString date() const { return FormatStamp(stamp::Date, today().startOfDay()); }
    QString monthDay() const { return FormatStamp(stamp::MonthDayDigits, today().startOfDay()); }
    // The number is made of the sale's month-day digits, the travel day padded to two digits, the
    // trip and the two-digit seat. Sale and travel are both today here, so the day appears twice.
    QString number(int seat) const {
        return monthDay() + ZeroPad(today().day(), 2) + QStringLiteral("1101") + ZeroPad(seat, 2);
    }
    // The counters of trip 1101 today.
    QString seatCounter() { return SaleStation::seatCounter(QStringLiteral("1101"), today()); }
    QString departuresSold() { return SaleStation::departuresSold(QStringLiteral("1101")); }
    QString rowCount() { return value(QStringLiteral("select count(*) from 已售车票")); }

    // A desk on trip 1101 with `full` tickets sold (seats 1 upward) and, when asked, a hold on the
    // next seat.
    std::unique_ptr<SaleDesk> sell(int full, bool hold = false) {
        auto desk = openDesk();
        EXPECT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
        SaleRequest request;
        request.counts = {full, 0};
        EXPECT_EQ(desk->sellByCount(request).written(), full);
        // sell(2, true) thus leaves seats 1 and 2 sold and seat 3 held, which the refusal cases
        // rely on.
        if (hold) {
            request.counts = {1, 0};
            request.hold = true;
            EXPECT_EQ(desk->sell(request).written(), 1);
        }
        return desk;
    }

    // A refund at the seller's desk through `server`, with the seller's shift or none.
    SaleRefund refundAt(AppServer& server, SaleDesk& desk, bool withShift = true) {
        // The refund reads the desk's shift number and pending tickets but not the desk's
        // connection. A wrapping server passed here therefore sees only the refund's own calls.
        return SaleRefund(server, seller->session, parameters, clock, seller->prompter,
                          withShift ? desk.shift().number : QString(), desk.pendingTickets());
    }

    static QStringList numbers(const QList<PendingTicket>& tickets) {
        QStringList found;
        for (const PendingTicket& ticket : tickets)
            found.append(ticket.number);
        return found;
    }
};

TEST_F(SaleRefundTest, ARefundRenumbersTheSaleWritesTheRefundRowAndMovesTheCountersBack) {
    auto desk = sell(2);
    ASSERT_EQ(seatCounter(), u"2");
    ASSERT_EQ(departuresSold(), u"2");
    // An hour later, so the order line and the refund row show 06:00 rather than the 05:00 of the
    // sale.
    clock.moment = clock.moment.addSecs(3600);
    // No method or statement is named and the occurrence is 0, so this wrapper only records the
    // orders sent.
    InterferingServer recording(seller->server, QString(), QString(), 0);
    SaleRefund refund = refundAt(recording, *desk);
    // 32 at 80% is 25.6, which is rounded down to the 25.5 expected below.
    refund.setRate(*LimitRefundRate(QStringLiteral("80")));
    EXPECT_EQ(refund.fareOf(number(1)), Money::fromYuan(32));
    // An unknown number has a zero fare rather than a failure.
    EXPECT_EQ(refund.fareOf(QStringLiteral("000000000000")), Money());

    const RefundResult result = refund.refund(number(1));
    ASSERT_EQ(result.outcome, RefundResult::Outcome::Refunded)
        << seller->prompter.errors.join(u'\n').toStdString();
    EXPECT_EQ(result.amount.toText(), u"25.5");
    EXPECT_EQ(result.statusLine, QStringLiteral("票号:") + number(1) + QStringLiteral(" 退票成功！"));
    EXPECT_EQ(seller->prompter.questions, QStringList{QStringLiteral("车票编号：'") + number(1) +
                                                      QStringLiteral("'\r您确定要退掉该座位票吗？")});
    EXPECT_EQ(seller->prompter.informations, QStringList{QStringLiteral("退票成功！应退:25.5元。")});
    EXPECT_EQ(recording.orders,
              QStringList{QStringLiteral(
                  "-Unlock-06:00.00 李红 退1101 广州班 01号位 到\"广州\"全票1张 票价:32 退款:25.5")});

    const QString shift = desk->shift().number;
    // The sold row is not deleted. It is renumbered with 99 in place of the travel day and flagged
    // 退票, while a new row with 00 there carries quantity -1 and the negative amount. Both rows
    // keep the original number and the paper serial 100001.
    const QString retired = monthDay() + QStringLiteral("991101") + QStringLiteral("01");
    const QString refundNumber = monthDay() + QStringLiteral("001101") + QStringLiteral("01");
    EXPECT_EQ(rows(QStringLiteral("select 票号,标志,检票员,检票时间,数量,票价,原票号,流水号 from 已售车票 "
                                  "where 座位号='01' order by 数量 desc")),
              (QStringList{retired + QStringLiteral("|退票|无需检票|无需检票|1|32|") + number(1) +
                               QStringLiteral("|100001"),
                           refundNumber + QStringLiteral("|退票|无需检票|无需检票|-1|-25.5|") + number(1) +
                               QStringLiteral("|100001")}));
    // The refund row copies the trip, stop, seat and bay of the sale, takes the refund time as its
    // sale time and takes the current shift as its settlement number.
    EXPECT_EQ(rows(QStringLiteral(
                  "select 车次,行车方向,乘车日期,乘车时间,座位号,到站,售票员,售出时间,停靠卡位,类型,"
                  "已结账,PID,开出,结算号,保险额 from 已售车票 where 数量=-1")),
              QStringList{(QStringList{"1101", "广州班", date(), "06:30", "01", "广州", "1001",
                                       date() + QStringLiteral(" 06:00.00"), "01号卡位", "专线", "0", "0",
                                       "否", shift, "0"})
                              .join(u'|')});
    // Both counters drop by one, and the refunded ticket leaves the desk's pending list, so it is
    // neither printed nor settled.
    EXPECT_EQ(seatCounter(), u"1");
    EXPECT_EQ(departuresSold(), u"1");
    EXPECT_EQ(numbers(desk->pendingTickets().tickets()), QStringList{number(2)});

    // The bar code of the other, insured, ticket, as a scanner types it, refunds it at the rate kept
    // and pays the insurance back.
    run(QStringLiteral("update 已售车票 set 保险额=2 where 票号=") + sqlText(number(2)));
    const std::optional<QString> scanned = TicketNumberFromTyped(BarcodeFromTicketNo(number(2)).text);
    ASSERT_EQ(scanned, number(2));
    // 80% of 32 gives 25.5 again, and the insurance of 2 comes back as -2 on the refund row.
    EXPECT_EQ(refund.refund(*scanned).amount.toText(), u"25.5");
    EXPECT_EQ(value(QStringLiteral("select 保险额 from 已售车票 where 数量=-1 and 座位号='02'")), u"-2");
    EXPECT_EQ(seatCounter(), u"0");
    EXPECT_TRUE(desk->pendingTickets().tickets().isEmpty());

    // Another desk watching the trip finds both seats free again.
    desk->reloadSeatMap();
    EXPECT_EQ(desk->seatMap().state(1), SeatState::Free);
    EXPECT_EQ(desk->seatMap().state(2), SeatState::Free);
}

TEST_F(SaleRefundTest, AHoldIsCancelledWithoutARefundRow) {
    auto desk = sell(1, true);
    ASSERT_EQ(seatCounter(), u"2");
    SaleRefund refund = refundAt(seller->server, *desk);
    // A hold carries no money. Its row is removed instead of being renumbered, no amount is paid
    // and no information is shown, yet both counters still go down as they do for a sale.
    const RefundResult result = refund.refund(number(2));
    EXPECT_EQ(result.outcome, RefundResult::Outcome::HoldCancelled);
    EXPECT_EQ(result.amount, Money());
    EXPECT_TRUE(seller->prompter.informations.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select 票号,标志 from 已售车票")),
              QStringList{number(1) + QStringLiteral("|全票")});
    EXPECT_EQ(seatCounter(), u"1");
    EXPECT_EQ(departuresSold(), u"1");
}

TEST_F(SaleRefundTest, TicketsThatCannotBeRefundedAreRefusedAndNothingIsWritten) {
    auto desk = sell(2, true);
    SaleRefund first = refundAt(seller->server, *desk);
    // Seat 1 is refunded first so that its retired number and its refund-row number (month-day,
    // 00, 1101, 01) both exist for the two 'already refunded' cases.
    ASSERT_TRUE(first.refund(number(1)).done());
    const QString yesterday = FormatStamp(stamp::Date, today().addDays(-1).startOfDay());
    struct Case {
        const char* name;
        QString number;
        QString scene;  // a statement of the administrator first
    };
    // The scenes run in order and are never undone, so they pile up on ticket 2. It is first
    // checked, then departed with the checker reset, then dated yesterday with 开出 reset, so each
    // case relies on the ones before it.
    const Case cases[] = {
        {"unknown", QStringLiteral("000000000000"), {}},
        {"already refunded: the number retired", number(1), {}},
        {"already refunded: the refund row", monthDay() + QStringLiteral("00110101"), {}},
        {"checked at the gate", number(2),
         QStringLiteral("update 已售车票 set 检票员='2001',检票时间='06:10' where 票号=") +
             sqlText(number(2))},
        {"departed", number(2),
         QStringLiteral("update 已售车票 set 检票员='未知',开出='是' where 票号=") + sqlText(number(2))},
        {"travelled yesterday", number(2),
         QStringLiteral("update 已售车票 set 开出='否',乘车日期=") + sqlText(yesterday) +
             QStringLiteral(" where 票号=") + sqlText(number(2))},
        {"a hold on a departed trip, by a seller with a shift", number(3),
         QStringLiteral("update 已售车票 set 开出='是' where 票号=") + sqlText(number(3))},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name);
        if (!refused.scene.isEmpty())
            run(refused.scene);
        const QStringList before = rows(QStringLiteral("select * from 已售车票 order by 票号"));
        const QString counter = seatCounter();
        seller->prompter.errors.clear();
        SaleRefund refund = refundAt(seller->server, *desk);
        // Each refusal must give exactly one message and leave every row and the counter as they
        // were before it.
        EXPECT_EQ(refund.refund(refused.number).outcome, RefundResult::Outcome::Refused);
        EXPECT_EQ(seller->prompter.errors, QStringList{kNotRefundable});
        EXPECT_EQ(rows(QStringLiteral("select * from 已售车票 order by 票号")), before);
        EXPECT_EQ(seatCounter(), counter);
    }

    // The ticket travels today again and has not departed.
    run(QStringLiteral("update 已售车票 set 乘车日期=") + sqlText(date()) +
        QStringLiteral(",开出='否' where 票号=") + sqlText(number(2)));
    // Another desk selling on the trip holds its lock: the refund waits for the next try.
    LoggedInDesk other(fixture, QStringLiteral("1002"), QStringLiteral("1234"));
    // The key is the short date followed by the trip, the same key the sale tests lock.
    const QString key = FormatStamp(stamp::ShortDate, today().startOfDay()) + QStringLiteral("1101");
    ASSERT_TRUE(other.server.lock(0, key));
    seller->prompter.errors.clear();
    EXPECT_EQ(refundAt(seller->server, *desk).refund(number(2)).outcome, RefundResult::Outcome::Refused);
    EXPECT_EQ(seller->prompter.errors, QStringList{kRefundLockRefused});
    // The lock is released so that the later refunds in this test are not refused for it.
    other.server.unlock(0, key);

    // The hold on the departed trip is cancelled by a seller without a shift; a sold ticket is not.
    SaleRefund withoutShift = refundAt(seller->server, *desk, false);
    // The same hold on ticket 3 was refused above to a seller with a shift.
    EXPECT_EQ(withoutShift.refund(number(2)).outcome, RefundResult::Outcome::Refused);
    EXPECT_EQ(withoutShift.refund(number(3)).outcome, RefundResult::Outcome::HoldCancelled);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票 where 标志='留位'")), u"0");
    // Answering No does nothing.
    seller->prompter.answer = false;
    EXPECT_EQ(refundAt(seller->server, *desk).refund(number(2)).outcome, RefundResult::Outcome::NotAsked);
    EXPECT_EQ(value(QStringLiteral("select 标志 from 已售车票 where 票号=") + sqlText(number(2))), u"全票");
}

// A seat sold, refunded, sold again and refunded again on one day gives both refunds the same two
// numbers; each refund row carries the paper serial of the sale it refunds, which the retired sale
// row keeps, so the pairs stay apart.
TEST_F(SaleRefundTest, ASeatSoldAgainAndRefundedAgainKeepsBothRefundsApart) {
    auto desk = sell(1);
    SaleRefund refund = refundAt(seller->server, *desk);
    // No rate is set, so this first refund returns the whole 32.
    ASSERT_TRUE(refund.refund(number(1)).done());
    clock.moment = clock.moment.addSecs(60);
    SaleRequest again;
    again.seat = 1;
    again.counts = {1, 0};
    // again.seat picks seat 1 itself instead of the next free seat.
    ASSERT_EQ(desk->sell(again).written(), 1);
    clock.moment = clock.moment.addSecs(60);
    // Half of 32 gives -16 on the second refund row.
    refund.setRate(50);
    ASSERT_TRUE(refund.refund(number(1)).done()) << seller->prompter.errors.join(u'\n').toStdString();

    // The first refund row keeps the 05:00 sale time because the clock had not moved yet, while
    // the resale and the second refund show 05:01 and 05:02.
    const QString retired = monthDay() + QStringLiteral("99110101");
    const QString refundNumber = monthDay() + QStringLiteral("00110101");
    EXPECT_EQ(
        rows(QStringLiteral("select 票号,数量,票价,流水号,售出时间 from 已售车票 order by 流水号,数量 desc")),
        (QStringList{
            retired + QStringLiteral("|1|32|100001|") + date() + QStringLiteral(" 05:00.00"),
            refundNumber + QStringLiteral("|-1|-32|100001|") + date() + QStringLiteral(" 05:00.00"),
            retired + QStringLiteral("|1|32|100002|") + date() + QStringLiteral(" 05:01.00"),
            refundNumber + QStringLiteral("|-1|-16|100002|") + date() + QStringLiteral(" 05:02.00")}));
    EXPECT_EQ(seatCounter(), u"0");
}

// The refund is one group: a server lost, or a statement refused, anywhere in it leaves the sold row,
// the counters and the refund rows as they were, and the refund can be done again.
TEST_F(SaleRefundTest, ARefundThatFailsInTheMiddleWritesNothingAndCanBeRetried) {
    struct Case {
        const char* name;
        const char* statementStart;
        bool serverLost;
    };
    const Case cases[] = {
        {"server lost before the counter", "update desklist", true},
        {"server lost before the refund row", "insert into 已售车票", true},
        {"refund row refused", "insert into 已售车票", false},
    };
    auto desk = sell(1);
    const QStringList sold = rows(QStringLiteral("select * from 已售车票"));
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.name);
        // The wrapper intercepts the first statement that starts with the given text. The case
        // then either has the server refuse that statement or stops the server while it is in
        // flight.
        InterferingServer interfering(seller->server, QString::fromLatin1(wire::method::Statement),
                                      QString::fromUtf8(failing.statementStart), 1);
        interfering.refuseStatement = !failing.serverLost;
        if (failing.serverLost)
            interfering.meanwhile = [&] { fixture.stop(); };
        seller->prompter.errors.clear();
        const RefundResult result = refundAt(interfering, *desk).refund(number(1));
        EXPECT_EQ(result.outcome, RefundResult::Outcome::Failed);
        ASSERT_EQ(seller->prompter.errors.size(), 1);
        EXPECT_TRUE(seller->prompter.errors.first().startsWith(
            failing.serverLost ? u"退票没有完成，请连上服务器后再退一次："
                               : u"退票没有完成，该票未退，可以再退一次："))
            << seller->prompter.errors.first().toStdString();
        // Stopping the server ends both logins, so the administrator and the seller log in again
        // after the restart. The desk object keeps its shift number and pending tickets, which the
        // next refund reads.
        if (failing.serverLost) {
            ASSERT_TRUE(fixture.restart()) << fixture.failure().toStdString();
            admin = std::make_unique<LoggedInDesk>(fixture, ServerFixture::kAdminCode,
                                                   ServerFixture::kAdminPassword);
            seller = std::make_unique<LoggedInDesk>(fixture, kSeller, QStringLiteral("1234"));
        }
        EXPECT_EQ(rows(QStringLiteral("select * from 已售车票")), sold);
        EXPECT_EQ(seatCounter(), u"1");
        EXPECT_EQ(departuresSold(), u"1");
    }
    // The three failed attempts left no refund row behind, so after this retry there is exactly
    // one.
    const RefundResult retried = refundAt(seller->server, *desk).refund(number(1));
    EXPECT_EQ(retried.outcome, RefundResult::Outcome::Refunded)
        << seller->prompter.errors.join(u'\n').toStdString();
    EXPECT_EQ(seatCounter(), u"0");
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票 where 数量=-1")), u"1");
}

}  // namespace
