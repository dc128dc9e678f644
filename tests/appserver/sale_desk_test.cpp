/*
 * Drives the server's SaleDesk call over the wire the way a desk in remote mode makes it, then
 * reads back what it wrote to 已售车票, the DeskList day counter and 发车表. Sale holds one call's values
 * and turns them into the 18 arguments; rowTemplate builds the row insert whose placeholders the
 * server fills in for each ticket. Each test logs in two desks in SetUp: admin reads tables
 * through rows, liveSeats and dayCounter, and seller (1001) makes the sales. The tests cover seat
 * choice, ticket numbering, holds, refused templates and arguments, rights, locks, rollback after
 * a failed row, and eight desks selling one trip at once.
 */
#include <QDate>
#include <QStringList>

#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "common/money.h"
#include "common/sql.h"
#include "common/ticket_number.h"
#include "tests/appserver/station_test.h"
#include "tests/support/qt_print.h"

namespace {

// Error text of a sale refused because another desk holds a lock. The concurrency test treats a
// reply containing it as "ask again" and any other error as a failure.
const QString kLocked = QStringLiteral("锁定记录不成功");

// The values every row of one sale shares, as the sale desk fills them into its row insert.
struct RowValues {
    QString trip = QStringLiteral("1101");
    QString route = QStringLiteral("广州班");
    QString travelDate;
    QString departure = QStringLiteral("06:30");
    QString stop = QStringLiteral("广州");
    QString seller = QStringLiteral("1001");
    QString soldAt = QStringLiteral("2031-01-02 08:15.30");
    QString bay = QStringLiteral("01号卡位");
    QString tripType = QStringLiteral("专线");
    QString bus = QStringLiteral("豪华空调大巴");
    // Written unquoted through sqlInt into 结算号; the first test reads it back as 7.
    int shift = 7;
    // Written into 保险额 for a sale; the first test reads back 2. A hold writes 0 instead.
    int insurance = 2;
};

// The sale desk's row insert with its placeholders, a sale's or a hold's.
QString rowTemplate(const RowValues& row, bool hold) {
    // A hold costs 0 and names the seller as 检票员 by reusing %6, with '无需检票' as its check time. It
    // leaves out 结算号 and 流水号, which the hold test then reads as NULL.
    if (hold) {
        // PH_NO, ZW_H and BZ_S are left for the server to replace on each row: PH_NO becomes the
        // ticket number in both 票号 and 原票号, ZW_H the seat, BZ_S the kind (全票, 半票 or 留位).
        return QStringLiteral(
                   "insert into 已售车票 "
                   "(票号,车次,行车方向,乘车日期,乘车时间,座位号,到站,数量,票价,售票员,售出时间,"
                   "检票员,检票时间,停靠卡位,类型,车型,标志,已结账,原票号,PID,开出,保险额) "
                   "values('PH_NO',%1,%2,%3,"
                   "%4,'ZW_H',%5,1,0,%6,%7,%6,'无需检票',%8,%9,%10,'BZ_S',0,'PH_NO','0','否',0)")
            .arg(sqlText(row.trip), sqlText(row.route), sqlText(row.travelDate), sqlText(row.departure),
                 sqlText(row.stop), sqlText(row.seller), sqlText(row.soldAt), sqlText(row.bay),
                 sqlText(row.tripType))
            .arg(sqlText(row.bus));
    }
    // A sale's insert adds PJ_JE for the fare and LS_H for the serial; the server fills both per
    // row, e.g. 250000 and 120 for the first full ticket. It lists 24 columns and 24 values, a
    // count the server checks.
    return QStringLiteral(
               "insert into 已售车票 "
               "(票号,车次,行车方向,乘车日期,乘车时间,座位号,到站,数量,票价,售票员,售出时间,"
               "检票员,检票时间,停靠卡位,类型,车型,标志,已结账,原票号,PID,开出,结算号,流水号,保险额) "
               "values('PH_NO',%1,%2,%3,%4,'ZW_H',%5,1,PJ_JE,%6,%7,'未知','未检',%8,%9,%10,'BZ_S',0,'PH_NO','"
               "0',"
               "'否',%11,LS_H,%12)")
        .arg(sqlText(row.trip), sqlText(row.route), sqlText(row.travelDate), sqlText(row.departure),
             sqlText(row.stop), sqlText(row.seller), sqlText(row.soldAt), sqlText(row.bay),
             sqlText(row.tripType))
        .arg(sqlText(row.bus), sqlInt(row.shift), sqlInt(row.insurance));
}

// One SaleDesk call as a desk in remote mode makes it.
struct Sale {
    int full = 1;
    int half = 0;
    // 25 yuan reads back as 250000 in 票价, so one yuan is 10000 units; the half price of 125000
    // units is 12.5 yuan.
    Money fullPrice = Money::fromYuan(25);
    Money halfPrice = Money::fromUnits(125000);
    // 0 locks the trip's own key, 1 a table lock; the server refuses 2.
    int lockMode = 0;
    // With first seat 1 seats are taken upward from 1; with a higher first seat they are taken
    // downward from seatCount and never below the first seat (see
    // ChoosesTheSeatsAsTheLocalSaleDoes).
    int firstSeat = 1;
    int seatCount = 45;
    bool hold = false;
    // 0 means no chosen seat; any other value sells only that seat.
    int chosenSeat = 0;
    // Thirty days ahead, so the day counter for this trip does not exist yet; the first test
    // asserts that.
    QDate travel = QDate::currentDate().addDays(30);
    QString trip = QStringLiteral("1101");
    // The rows of one call get consecutive serials from here: 120, 121, 122 for three tickets.
    qint64 firstSerial = 120;
    QString seller = QStringLiteral("1001");
    QString stop = QStringLiteral("广州");
    // Only true moves 发车表's sold count.
    bool today = false;
    QString statementTemplate;  // the desk's own for the values above when empty

