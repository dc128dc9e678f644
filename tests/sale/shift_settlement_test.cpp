/*
 * Drives opening, roll changes and settlement of seller 1001's shift through ShiftRegistration and
 * ShiftSettlement against a running server. The tests seed 已售车票 with hand-written rows and read
 * 现金管理, 已售车票_往日 and the ZZPH setting back to check every figure. A settlement goes registration(),
 * then entryFor() for a matching entry that the test may edit, then settle(), whose outcome tells
 * settled, refused, declined and failed apart. Tests fetch a fresh registration() after writing
 * rows. A refused, declined or failed settlement must leave the shift row open and no ticket
 * settled, while a settled one copies its rows to the history table and leaves held seats
 * untouched.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "common/sql.h"
#include "printing/form_printer.h"
#include "protocol/method_names.h"
#include "sale/accounting_period.h"
#include "sale/seller_shift.h"
#include "sale/settlement_list.h"
#include "sale/settlement_list_panel.h"
#include "sale/shift_registration.h"
#include "sale/shift_settlement.h"
#include "shell/desk_printing.h"
#include "shell/settings.h"
#include "tests/sale/sale_station.h"

namespace {

// The seller 1001 of the demo station (open shift, first ticket 100001, change money 200) with
// rows of sold, refunded and held tickets written by hand, settling with the finance clerk 3001.
class ShiftSettlementTest : public SaleStation {
  protected:
    void SetUp() override {
        SaleStation::SetUp();
        // The demo leaves 1001 an open shift, and every test keys its queries to that 结算号; an
        // empty one stops the test here.
        shiftNumber = value(QStringLiteral("select 结算号 from 现金管理 where 当班人='1001' and 已结=0"));
        ASSERT_FALSE(shiftNumber.isEmpty());
    }

    // One row of 已售车票 of the seller: count, fare, insurance and flag as given.
    void addTicket(int serial, int count, const QString& fare, int insurance, const QString& flag) {
        // Held seats are written with null 结算号 and 流水号, so they belong to no shift and stay
        // unsettled, as the settling test checks.
        const bool hold = flag == QStringLiteral("留位");
        // The fare is spliced in unquoted, so it must be a numeric SQL literal such as 25.5 or
        // -25.5. The seat is serial % 40 + 1 in two digits, so 100001 gives 02, and the ticket
        // number is T plus the serial.
        run(QStringLiteral(
                "insert into 已售车票 (票号,车次,乘车日期,座位号,数量,票价,保险额,售票员,标志,已结账,"
                "结算号,流水号) values(") +
            sqlText(QStringLiteral("T%1").arg(serial)) + QStringLiteral(",'0001','2030-01-01',") +
            sqlText(QString::number(serial % 40 + 1).rightJustified(2, u'0')) + u',' + sqlInt(count) + u',' +
            fare + u',' + sqlInt(insurance) + QStringLiteral(",'1001',") + sqlText(flag) +
            QStringLiteral(",0,") +
            (hold ? QStringLiteral("null,null") : shiftNumber + u',' + sqlInt(serial)) + u')');
    }
    void sellTickets(int count) {
        // Serials run on from 100001, the demo shift's first ticket, one 25-yuan ticket each, so n
        // tickets leave 100001 + n as the first unused form.
        for (int index = 0; index < count; ++index)
            addTicket(100001 + index, 1, QStringLiteral("25"), 0, QStringLiteral("售票"));
    }

    // The shift row's 已结 cell, 0 while open and 1 once settled.
    QString shiftState() {
        return rows(QStringLiteral("select 已结 from 现金管理 where 结算号=") + shiftNumber).join(u',');
    }

    // The 结算号 of 1001's open shift, read once in SetUp and spliced unquoted into the queries built
    // on it.
    QString shiftNumber;
};

TEST_F(ShiftSettlementTest, OpensAShiftOnceAndRefusesAnOpeningWithoutFirstNumber) {
    // With no 现金管理 row left for 1001 the registration finds no shift and switches to opening,
    // taking its proposed first number from the ZZPH value written next.
    run(QStringLiteral("delete from 现金管理 where 当班人='1001'"));
    settings.writeSetting(u"ZZPH", QStringLiteral("300001"));
    auto shift = registration();
    EXPECT_EQ(shift->mode(), ShiftRegistration::Mode::Opening);
    EXPECT_EQ(shift->proposedFirstNumber(), 300001);

    // A first ticket number of 0 counts as not entered and is refused before any row is written.
    EXPECT_FALSE(shift->openShift(Money::fromYuan(150), 0));
    EXPECT_EQ(seller->prompter.errors, QStringList{QStringLiteral("请登记起始票号！")});

    // 1505000 units are 150.5 yuan (10000 units to the yuan), which the row shows as 150.5.
    ASSERT_TRUE(shift->openShift(Money::fromUnits(1505000), 300001));
    EXPECT_EQ(seller->prompter.informations.last(), QStringLiteral("售票登记已完成，你可以进行售票了！"));
    const QString opened =
        value(QStringLiteral("select 结算号 from 现金管理 where 当班人='1001' and 已结=0"));
    // A fresh shift's row carries placeholder handover cells: 开班登记 as the one handing over, 未知 for
    // the receiver and the end time, and 首班 as its type.
    EXPECT_EQ(rows(QStringLiteral(
                       "select 转入现金,起始票号1,交班人,接班人,类型,下班时间 from 现金管理 where 结算号=") +
                   opened),
              QStringList{QStringLiteral("150.5|300001|开班登记|未知|首班|未知")});

    // A second opening is refused while 1001 has a registered shift, even with other figures, and
    // no second row appears.
    EXPECT_FALSE(shift->openShift(Money(), 400001));
    EXPECT_EQ(seller->prompter.errors.last(), QStringLiteral("当班人[1001]已进行过登记了！结算号:") + opened);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 现金管理 where 当班人='1001'")),
              QStringLiteral("1"));
}

TEST_F(ShiftSettlementTest, RollChangeMovesTheSerialToTheSecondRoll) {
    // 20 sales on 100001-100020 make the first roll's proposed end 100021, the first unused form.
    sellTickets(20);
    auto shift = registration();
    ASSERT_EQ(shift->mode(), ShiftRegistration::Mode::Settlement);
    EXPECT_EQ(shift->proposedNumbers().firstEnd, 100021);

    // An end below the first roll's start (100000 < 100001) and a second start of 0 are both
    // refused with the same message.
    EXPECT_FALSE(shift->changeRoll(100000, 200001));
    EXPECT_FALSE(shift->changeRoll(100021, 0));
    EXPECT_EQ(seller->prompter.errors, QStringList(2, QStringLiteral("票号填入不正确！")));
    ASSERT_TRUE(shift->changeRoll(100021, 200001));

    EXPECT_EQ(ReadSellerShift(seller->server, kSeller, shiftNumber).nextSerial(), 200001);
    // These 15 rows keep serials 100021-100035, yet the proposal counts them onto the second roll.
    // Its end is 200001 + 15 = 200016, and the forms torn are (100021 - 100001) + (200016 -
    // 200001) = 20 + 15 = 35.
    for (int index = 20; index < 35; ++index)
        addTicket(100001 + index, 1, QStringLiteral("25"), 0, QStringLiteral("售票"));
    auto later = registration();
    EXPECT_TRUE(later->rollChanged());
    const TicketNumbers proposed = later->proposedNumbers();
    EXPECT_EQ(proposed.firstEnd, 100021);
    EXPECT_EQ(proposed.secondEnd, 200016);
    EXPECT_EQ(proposed.torn(), 35);
}

TEST_F(ShiftSettlementTest, SettlesTheUnsettledRowsToTheFen) {
    // Three 25.5 tickets with insurance 1, one at 12.35, a refund of one of them and a hold. Sold
    // income is 3 × 25.5 + 12.35 = 88.85, the refund is -25.5, insurance is 1 + 1 + 1 - 1 = 2, and
    // the hold counts in none of them.
    addTicket(100001, 1, QStringLiteral("25.5"), 1, QStringLiteral("售票"));
    addTicket(100002, 1, QStringLiteral("25.5"), 1, QStringLiteral("售票"));
    addTicket(100003, 1, QStringLiteral("25.5"), 1, QStringLiteral("售票"));
    addTicket(100004, 1, QStringLiteral("12.35"), 0, QStringLiteral("售票"));
    addTicket(100005, -1, QStringLiteral("-25.5"), -1, QStringLiteral("退票"));
    addTicket(100006, 1, QStringLiteral("0"), 0, QStringLiteral("留位"));
    auto shift = registration();
    const ShiftTotals& totals = shift->totals();
    // soldCount 4 leaves out the refund row, whose count is -1, and the hold.
    EXPECT_EQ(totals.soldCount, 4);
    EXPECT_EQ(totals.salesIncome, Money::fromUnits(888500));
    EXPECT_EQ(totals.refundCount, -1);
    EXPECT_EQ(totals.refundAmount, -Money::fromUnits(255000));
    EXPECT_EQ(totals.insurance(), 2);
    // Cash due is the demo's 200 of change money plus 88.85, less 25.5, which gives 263.35.
    EXPECT_EQ(shift->cashDue(), Money::fromUnits(2633500));

    SettlementEntry entry = entryFor(*shift);
    // 100005 = 100001 + 4 sold, so the forms torn match the computer's count and no question is
    // asked. Handing over 263.30 leaves a difference of 263.30 - 263.35 = -0.05.
    entry.numbers.firstEnd = 100005;
    entry.handedOver = entry.received = Money::fromUnits(2633000);
    ShiftSettlement settlement(*shift);
    ASSERT_EQ(settlement.settle(entry), ShiftSettlement::Outcome::Settled)
        << seller->prompter.errors.join(u'\n').toStdString();
    EXPECT_TRUE(seller->prompter.questions.isEmpty());
    EXPECT_EQ(seller->prompter.informations.last(), QStringLiteral("结账成功！结算数据已成功登入。"));

    // 当班收入 is income net of refunds (88.85 - 25.5 = 63.35), and 差额 is the amount handed over minus
    // the amount due.
    EXPECT_EQ(rows(QStringLiteral(
                       "select 已结,类型,接班人,转出现金,当班收入,售票数量,售票收入,退票数量,退票金额,差额,"
                       "终止票号1,保险费 from 现金管理 where 结算号=") +
                   shiftNumber),
              QStringList{QStringLiteral("1|财务结算|3001|263.3|63.35|4|88.85|-1|-25.5|-0.05|100005|2")});
    // Five rows settle, the four sales and the refund; the hold, with no 结算号, stays at 已结账 0.
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票 where 已结账=1 and 结算号=") + shiftNumber),
              QStringLiteral("5"));
    EXPECT_EQ(value(QStringLiteral("select sum(票价) from 已售车票_往日 where 结算号=") + shiftNumber),
              QStringLiteral("63.35"));
    EXPECT_EQ(rows(QStringLiteral("select 已结账,结算号 from 已售车票 where 标志='留位'")),
              QStringList{QStringLiteral("0|")});
    // The entered first-roll end becomes ZZPH, the proposal for the next opening.
    EXPECT_EQ(settings.readSetting(u"ZZPH"), QStringLiteral("100005"));
    // Once settled, the seller has no unsettled sales left to total.
    EXPECT_EQ(ShiftRegistration::readTotals(seller->server, kSeller).soldCount, 0);
}

TEST_F(ShiftSettlementTest, RefusesBeforeWritingAnything) {
    sellTickets(3);
    // Each case changes one field of an otherwise valid entry and names the message and the field
    // the refusal must point at.
    struct Case {
        const char* name;
        std::function<void(SettlementEntry&)> change;
        QString message;
        ShiftSettlement::Field field;
    };
    const Case cases[] = {
        {"end before start", [](SettlementEntry& e) { e.numbers.firstEnd = 100000; },
         QStringLiteral("请正确填入终止票号!"), ShiftSettlement::Field::FirstEnd},
        {"no finance", [](SettlementEntry& e) { e.financeCode.clear(); },
         QStringLiteral("您没有选择财务结算人。"), ShiftSettlement::Field::Finance},
        {"finance is the seller", [](SettlementEntry& e) { e.financeCode = QStringLiteral("1001"); },
         QStringLiteral("末班结算人和财务人员不能为同一人。"), ShiftSettlement::Field::Finance},
        {"seller password", [](SettlementEntry& e) { e.sellerPassword = QStringLiteral("4321"); },
         QStringLiteral("当班人的密码不正确！"), ShiftSettlement::Field::SellerPassword},
        {"received differs", [](SettlementEntry& e) { e.received = e.received + Money::fromUnits(100); },
         QStringLiteral("实交现金与财务实收现金的数额不等!"), ShiftSettlement::Field::Received},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Errors are cleared per case so each case expects exactly one message, and a fresh
        // registration and entry keep one case's change out of the next.
        seller->prompter.errors.clear();
        auto shift = registration();
        SettlementEntry entry = entryFor(*shift);
        test.change(entry);
        ShiftSettlement settlement(*shift);
        EXPECT_EQ(settlement.settle(entry), ShiftSettlement::Outcome::Refused);
        EXPECT_EQ(settlement.refusedField(), test.field);
        EXPECT_EQ(seller->prompter.errors, QStringList{test.message});
    }
    // After all five refusals the shift is still open and no ticket row is marked settled.
    EXPECT_EQ(shiftState(), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票 where 已结账=1")), QStringLiteral("0"));

    auto shift = registration();
    SettlementEntry entry = entryFor(*shift);
    // Two more forms torn than the 3 the computer counted trigger a confirmation; answering no
    // declines and leaves the shift open.
    entry.numbers.firstEnd += 2;
    seller->prompter.answer = false;
    EXPECT_EQ(ShiftSettlement(*shift).settle(entry), ShiftSettlement::Outcome::Declined);
    EXPECT_EQ(
        seller->prompter.questions,
        QStringList{QStringLiteral("“实际撕票数” 大于 “电脑票数”\r电脑少登了2张票!\r\r是否要继续结算？")});
    EXPECT_EQ(shiftState(), QStringLiteral("0"));
}

TEST_F(ShiftSettlementTest, AWrongFinancePasswordHasThreeTries) {
    auto shift = registration();
    ShiftSettlement settlement(*shift);
    SettlementEntry entry = entryFor(*shift);
    entry.financePassword = QStringLiteral("0000");
    // The same ShiftSettlement object counts wrong finance passwords across settle() calls. After
    // kFinancePasswordTries failures even the right password 1234 is refused with the same
    // message, so 4 identical errors are recorded.
    for (int attempt = 0; attempt < ShiftSettlement::kFinancePasswordTries; ++attempt)
        EXPECT_EQ(settlement.settle(entry), ShiftSettlement::Outcome::Refused);
    EXPECT_EQ(settlement.financeTriesLeft(), 0);
    entry.financePassword = QStringLiteral("1234");
    EXPECT_EQ(settlement.settle(entry), ShiftSettlement::Outcome::Refused);
    EXPECT_EQ(seller->prompter.errors, QStringList(4, QStringLiteral("财务结算人的密码不正确！")));
    EXPECT_EQ(shiftState(), QStringLiteral("0"));
}

// The seller's connection, with a statement that breaks the one-open-shift rule slipped in at the
// end of every group it sends: the database fails the group after its other statements ran.
class GroupBreakingServer final : public AppServer {
  public:
    explicit GroupBreakingServer(AppServer& server) : server_(server) {}
    QCborValue call(const QString& method, const QCborArray& args) override {
        // Only statement groups are altered; every other call goes to the real connection
        // unchanged.
        if (method != wire::method::StatementGroup)
            return server_.call(method, args);
        QCborArray statements = args.at(0).toArray();
        statements.append(QStringLiteral("insert into 现金管理 (当班人,已结) values('1002',0)"));
        // The group is resent as a single array argument, the same shape the caller sent.
        return server_.call(method, QCborArray{statements});
    }

  private:
    // Held by reference, so the wrapped server must outlive this object.
    AppServer& server_;
};

TEST_F(ShiftSettlementTest, AFailureInTheMiddleLeavesTheShiftOpenAndCanBeRetried) {
    sellTickets(4);
    GroupBreakingServer breaking(seller->server);
    // The registration is built directly on the breaking connection and loaded before settling,
    // since registration() would use the seller's own connection.
    ShiftRegistration shift(breaking, seller->prompter, clock, settings, kSeller);
    shift.load();
    ShiftSettlement settlement(shift);
    EXPECT_EQ(settlement.settle(entryFor(shift)), ShiftSettlement::Outcome::Failed);
    ASSERT_FALSE(seller->prompter.errors.isEmpty());
    EXPECT_TRUE(
        seller->prompter.errors.last().startsWith(QStringLiteral("结账失败！结算数据未能正确提交！")));
    // Nothing of the failed group stays: the shift is open, no ticket is settled and the history
    // table is empty, so the group's earlier statements were undone with it.
    EXPECT_EQ(shiftState(), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票 where 已结账=1")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票_往日")), QStringLiteral("0"));

    // With the server stopped, the same settlement object reports Failed again. After the restart,
    // new desks log in for the admin and the seller, the shift is still open, and it settles on a
    // fresh registration.
    fixture.stop();
    EXPECT_EQ(settlement.settle(entryFor(shift)), ShiftSettlement::Outcome::Failed);
    ASSERT_TRUE(fixture.restart());
    admin = std::make_unique<LoggedInDesk>(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    seller = std::make_unique<LoggedInDesk>(fixture, kSeller, QStringLiteral("1234"));
    EXPECT_EQ(shiftState(), QStringLiteral("0"));
    auto retry = registration();
    EXPECT_EQ(ShiftSettlement(*retry).settle(entryFor(*retry)), ShiftSettlement::Outcome::Settled)
        << seller->prompter.errors.join(u'\n').toStdString();
    EXPECT_EQ(shiftState(), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 已售车票_往日")), QStringLiteral("4"));
}

TEST_F(ShiftSettlementTest, PrintsTheSettlementListAndSumsThePeriod) {
    sellTickets(2);
    auto shift = registration();
    ASSERT_EQ(ShiftSettlement(*shift).settle(entryFor(*shift)), ShiftSettlement::Outcome::Settled);

    // The list is read for the settled shift with the person and time of printing given. Entry 1
    // holds the sales income 2 × 25 = 50 and entry 12 the count of 2 tickets.
    const SettlementList list = ReadSettlementList(seller->server, shiftNumber, QStringLiteral("李红"),
                                                   QStringLiteral("2030-01-01 18:00"));
    ASSERT_EQ(list.lines.size(), 14);
    EXPECT_EQ(list.lines.at(1).value, QStringLiteral("50元 "));
    EXPECT_EQ(list.lines.at(12).value, QStringLiteral("2张 "));
    EXPECT_EQ(list.footer, QStringLiteral("保险费:0元  打印:李红  打印时间:2030-01-01 18:00"));

    QTemporaryDir printFolder;
    QStringList failures;
    // Print failures are collected through the callback rather than shown, and the form printer
    // writes to the PDF path set as its target.
    DeskPrinting printing(settings, printFolder.path(),
                          [&failures](const QString& text) { failures << text; });
    const QString pdf = printFolder.filePath(QStringLiteral("settlement.pdf"));
    printing.formPrinter().setTarget(pdf);
    SettlementListPanel panel(list);
    printing.printForm(&panel, seller->prompter);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(4) == "%PDF");
    EXPECT_EQ(printing.formPrinter().pagePictures().size(), 1);  // on the shared form paper

    // The span is summed twice. The second run finds the period already present and asks before
    // summing again, and the table then holds one row, whose 应结金额 of 50 is the income without the
    // 200 of change money.
    const PeriodSpan span{today().addDays(-1), today()};
    EXPECT_TRUE(GenerateAccountingPeriod(admin->server, admin->prompter, span));
    EXPECT_TRUE(GenerateAccountingPeriod(admin->server, admin->prompter, span));
    EXPECT_EQ(admin->prompter.questions.last(),
              QStringLiteral("财务期间[%1]数据已存在！是否要重新汇总？").arg(span.period()));
    EXPECT_EQ(rows(QStringLiteral("select 售票员,初始现金,售票数量,售票收入,应结金额 from 财务期间")),
              QStringList{QStringLiteral("1001 李红|200|2|50|50")});
}

TEST(AccountingPeriodSpan, KeepsTheSpanInThePast) {
    // For 2030-03-28 the proposal ends yesterday, 2030-03-27, and starts 2030-02-25. A span ending
    // today is pulled back to end on 2030-03-27 with its start moved to 2030-02-26, and the period
    // is named for the end's month, 2030-03, though the start falls in February.
    const QDate today(2030, 3, 28);
    const PeriodSpan proposed = ProposedPeriodSpan(today);
    EXPECT_EQ(proposed.start, QDate(2030, 2, 25));
    EXPECT_EQ(proposed.end, QDate(2030, 3, 27));
    const PeriodSpan corrected = CorrectedPeriodSpan({QDate(2030, 3, 1), QDate(2030, 3, 28)}, today);
    EXPECT_EQ(corrected.start, QDate(2030, 2, 26));
    EXPECT_EQ(corrected.end, QDate(2030, 3, 27));
    EXPECT_EQ(corrected.period(), QStringLiteral("2030-03"));
}

}  // namespace
