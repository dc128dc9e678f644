/*
 * Checks what AdmitToSaleDesk grants a seller, with or without an open cash shift and after a
 * server switch, and the caption it leads to. It also checks what the sale desk reads when it
 * opens: the shift's counters, the next serial, the fare float and the default travel date.
 * Finally, it checks that the pending-ticket file outlives the desk until the seller's tickets are
 * settled. The SaleStation fixture supplies the server statements and the desk.
 */
#include <gtest/gtest.h>

#include "common/format_stamp.h"
#include "sale/sale_desk.h"
#include "sale/seller_shift.h"
#include "tests/sale/sale_station.h"
#include "tests/support/qt_print.h"

namespace {

class SaleDeskOpening : public SaleStation {};

// The seller 1001 has a shift open; 1002's is settled first.
TEST_F(SaleDeskOpening, WithoutAShiftTheDeskOnlyHoldsAndAfterAServerSwitchItStaysShut) {
    // Settling 1002's shift leaves 1001 as the only seller with an open one.
    run(QStringLiteral("update 现金管理 set 已结=1 where 当班人='1002'"));
    const QString shift = value(QStringLiteral("select 结算号 from 现金管理 where 当班人='1001'"));
    const ModuleRights granted{true, true, true, true, true, true};
    struct Case {
        const char* seller;
        SaleDeskAttempt attempt;
        bool opens;
        bool sells;  // add, delete and print; edit (hold) is always kept
        const char* titleStrip;
        const char* refusal;
    };
    // 1001 opens either way with every right. 1002, without a shift, opens on a first attempt with
    // add, delete and print taken away. After a server switch, 1002 is refused with the
    // registration message, and 1001's title strip changes.
    const Case cases[] = {
        {"1001", SaleDeskAttempt::First, true, true, "前台售退票系统", ""},
        {"1001", SaleDeskAttempt::AfterServerSwitch, true, true, "售票及退票系统", ""},
        {"1002", SaleDeskAttempt::First, true, false, "前台售退票系统", ""},
        {"1002", SaleDeskAttempt::AfterServerSwitch, false, false, "", "请先在“1.售票登记”中进行售票登记！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seller);
        const SaleDeskAdmission admission =
            AdmitToSaleDesk(admin->server, QString::fromUtf8(c.seller), granted, c.attempt);
        EXPECT_EQ(admission.opens, c.opens);
        EXPECT_EQ(admission.refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(admission.titleStrip, QString::fromUtf8(c.titleStrip));
        // Only the seller with an open shift is handed its 结算号.
        EXPECT_EQ(admission.shiftNumber, c.seller == QStringLiteral("1001") ? shift : QString());
        if (c.opens) {
            const ModuleRights expected{true, c.sells, true, c.sells, true, c.sells};
            EXPECT_EQ(admission.rights.canAdd, expected.canAdd);
            EXPECT_EQ(admission.rights.canEdit, expected.canEdit);
            EXPECT_EQ(admission.rights.canDelete, expected.canDelete);
            EXPECT_EQ(admission.rights.canPrint, expected.canPrint);
        }
    }
    // With a shift, the caption ends in "ID:" and the shift number; without one, it states that
    // only holds and their cancelling are allowed.
    EXPECT_EQ(SaleDeskCaption(shift),
              QStringLiteral("前台售票系统         用小键盘的+ - * . 配合操作 更方便快捷      ID:") + shift);
    EXPECT_EQ(
        SaleDeskCaption(QString()),
        u"前台售票系统         用小键盘的+ - * . 配合操作 更方便快捷。        没有售票登记(仅可以\"留位\" 或 "
        u"\"取消留位\")");
}

// Unsettled tickets are the seller's sold ones: holds (price 0), refunds (negative), settled tickets
// and other sellers' tickets do not count. The next serial goes past them and the voided forms.
TEST_F(SaleDeskOpening, OpensWithTheSellersCountersAndTheNextSerial) {
    // Only tickets 1 and 2 count as unsettled. The next serial is firstRollStart plus those two
    // plus the three voided forms: 100001 + 2 + 3 = 100006.
    run(
        QStringLiteral("insert into 已售车票 (票号,售票员,数量,票价,标志,已结账) values"
                       "('000000000001','1001',1,32,'全票',0),('000000000002','1001',1,16,'半票',0),"
                       "('000000000003','1001',1,0,'留位',0),('000000000004','1001',-1,-32,'退票',0),"
                       "('000000000005','1001',1,32,'全票',1),('000000000006','1002',1,32,'全票',0)"));
    run(QStringLiteral("update 现金管理 set 废票数=3 where 当班人='1001'"));
    run(QStringLiteral("update 系统参数表 set 加收费用=2,票价浮动=10"));
    // The desk reads the parameters changed just above only after this reload.
    reloadParameters();
    auto desk = openDesk();
    EXPECT_EQ(desk->shift().unsettledTickets, 2);
    EXPECT_EQ(desk->shift().voidTickets, 3);
    EXPECT_EQ(desk->shift().firstRollStart, 100001);
    EXPECT_EQ(desk->shift().nextSerial(), 100006);

    const DeskOpening opening = desk->open();
    EXPECT_TRUE(opening.insuranceAvailable);
    EXPECT_EQ(opening.fareFloatText, u"10%");
    // With no trip chosen yet, the travel date defaults to today, labelled (当天), and a subtotal of
    // two full and one half ticket is zero.
    EXPECT_EQ(desk->travelDate().date, today());
    EXPECT_EQ(desk->travelDate().saleKind, u"(当天)");
    EXPECT_FALSE(desk->trip());
    EXPECT_EQ(desk->subtotal({2, 1}), Money());
}

// The pending-ticket file survives the desk's closing while tickets are unsettled and is emptied at
// the first opening after the settlement.
TEST_F(SaleDeskOpening, ThePendingTicketsLastUntilTheShiftIsSettled) {
    {
        // This desk lives only inside the block and is closed there, so the next openDesk starts
        // from what the file kept.
        auto desk = openDesk();
        ASSERT_TRUE(chooseTrip(*desk, QStringLiteral("广州"), QStringLiteral("1101")).sellable);
        SaleRequest request;
        request.counts = {2, 0};
        ASSERT_EQ(desk->sellByCount(request).written(), 2);
        desk->close();
    }
    // A fresh desk reads back both tickets, because none is settled yet.
    EXPECT_EQ(openDesk()->pendingTickets().tickets().size(), 2);
    run(QStringLiteral("update 已售车票 set 已结账=1 where 售票员='1001'"));
    // After settlement, this opening empties the pending tickets.
    EXPECT_TRUE(openDesk()->pendingTickets().tickets().isEmpty());
}

}  // namespace