    // Only trip, date, stop and seller follow the sale; the rest keep RowValues' defaults, which
    // the server's checks accept.
    RowValues row() const {
        RowValues values;
        values.trip = trip;
        values.travelDate = travelDate();
        values.stop = stop;
        values.seller = seller;
        return values;
    }
    QString travelDate() const { return travel.toString(QStringLiteral("yyyy-MM-dd")); }
    // Two-digit year, month and day, then the trip: the key another desk passes to lock mode 0 to
    // hold this trip.
    QString lockKey() const { return travel.toString(QStringLiteral("yy-MM-dd")) + trip; }
    // Six characters long: a reply line of 15 is 3 for kind and seat plus prefix, 4-character trip
    // and 2-digit seat (15 = 3 + 6 + 4 + 2). Its end depends on the travel day, which the
    // out-of-range test exploits.
    QString prefix() const { return TicketNumberPrefix(QDate::currentDate(), travel); }

    // Index 0 is the template, 1 and 2 the counts, 3 and 4 prices in units, 5 the lock mode, 6 to
    // 9 seats and hold, 10 to 16 date, trip, serial, seller, stop, prefix and lock date, 17 today.
    // Server errors number them from 1.
    QCborArray arguments() const {
        return {statementTemplate.isEmpty() ? rowTemplate(row(), hold) : statementTemplate,
                full,
                half,
                qint64(fullPrice.units()),
                qint64(halfPrice.units()),
                lockMode,
                firstSeat,
                seatCount,
                hold ? 1 : 0,
                chosenSeat,
                travelDate(),
                trip,
                firstSerial,
                seller,
                stop,
                prefix(),
                travel.toString(QStringLiteral("yy-MM-dd")),
                today ? 1 : 0};
    }
};

wire::Reply sell(WireClient& desk, const Sale& sale) {
    return desk.call(QStringLiteral("SaleDesk"), sale.arguments());
}

// The reply's lines, without the line break that ends each.
QStringList replyLines(const wire::Reply& reply) {
    QStringList lines = reply.result.toString().split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every row of a query, cells joined with "|".
QStringList rows(WireClient& desk, const QString& query) {
    // A refused query becomes one line naming it, so the comparison fails with a readable message
    // instead of dereferencing nothing.
    const auto result = desk.query(query);
    if (!result)
        return {QStringLiteral("query refused: ") + query};
    QStringList lines;
    for (const QList<QVariant>& row : result->rows) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells.append(cell.isNull() ? QStringLiteral("NULL") : cell.toString());
        lines.append(cells.join(u'|'));
    }
    return lines;
}

// The seats of the sale's trip and date that have a live row, in order.
QStringList liveSeats(WireClient& desk, const Sale& sale) {
    // A refunded row (标志 '退票') frees its seat, so only other rows count as live.
    return rows(desk, QStringLiteral("select 座位号 from 已售车票 where 乘车日期='%1' and 车次='%2' and "
                                     "标志<>'退票' order by 座位号")
                          .arg(sale.travelDate(), sale.trip));
}

// DeskList keys the counter by the yy-MM-dd date and the trip; an empty list means no counter row
// exists, "0" a row with nothing sold.
QStringList dayCounter(WireClient& desk, const Sale& sale) {
    return rows(desk, QStringLiteral("select SSUM from DeskList where DATE0='%1' and CCNO='%2'")
                          .arg(sale.travel.toString(QStringLiteral("yy-MM-dd")), sale.trip));
}

// A row already on the trip, written as a desk writes it.
qint64 addTicket(WireClient& desk, const Sale& sale, const QString& seat, const QString& flag, int serial) {
    return desk.execute(QStringLiteral("insert into 已售车票 (票号,原票号,车次,乘车日期,座位号,标志,售票员) "
                                       "values('%1','%1','%2','%3','%4','%5','1001')")
                            .arg(sale.prefix() + sale.trip.left(2) + QString::number(9000 + serial),
                                 sale.trip, sale.travelDate(), seat, flag));
}

// Replaces every occurrence on a copy; the cases pick texts that occur once in the good template.
QString changed(const QString& text, QStringView from, QStringView to) {
    return QString(text).replace(from.toString(), to.toString());
}

// True only when the call succeeds and the server grants the lock; a lock held elsewhere gives
// false.
bool lock(WireClient& desk, int mode, const QString& key) {
    const wire::Reply reply = desk.call(QStringLiteral("lock"), {mode, key});
    return reply.ok && reply.result.toBool();
}

// Only checks that the call went through.
bool unlock(WireClient& desk, int mode, const QString& key) {
    return desk.call(QStringLiteral("unlock"), {mode, key}).ok;
}

class SaleDeskTest : public StationTest {
  protected:
    SaleDeskTest() : StationTest(ServerFixture::Options{true}) {}

