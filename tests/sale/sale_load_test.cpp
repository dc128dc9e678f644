// Sixteen desks selling the same three trips at once through the sale desk's own logic, each with
// its own seller, shift and program folder, in both sale modes; afterwards the server's rows must
// agree with each other and with what every desk kept.

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QSet>

#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "common/format_stamp.h"
#include "common/sql.h"
#include "sale/sale_desk.h"
#include "server_access/schema_names.h"
#include "shell/program_folder.h"
#include "tests/sale/sale_station.h"
#include "tests/support/qt_print.h"

namespace {

constexpr int kDesks = 16;
constexpr int kSalesPerDesk = 130;
constexpr int kTravelDays = 26;  // dates on sale from today on; day of month stays apart in ticket numbers
constexpr int kLockRetries = 9;
const QString kStop = QStringLiteral("广州");
const QString kPassword = QStringLiteral("1234");
// Upward from seat 1 on 45 seats; downward from 35 to 5; a trip sold without seat numbers.
const QStringList kTrips{QStringLiteral("1101"), QStringLiteral("1103"), QStringLiteral("A100")};
const QString kLockRefused = QStringLiteral("锁定记录不成功");

QString sellerCode(int desk) {
    return QStringLiteral("50%1").arg(desk + 1, 2, 10, QLatin1Char('0'));
}

qint64 firstSerialOf(int desk) {
    return (desk + 1) * 100000LL + 1;
}

// What a desk saw of its own sales.
struct DeskTally {
    int sales = 0;
    int ticketsWritten = 0;
    int lockRefusals = 0;
    int salesGivenUp = 0;       // refused for the lock at every attempt
    QStringList problems;       // anything a sound sale path never does
    QSet<QString> ticketsSold;  // "<ticket number>|<标志>" of every row the desk was told of
};

// What a seller asks for, each as likely: a seat chosen on the map, holds, full and half tickets,
// one half ticket, or full tickets only (twice as likely).
enum class Asked { ChosenSeat, Holds, FullAndHalf, OneHalf, Full, MoreFull, Kinds };

bool refusedForTheLock(const SaleResult& result) {
    if (result.notice.startsWith(kLockRefused))
        return true;
    return result.failure && result.failure->message().contains(kLockRefused);
}

class SaleLoadTest : public SaleStation {
  protected:
    void SetUp() override {
        if (!fixture.skipReason().isEmpty())
            GTEST_SKIP() << fixture.skipReason().toStdString();
        SaleStation::SetUp();
        if (HasFatalFailure())
            return;
        startSecondServer();
        if (HasFatalFailure())
            return;
        run(QStringLiteral("update 系统参数表 set 可预售天数=") + sqlInt(kTravelDays - 1));
        run(QStringLiteral("update 站台客车 set 起始座号=5 where 车次='1103'"));
        run(QStringLiteral(
            "insert into 客车 (客车编号,客车名称,车牌号码,座位数) values('N40','面包车','粤R00040',40)"));
        run(QStringLiteral(
            "insert into 站台客车 (车次,行车线路,线路名称,类型,发车时间,进站客车,中途,票价类型,停靠站台,"
            "状态,开停条件,起始座号,默认客车,末班车,加售分钟) values('A100','1001','广州班','普通','09:00',"
            "'N40','可售','二类价','01号卡位','开','A',1,'N40',0,0)"));
        for (int desk = 0; desk < kDesks; ++desk)
            addSeller(desk);
        stopCode = value(QStringLiteral("select 站点编号 from 票价表 where 站点名称=") + sqlText(kStop));
    }

    // A seller with the demo seller's rights and an open shift on a roll of its own.
    void addSeller(int desk) {
        const QString code = sellerCode(desk);
        run(QStringLiteral("insert into 操作员 (操作员代号,操作员姓名,操作员职务) values(%1,%2,'售票员')")
                .arg(sqlText(code), sqlText(QStringLiteral("售票") + code)));
        admin->server.setPassword(code, kPassword);
        run(QStringLiteral("insert into 操作权限 (操作员代号,模块名称,新增权,修改权,删除权,查找权,打印权) "
                           "select %1,模块名称,新增权,修改权,删除权,查找权,打印权 from 操作权限 "
                           "where 操作员代号='1001'")
                .arg(sqlText(code)));
        run(QStringLiteral(
                "insert into 现金管理 (当班日期,当班人,上班时间,下班时间,交班人,接班人,转入现金,类型,"
                "已结,起始票号1,起始票号2,废票数,保险费) values(%1,%2,'08:00','未知','开班登记',"
                "'未知',0,'首班',0,%3,0,0,0)")
                .arg(sqlText(FormatStamp(stamp::Date, today().startOfDay())), sqlText(code),
                     sqlInt(firstSerialOf(desk))));
    }

    QString deskFolder(int desk) const { return programFolder() + QStringLiteral("/desk%1").arg(desk); }