    // Stops when the base fixture skipped or failed, so no login is tried against a server that
    // did not start.
    void SetUp() override {
        StationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        admin = desk();
        seller = logIn(QStringLiteral("1001"));
        ASSERT_TRUE(admin && seller);
    }

    // Returns nullptr without a failure of its own; each caller asserts on the result.
    std::unique_ptr<WireClient> logIn(const QString& code, const QString& password = QStringLiteral("1234")) {
        auto client = std::make_unique<WireClient>();
        if (!client->connectTo(server.host(), server.port()) || !client->login(code, password))
            return nullptr;
        return client;
    }

    // Reads tables and runs setup inserts; seller only sells.
    std::unique_ptr<WireClient> admin;
    std::unique_ptr<WireClient> seller;
};

// Two full and one half: full tickets take seats 01 and 02 with kind Q, the half one 03 with kind
// B, serials 120 to 122, and the counter reads 3.
TEST_F(SaleDeskTest, SellsFullTicketsFirstThenHalfOnesAndMakesTheDayCounter) {
    Sale sale;
    sale.full = 2;
    sale.half = 1;
    ASSERT_TRUE(dayCounter(*admin, sale).isEmpty()) << "no counter that far ahead yet";

    const wire::Reply reply = sell(*seller, sale);
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    const QString number = sale.prefix() + QStringLiteral("1101");
    // Each line is the kind letter, the two-digit seat, then the ticket number, which itself ends
    // in the seat.
    EXPECT_EQ(replyLines(reply), (QStringList{u"Q01"_qs + number + u"01"_qs, u"Q02"_qs + number + u"02"_qs,
                                              u"B03"_qs + number + u"03"_qs}));
    EXPECT_TRUE(reply.result.toString().endsWith(u"03\r\n")) << "every line ends with a line break";

    const auto row = [&](const QString& seat, const QString& fare, const QString& flag,
                         const QString& serial) {
        return QStringLiteral("%1|%1|1101|%2|%3|广州|1|%4|1001|未知|未检|%5|false|否|7|%6|2")
            .arg(number + seat, sale.travelDate(), seat, fare, flag, serial);
    };
    EXPECT_EQ(rows(*admin, QStringLiteral(
                               "select 票号,原票号,车次,乘车日期,座位号,到站,数量,票价,售票员,检票员,"
                               "检票时间,标志,已结账,开出,结算号,流水号,保险额 from 已售车票 order by 票号")),
              (QStringList{row(u"01"_qs, u"250000"_qs, u"全票"_qs, u"120"_qs),
                           row(u"02"_qs, u"250000"_qs, u"全票"_qs, u"121"_qs),
                           row(u"03"_qs, u"125000"_qs, u"半票"_qs, u"122"_qs)}));
    EXPECT_EQ(dayCounter(*admin, sale), QStringList{QStringLiteral("3")});
}

// Which seats a sale takes, on a trip whose seats `taken` already have a live row (and seat 02 a
// refunded one, which leaves it free).
TEST_F(SaleDeskTest, ChoosesTheSeatsAsTheLocalSaleDoes) {
    // Each case gets a fresh travel day, so its taken seats and counter never mix with another's.
    struct Case {
        const char* name;
        int firstSeat;
        int seatCount;
        QStringList taken;
        int chosenSeat;
        int full;
        int half;
        QStringList written;  // kind and seat of each line
    };
    // Traces: seats 5 to 8 with 07 taken and six asked give 08, 06, 05 and stop at the first seat.
    // A chosen seat sells one ticket whatever the counts, Q if any full one was asked for, else B.
    const Case cases[] = {
        {"upward from 1, past taken seats", 1, 45, {"01", "03"}, 0, 2, 1, {"Q02", "Q04", "B05"}},
        {"downward from the seat count when the first seat is 5", 5, 45, {}, 0, 3, 0, {"Q45", "Q44", "Q43"}},
        {"downward never below the first seat", 5, 8, {"07"}, 0, 6, 0, {"Q08", "Q06", "Q05"}},
        {"5 asked for with 3 free", 1, 6, {"01", "03", "05"}, 0, 5, 0, {"Q02", "Q04", "Q06"}},
        {"a chosen seat", 1, 45, {}, 7, 2, 1, {"Q07"}},
        {"a chosen seat with no full ticket asked for is a half one", 1, 45, {}, 12, 0, 3, {"B12"}},
        {"a chosen seat below the first seat on sale", 5, 45, {}, 2, 1, 0, {"Q02"}},
        {"a chosen seat that is taken", 1, 45, {"07"}, 7, 1, 0, {}},
        {"nothing asked for", 1, 45, {}, 0, 0, 0, {}},
    };
    int day = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sale sale;
        sale.travel = QDate::currentDate().addDays(day++);
        sale.firstSeat = c.firstSeat;
        sale.seatCount = c.seatCount;
        sale.chosenSeat = c.chosenSeat;
        sale.full = c.full;
        sale.half = c.half;
        int serial = 0;
        for (const QString& seat : c.taken)
            ASSERT_EQ(addTicket(*admin, sale, seat, QStringLiteral("全票"), ++serial), 1);
        // Every case carries a refunded 02, which stays free: the first case sells Q02 past taken
        // 01.
        ASSERT_EQ(addTicket(*admin, sale, QStringLiteral("02"), QStringLiteral("退票"), ++serial), 1);

        const wire::Reply reply = sell(*seller, sale);
        ASSERT_TRUE(reply.ok) << reply.error.toStdString();
        QStringList written;
        for (const QString& line : replyLines(reply)) {
            EXPECT_EQ(line.size(), 15) << line.toStdString();
            EXPECT_EQ(line.mid(3), sale.prefix() + sale.trip + line.mid(1, 2));
            written.append(line.left(3));
        }
        EXPECT_EQ(written, c.written);
        // Even a sale that writes nothing leaves a counter row, reading 0.
        EXPECT_EQ(dayCounter(*admin, sale), QStringList{QString::number(c.written.size())});
    }
}

// Two rows exist (one refunded), so new numbers go on as 03 and 04, all with seat 00. With 4
// seats, five asked stop after two; the counter counts only the desk's own 2.
TEST_F(SaleDeskTest, ANoSeatTripNumbersItsTicketsCountingRefundsAndStopsAtTheSeatCount) {
    Sale sale;
    sale.trip = QStringLiteral("A100");
    sale.seatCount = 4;
    sale.full = 5;
    ASSERT_EQ(addTicket(*admin, sale, QStringLiteral("00"), QStringLiteral("全票"), 1), 1);
    ASSERT_EQ(addTicket(*admin, sale, QStringLiteral("00"), QStringLiteral("退票"), 2), 1);

    const wire::Reply reply = sell(*seller, sale);
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    const QString third = sale.prefix() + QStringLiteral("A10003");
    const QString fourth = sale.prefix() + QStringLiteral("A10004");
    EXPECT_EQ(replyLines(reply), (QStringList{u"Q00"_qs + third, u"Q00"_qs + fourth}));
    EXPECT_EQ(
        rows(*admin, QStringLiteral("select 票号,座位号,流水号 from 已售车票 where 流水号>0 order by 票号")),
        (QStringList{third + u"|00|120"_qs, fourth + u"|00|121"_qs}));

    const wire::Reply full = sell(*seller, sale);
    ASSERT_TRUE(full.ok) << full.error.toStdString();
    // An ok reply with an empty result means the trip is full.
    EXPECT_EQ(full.result.toString(), QString()) << "the trip has as many rows as seats";
    EXPECT_EQ(dayCounter(*admin, sale), QStringList{QStringLiteral("2")});
}