    void runDesk(int index, DeskTally& tally);
    bool sellOnce(SaleDesk& desk, std::mt19937& random, DeskTally& tally);

    QString stopCode;
};

// One desk: a trip on one of the dates everybody is selling now, a few sales on it, the next.
void SaleLoadTest::runDesk(int index, DeskTally& tally) {
    if (!QDir().mkpath(deskFolder(index))) {
        tally.problems.append(QStringLiteral("no program folder"));
        return;
    }
    try {
        LoggedInDesk login(serverOf(index), sellerCode(index), kPassword);
        const SystemParameters deskParameters =
            SystemParameters::fromRow(login.server.open(provider::SystemParameters));
        const ModuleRights granted{true, true, true, true, true, true};
        const SaleDeskAdmission admission =
            AdmitToSaleDesk(login.server, login.session.user.code, granted, SaleDeskAttempt::First);
        login.session.module.rights = admission.rights;
        SaleDesk desk(login.server, login.session, deskParameters, clock, login.prompter, deskFolder(index),
                      admission.shiftNumber);
        desk.open();
        std::mt19937 random(static_cast<unsigned>(index) + 1);
        while (tally.sales < kSalesPerDesk) {
            // The desks move through the dates together, so they meet on the same trips.
            const int day = std::min(kTravelDays - 1, tally.sales * (kTravelDays - 2) / kSalesPerDesk +
                                                          static_cast<int>(random() % 3));
            const QString trip = kTrips.at(static_cast<qsizetype>(random() % kTrips.size()));
            desk.chooseTravelDate(today().addDays(day));
            desk.listTrips(stopCode, kStop, TripFilter::All);
            if (!desk.tripList().rows().findRecord(QStringLiteral("车次"), true, trip)) {
                tally.problems.append(trip + QStringLiteral(" is not listed"));
                return;
            }
            const TripSetUp setUp = desk.setUpTrip();
            if (setUp.failure) {
                tally.problems.append(QStringLiteral("trip set-up: ") + setUp.failure->message());
                return;
            }
            if (!setUp.sellable) {
                ++tally.sales;  // full already: the seller picks another trip
                continue;
            }
            for (int again = static_cast<int>(random() % 3); again >= 0 && tally.sales < kSalesPerDesk;
                 --again) {
                if (!sellOnce(desk, random, tally))
                    break;
            }
        }
        desk.close();
    } catch (const ServerError& error) {
        tally.problems.append(QStringLiteral("server call: ") + error.message());
    }
}

// One sale of a random kind on the desk's trip, retried while another desk holds the trip's lock.
// False when the seller should move on: nothing more to sell on the trip, or its lock stays taken.
bool SaleLoadTest::sellOnce(SaleDesk& desk, std::mt19937& random, DeskTally& tally) {
    SaleRequest request;
    request.mode = random() % 2 == 0 ? SaleMode::Local : SaleMode::Remote;
    request.insurance = random() % 4 == 0;
    const auto asked = static_cast<Asked>(random() % static_cast<unsigned>(Asked::Kinds));
    int chosenSeat = 0;
    if (asked == Asked::ChosenSeat && !desk.trip()->sellsWithoutSeats()) {
        QList<int> free;
        for (int seat = desk.trip()->firstSeat(); seat <= desk.trip()->seatCount(); ++seat) {
            if (desk.seatMap().state(seat) == SeatState::Free)
                free.append(seat);
        }
        if (free.isEmpty())
            return false;
        chosenSeat = free.at(static_cast<qsizetype>(random() % free.size()));
    }
    request.hold = asked == Asked::Holds;
    request.counts = {1 + static_cast<int>(random() % 2),
                      asked == Asked::FullAndHalf ? 1 + static_cast<int>(random() % 2) : 0};
    if (asked == Asked::OneHalf)
        request.counts = {0, 1};

    SaleResult result;
    for (int attempt = 0; attempt <= kLockRetries; ++attempt) {
        result = chosenSeat != 0 ? desk.sellSeat(chosenSeat, request)
                 : request.hold  ? desk.sell(request)
                                 : desk.sellByCount(request);
        if (!refusedForTheLock(result))
            break;
        ++tally.lockRefusals;
        if (result.anyWritten())
            tally.problems.append(QStringLiteral("a sale refused for the lock reports tickets"));
        // Meanwhile the seller looks at the seat map again, as the other desk's sale repaints it.
        desk.reloadSeatMap();
    }
    ++tally.sales;
    if (refusedForTheLock(result))
        ++tally.salesGivenUp;
    if (result.failure && !refusedForTheLock(result))
        tally.problems.append(QStringLiteral("sale failed: ") + result.failure->message());
    if (!result.message.isEmpty() && !result.anyWritten() && chosenSeat == 0)
        tally.problems.append(QStringLiteral("sale turned away: ") + result.message);
    tally.ticketsWritten += result.written();
    for (const SoldTicket& ticket : result.tickets) {
        tally.ticketsSold.insert(ticket.number + u'|' + TicketKindText(ticket.kind));
    }
    return result.anyWritten() || (chosenSeat != 0 && !refusedForTheLock(result));
}

QMap<QString, int> countsByKey(const QStringList& rows) {
    QMap<QString, int> counts;
    for (const QString& row : rows)
        counts.insert(row.section(u'|', 0, 1), row.section(u'|', 2, 2).toInt());
    return counts;
}

TEST_F(SaleLoadTest, SixteenDesksOnThreeTripsSellEverySeatOnceAndKeepEveryRecordStraight) {
    std::vector<DeskTally> tallies(kDesks);
    {
        std::vector<std::thread> desks;
        for (int desk = 0; desk < kDesks; ++desk)
            desks.emplace_back([this, desk, &tallies] { runDesk(desk, tallies[size_t(desk)]); });
        for (std::thread& desk : desks)
            desk.join();
    }

    int written = 0;
    int refusals = 0;
    int givenUp = 0;
    QSet<QString> reported;
    for (int desk = 0; desk < kDesks; ++desk) {
        const DeskTally& tally = tallies[size_t(desk)];
        EXPECT_TRUE(tally.problems.isEmpty())
            << (sellerCode(desk) + QStringLiteral(": ") + tally.problems.join(u'\n')).toStdString();
        written += tally.ticketsWritten;
        refusals += tally.lockRefusals;
        givenUp += tally.salesGivenUp;
        for (const QString& ticket : tally.ticketsSold)
            reported.insert(ticket.section(u'|', 0, 0) + u'|' + sellerCode(desk) + u'|' +
                            ticket.section(u'|', 1));
    }
    std::printf("%d sales, %d tickets written; %d refusals for the lock, %d sales given up after %d tries\n",
                kDesks * kSalesPerDesk, written, refusals, givenUp, kLockRetries + 1);
    EXPECT_GT(written, kDesks * kSalesPerDesk / 2);

    // Every row on the server is one a desk was told of, and the other way round: a refused sale
    // wrote nothing and no written ticket went unreported.
    const QStringList onServer =
        rows(QStringLiteral("select 票号,售票员,标志 from 已售车票 where 售票员 like '50%'"));
    EXPECT_EQ(onServer.size(), written);
    const QSet<QString> serverRows(onServer.begin(), onServer.end());
    EXPECT_EQ(serverRows.size(), onServer.size()) << "a ticket number written twice";
    EXPECT_EQ(serverRows - reported, QSet<QString>());
    EXPECT_EQ(reported - serverRows, QSet<QString>());

    EXPECT_EQ(rows(QStringLiteral("select 乘车日期,车次,座位号,count(*) from 已售车票 where 标志<>'退票' and "
                                  "座位号<>'00' group by 乘车日期,车次,座位号 having count(*)>1")),
              QStringList());

    // The day counter of each trip and date counts its live rows.
    QMap<QString, int> live;
    for (const QString& row :
         rows(QStringLiteral("select 乘车日期,车次,count(*) from 已售车票 where 标志<>'退票' "
                             "group by 乘车日期,车次"))) {
        live.insert(row.mid(2, 8) + u'|' + row.section(u'|', 1, 1), row.section(u'|', 2, 2).toInt());
    }
    const QMap<QString, int> counters =
        countsByKey(rows(QStringLiteral("select DATE0,CCNO,SSUM from DeskList")));
    for (auto it = live.cbegin(); it != live.cend(); ++it)
        EXPECT_EQ(counters.value(it.key(), -1), it.value()) << it.key().toStdString();
    for (auto it = counters.cbegin(); it != counters.cend(); ++it)
        EXPECT_EQ(live.value(it.key()), it.value()) << it.key().toStdString();

    // Each seller's paper serials run on without a gap, and the desk's pending file holds the
    // seller's last tickets as the server has them.
    for (int desk = 0; desk < kDesks; ++desk) {
        const QString code = sellerCode(desk);
        const QStringList sold = rows(QStringLiteral("select 流水号,票号 from 已售车票 where 售票员=") +
                                      sqlText(code) + QStringLiteral(" and 标志<>'留位' order by 流水号"));
        QStringList expected;
        for (qsizetype n = 0; n < sold.size(); ++n)
            expected.append(QString::number(firstSerialOf(desk) + n));
        QStringList serials;
        for (const QString& row : sold)
            serials.append(row.section(u'|', 0, 0));
        EXPECT_EQ(serials, expected) << code.toStdString();

        PendingTickets pending(LocalFilePath(deskFolder(desk), PendingTickets::fileName(code)));
        pending.open(true);
        QStringList kept;
        for (const PendingTicket& ticket : pending.tickets())
            kept.append(QString::number(ticket.serial) + u'|' + ticket.number);
        EXPECT_EQ(kept, sold.mid(std::max<qsizetype>(0, sold.size() - PendingTickets::kMostKept)))
            << code.toStdString();
    }
}

}  // namespace