// Both tickets are kind L, whatever full or half, and the counter counts holds too.
TEST_F(SaleDeskTest, HoldsCostNothingAndHaveNoSerial) {
    Sale sale;
    sale.hold = true;
    sale.full = 1;
    sale.half = 1;
    const wire::Reply reply = sell(*seller, sale);
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    const QString number = sale.prefix() + QStringLiteral("1101");
    EXPECT_EQ(replyLines(reply), (QStringList{u"L01"_qs + number + u"01"_qs, u"L02"_qs + number + u"02"_qs}));
    EXPECT_EQ(rows(*admin, QStringLiteral(
                               "select 座位号,票价,标志,检票员,检票时间,结算号,流水号,保险额 from 已售车票 "
                               "order by 座位号")),
              (QStringList{QStringLiteral("01|0|留位|1001|无需检票|NULL|NULL|0"),
                           QStringLiteral("02|0|留位|1001|无需检票|NULL|NULL|0")}));
    EXPECT_EQ(dayCounter(*admin, sale), QStringList{QStringLiteral("2")});
}

TEST_F(SaleDeskTest, MovesTheDepartureTablesSoldCountOnlyForASaleToday) {
    // The update must hit exactly the one departure row of trip 1101.
    ASSERT_EQ(admin->execute(QStringLiteral("update 发车表 set 检票='是' where 车次='1101'")), 1);
    const auto soldToday = [&] {
        return rows(*admin, QStringLiteral("select 售出 from 发车表 where 车次='1101'"));
    };
    Sale today;
    today.travel = QDate::currentDate();
    today.today = true;
    today.full = 2;
    // The demo data already holds today's counter row at 0.
    ASSERT_EQ(dayCounter(*admin, today), QStringList{QStringLiteral("0")}) << "the demo's counter";
    ASSERT_TRUE(sell(*seller, today).ok);
    EXPECT_EQ(dayCounter(*admin, today), QStringList{QStringLiteral("2")});
    EXPECT_EQ(soldToday(), QStringList{QStringLiteral("2")});

    // Two days ahead: the counter moves, 发车表 stays at 2.
    Sale later;
    later.travel = QDate::currentDate().addDays(2);
    later.full = 3;
    ASSERT_TRUE(sell(*seller, later).ok);
    EXPECT_EQ(dayCounter(*admin, later), QStringList{QStringLiteral("3")});
    EXPECT_EQ(soldToday(), QStringList{QStringLiteral("2")});
}

// Each case changes one thing in an otherwise accepted call; each must be refused as NotPermitted
// with no row and no counter written.
TEST_F(SaleDeskTest, RefusesATemplateThatIsNotTheSaleDesksInsertAndWritesNothing) {
    const QString good = rowTemplate(Sale().row(), false);
    struct Case {
        const char* name;
        std::function<void(Sale&)> change;
        const char* why;
    };
    const Case cases[] = {
        {"another table",
         [&](Sale& s) { s.statementTemplate = changed(good, u"into 已售车票", u"into 重打车票"); },
         "writes 重打车票"},
        {"an extra column",
         [&](Sale& s) {
             s.statementTemplate =
                 changed(changed(good, u"保险额)", u"保险额,承运客车)"), u",2)", u",2,'x')");
         },
         "columns"},
        {"a sub-select",
         [&](Sale& s) {
             s.statementTemplate =
                 changed(good, u"'广州班'", u"(select 操作员代号 from 操作员 where 角色='系统管理员')");
         },
         "sub-select"},
        {"a function call",
         [&](Sale& s) { s.statementTemplate = changed(good, u"'06:30'", u"left('06:30',5)"); }, "function"},
        {"two statements",
         [&](Sale& s) { s.statementTemplate = good + QStringLiteral("; delete from 已售车票"); },
         "one statement"},
        {"a comment", [&](Sale& s) { s.statementTemplate = good + QStringLiteral(" -- 1"); },
         "cannot be read"},
        {"a quote pasted into the stop name",
         [&](Sale& s) {
             s.stop = QStringLiteral("广州'北");
             s.statementTemplate = changed(good, u"'广州'", u"'广州'北'");
         },
         "cannot be read"},
        {"a value slipped in through the stop name",
         [&](Sale& s) {
             // The extra quoted value turns 24 values into 25 for 24 columns.
             s.stop = QStringLiteral("广州','x");
             s.statementTemplate = changed(good, u"'广州'", u"'广州','x'");
         },
         "25 values"},
        {"a ticket settled already",
         [&](Sale& s) { s.statementTemplate = changed(good, u"'BZ_S',0", u"'BZ_S',1"); }, "已结账"},
        {"a fixed ticket number",
         [&](Sale& s) { s.statementTemplate = changed(good, u"values('PH_NO'", u"values('120910110101'"); },
         "PH_NO"},
        {"another trip",
         [&](Sale& s) {
             s.statementTemplate = good;
             s.trip = QStringLiteral("1102");
         },
         "车次"},
        {"another seller", [&](Sale& s) { s.statementTemplate = changed(good, u"'1001'", u"'1002'"); },
         "售票员"},
        {"a hold's insert for a sale", [&](Sale& s) { s.statementTemplate = rowTemplate(s.row(), true); },
         "hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sale sale;
        c.change(sale);
        const wire::Reply reply = sell(*seller, sale);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.code, wire::ErrorCode::NotPermitted);
        // The desk reads that the template is wrong; the log says how (c.why).
        EXPECT_TRUE(reply.error.contains(QStringLiteral("售票模板"))) << c.why << reply.error.toStdString();
        EXPECT_EQ(rows(*admin, QStringLiteral("select count(*) from 已售车票")),
                  QStringList{QStringLiteral("0")});
        EXPECT_TRUE(dayCounter(*admin, sale).isEmpty());
    }

    // The same stop name, its quote doubled as the desk writes it, is only a name.
    Sale quoted;
    quoted.stop = QStringLiteral("广州'北");
    const wire::Reply reply = sell(*seller, quoted);
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(rows(*admin, QStringLiteral("select 到站 from 已售车票")),
              QStringList{QStringLiteral("广州'北")});
}

// Each case breaks one of the default arguments; the error names it counted from 1, so a[1] shows
// as 第2个参数.
TEST_F(SaleDeskTest, RefusesArgumentsOutOfRange) {
    struct Case {
        const char* name;
        std::function<void(QCborArray&)> change;
        const char* why;
    };
    const Case cases[] = {
        {"17 arguments", [](QCborArray& a) { a.removeLast(); }, "应为18个"},
        {"61 full tickets", [](QCborArray& a) { a[1] = 61; }, "第2个参数"},
        {"a negative half count", [](QCborArray& a) { a[2] = -1; }, "第3个参数"},
        {"a negative price", [](QCborArray& a) { a[3] = -10000; }, "第4个参数"},
        {"lock mode 2", [](QCborArray& a) { a[5] = 2; }, "第6个参数"},
        {"no seats", [](QCborArray& a) { a[7] = 0; }, "第8个参数"},
        {"61 seats", [](QCborArray& a) { a[7] = 61; }, "第8个参数"},
        {"a chosen seat past the seat count", [](QCborArray& a) { a[9] = 46; }, "第10个参数"},
        {"30 February", [](QCborArray& a) { a[10] = QStringLiteral("2031-02-30"); }, "第11个参数"},
        {"a trip with a blank", [](QCborArray& a) { a[11] = QStringLiteral("11 1"); }, "第12个参数"},
        {"a seller with a line break", [](QCborArray& a) { a[13] = QStringLiteral("1001\n"); }, "第14个参数"},
        {"a prefix of another travel day",
         [](QCborArray& a) { a[15] = a[15].toString().left(4) + QStringLiteral("00"); }, "第16个参数"},
        {"a lock date of another day", [](QCborArray& a) { a[16] = QStringLiteral("31-01-01"); },
         "第17个参数"},
        {"today 2", [](QCborArray& a) { a[17] = 2; }, "第18个参数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from arguments the server accepts, so only the changed one can be the reason.
        QCborArray arguments = Sale().arguments();
        c.change(arguments);
        const wire::Reply reply = seller->call(QStringLiteral("SaleDesk"), arguments);
        EXPECT_EQ(reply.code, wire::ErrorCode::BadArguments);
        EXPECT_TRUE(reply.error.contains(QString::fromUtf8(c.why))) << reply.error.toStdString();
    }
    EXPECT_EQ(rows(*admin, QStringLiteral("select count(*) from 已售车票")),
              QStringList{QStringLiteral("0")});
}

TEST_F(SaleDeskTest, OnlyTheLoggedInOperatorWithTheSaleRightSells) {
    struct Case {
        const char* login;
        const char* password;
        const char* seller;
        bool sells;
    };
    const Case cases[] = {
        {"2001", "1234", "2001", false},  // the gate
        {"3001", "1234", "3001", false},  // finance, who may register shifts but not sell
        {"1002", "1234", "1001", false},  // a seller selling in another's name
        {"1002", "1234", "1002", true},  {"9999", "test-admin-password", "9999", true},
    };
    // A separate day per case keeps a successful sale from touching the next case's seats.
    int day = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        auto desk = logIn(QString::fromUtf8(c.login), QString::fromUtf8(c.password));
        ASSERT_TRUE(desk);
        Sale sale;
        sale.travel = QDate::currentDate().addDays(day++);
        sale.seller = QString::fromUtf8(c.seller);
        const wire::Reply reply = sell(*desk, sale);
        EXPECT_EQ(reply.ok, c.sells) << reply.error.toStdString();
        if (!c.sells) {
            EXPECT_EQ(reply.code, wire::ErrorCode::NotPermitted);
        }
        // A default sale has one full ticket, so a permitted sale leaves exactly one live seat.
        EXPECT_EQ(liveSeats(*admin, sale).size(), c.sells ? 1 : 0);
    }
}

TEST_F(SaleDeskTest, ALockHeldByAnotherDeskRefusesTheSale) {
    auto other = logIn(QStringLiteral("1002"));
    ASSERT_TRUE(other);
    const Sale sale;
    struct Case {
        const char* name;
        int mode;
        QString key;
        int saleMode;
    };
    // The third case shows that a sale under a table lock is refused by any lock held elsewhere,
    // not only its own trip's.
    const Case cases[] = {
        {"the trip's lock", 0, sale.lockKey(), 0},
        {"a table lock", 1, QStringLiteral("anything"), 0},
        {"another trip's lock, sold under a table lock", 0, QStringLiteral("31-01-011102"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(lock(*other, c.mode, c.key));
        Sale attempt = sale;
        attempt.lockMode = c.saleMode;
        const wire::Reply reply = sell(*seller, attempt);
        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(reply.error.contains(kLocked)) << reply.error.toStdString();
        // Each case releases its lock, so the next starts from no lock held.
        EXPECT_TRUE(unlock(*other, c.mode, c.key));
    }
    EXPECT_EQ(liveSeats(*admin, sale), QStringList());
    EXPECT_TRUE(dayCounter(*admin, sale).isEmpty());
    const wire::Reply unlocked = sell(*seller, sale);
    EXPECT_TRUE(unlocked.ok) << unlocked.error.toStdString();
    EXPECT_EQ(liveSeats(*admin, sale), QStringList{QStringLiteral("01")});

    // A desk holding a lock of its own sells in local mode, not with SaleDesk.
    ASSERT_TRUE(lock(*seller, 0, QStringLiteral("31-01-011102")));
    const wire::Reply own = sell(*seller, sale);
    EXPECT_FALSE(own.ok);
    EXPECT_TRUE(own.error.contains(QStringLiteral("请先解锁"))) << own.error.toStdString();
    EXPECT_TRUE(unlock(*seller, 0, QStringLiteral("31-01-011102")));

    EXPECT_TRUE(lock(*other, 0, sale.lockKey())) << "a sale leaves the trip's lock free";
}

// A row that the database refuses halfway through a sale takes the whole sale back with it.
TEST_F(SaleDeskTest, AFailureHalfwayWritesNothingAndFreesTheLock) {
    // PostgreSQL needs a trigger function and a trigger, SQLite a single trigger; both abort any
    // insert of seat 03.
    const QStringList trigger =
        server.onPostgres()
            ? QStringList{QStringLiteral(
                              "CREATE FUNCTION refuse_seat_three() RETURNS trigger LANGUAGE plpgsql AS $$ "
                              "BEGIN "
                              "IF NEW.\"座位号\" = '03' THEN RAISE EXCEPTION 'seat 03 is broken'; END IF; "
                              "RETURN NEW; END $$"),
                          QStringLiteral(
                              "CREATE TRIGGER refuse_seat_three BEFORE INSERT ON \"已售车票\" FOR EACH "
                              "ROW EXECUTE FUNCTION refuse_seat_three()")}
            : QStringList{QStringLiteral(
                  "CREATE TRIGGER refuse_seat_three BEFORE INSERT ON \"已售车票\" WHEN "
                  "NEW.\"座位号\" = '03' BEGIN SELECT RAISE(ABORT, 'seat 03 is broken'); END")};
    // Executed on the database directly, not over the wire.
    for (const QString& statement : trigger)
        ASSERT_NE(executeDirectly(statement), -1);

    Sale sale;
    // Four full tickets reach seat 03 on the third row, after two rows were already written.
    sale.full = 4;
    const wire::Reply reply = sell(*seller, sale);
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.error.contains(QStringLiteral("此次售票已撤销"))) << reply.error.toStdString();
    EXPECT_EQ(rows(*admin, QStringLiteral("select count(*) from 已售车票")),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(dayCounter(*admin, sale).isEmpty()) << "the day counter made for the sale went with it";

    auto other = logIn(QStringLiteral("1002"));
    ASSERT_TRUE(other);
    // The other desk can take the trip's lock, so the failed sale released it.
    EXPECT_TRUE(lock(*other, 0, sale.lockKey()));
    EXPECT_TRUE(unlock(*other, 0, sale.lockKey()));
    // Two tickets take 01 and 02 and never reach the refused seat.
    sale.full = 2;
    const wire::Reply after = sell(*seller, sale);
    EXPECT_TRUE(after.ok) << after.error.toStdString();
    EXPECT_EQ(replyLines(after).size(), 2);
}

// Eight logged-in desks start together and sell the same trip two seats at a time until it is full,
// asking again whenever another holds the trip's lock; on PostgreSQL half of them go through a
// second ticketd on the same database.
TEST_F(SaleDeskTest, EightDesksSellingOneTripAtOnceNeverSellASeatTwice) {
    constexpr int kDesks = 8;
    // Bounds each desk's loop so a trip that never fills ends the thread.
    constexpr int kMostCalls = 100000;
    std::unique_ptr<ServerFixture> second;
    if (server.onPostgres()) {
        // A second server on the same PostgreSQL database, so locks must hold across two servers.
        second = std::make_unique<ServerFixture>(
            ServerFixture::Options{false, {}, ServerFixture::Engine::Postgres, server.postgresConninfo()});
        ASSERT_TRUE(second->started()) << second->failure().toStdString();
    }
    struct Outcome {
        QStringList lines;
        QStringList failures;
    };
    std::vector<Outcome> outcomes(kDesks);
    std::latch allLoggedIn(kDesks);
    std::vector<std::thread> desks;
    for (int desk = 0; desk < kDesks; ++desk) {
        // Odd desks use the second server when there is one.
        const ServerFixture* fixture = second && desk % 2 == 1 ? second.get() : &server;
        desks.emplace_back([&outcomes, &allLoggedIn, fixture, desk] {
            Outcome& outcome = outcomes[size_t(desk)];
            Sale sale;
            sale.full = 2;
            // Desks 0, 1, 4 and 5 sell as 1001, the others as 1002.
            sale.seller = desk % 4 < 2 ? QStringLiteral("1001") : QStringLiteral("1002");
            WireClient client;
            const bool loggedIn = client.connectTo(fixture->host(), fixture->port()) &&
                                  client.login(sale.seller, QStringLiteral("1234"));
            // Every thread arrives, even after a failed login, else the others would wait forever.
            allLoggedIn.arrive_and_wait();
            if (!loggedIn) {
                outcome.failures.append(QStringLiteral("cannot log in"));
                return;
            }
            for (int call = 0; call < kMostCalls; ++call) {
                const wire::Reply reply = sell(client, sale);
                // An empty ok result means the trip is full, which ends the desk.
                if (reply.ok && reply.result.toString().isEmpty())
                    return;
                if (reply.ok) {
                    outcome.lines += replyLines(reply);
                    // Advances by the two tickets just sold, so this desk's next serials do not
                    // repeat its own.
                    sale.firstSerial += 2;
                } else if (!reply.error.contains(kLocked)) {
                    outcome.failures.append(reply.error);
                    return;
                }
            }
            outcome.failures.append(QStringLiteral("the trip never filled"));
        });
    }
    for (std::thread& desk : desks)
        desk.join();

    QStringList sold;
    for (const Outcome& outcome : outcomes) {
        EXPECT_EQ(outcome.failures, QStringList());
        for (const QString& line : outcome.lines)
            sold.append(line.mid(1, 2));
    }
    sold.sort();
    QStringList everySeat;
    // The default trip's 45 seats, zero-padded to two digits.
    for (int seat = 1; seat <= 45; ++seat)
        everySeat.append(QStringLiteral("%1").arg(seat, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(sold, everySeat) << "each seat answered once";
    EXPECT_EQ(liveSeats(*admin, Sale()), everySeat) << "and written once";
    EXPECT_EQ(dayCounter(*admin, Sale()), QStringList{QStringLiteral("45")});
}

}  // namespace
