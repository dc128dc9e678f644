// Eight gates checking the tickets of four trips at once, each gate on its own connection and each
// ticket scanned at every gate in an order of the gate's own: every ticket must be checked once,
// the departure table must count what was checked, and a trip sold without seat numbers must hand
// each seat of its bus to one ticket only. On PostgreSQL half the gates work through a second
// ticketd on the same database, so the trips' seat locks are held across servers.

#include <gtest/gtest.h>

#include <QMap>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <latch>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "common/format_stamp.h"
#include "common/sql.h"
#include "tests/gate/gate_station.h"
#include "tests/support/qt_print.h"

namespace {

using Outcome = CheckResult::Outcome;

constexpr int kGates = 8;
constexpr int kTicketsPerTrip = 12;
constexpr int kBusSeats = 40;  // of the bus that carries the trip without seat numbers
const QString kStop = QStringLiteral("广州");
const QString kNoSeatTrip = QStringLiteral("A100");
const QString kNoSeatBus = QStringLiteral("N40");
// Three trips sold by seat and one without seat numbers, all to the one stop.
const QStringList kTrips{QStringLiteral("1101"), QStringLiteral("1103"), QStringLiteral("1105"), kNoSeatTrip};

// What one gate saw.
struct GateTally {
    QStringList checked;
    QStringList alreadyChecked;
    int busy = 0;
    QStringList problems;  // any other outcome, or a failed call
};

// The scans answered at any gate so far.
class AnsweredScans {
  public:
    qint64 count() {
        const std::lock_guard guard(mutex_);
        return count_;
    }
    void add() {
        {
            const std::lock_guard guard(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    void waitForMoreThan(qint64 seen) {
        std::unique_lock guard(mutex_);
        changed_.wait(guard, [&] { return count_ > seen; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    qint64 count_ = 0;
};

class GateLoadTest : public GateStation {
  protected:
    void SetUp() override {
        if (!fixture.skipReason().isEmpty())
            GTEST_SKIP() << fixture.skipReason().toStdString();
        GateStation::SetUp();
        if (HasFatalFailure())
            return;
        startSecondServer();
        if (HasFatalFailure())
            return;
        run(QStringLiteral(
            "insert into 客车 (客车编号,客车名称,车牌号码,座位数) values('N40','面包车','粤R00040',40)"));
        run(QStringLiteral(
            "insert into 站台客车 (车次,行车线路,线路名称,类型,发车时间,进站客车,中途,票价类型,停靠站台,状态,"
            "开停条件,起始座号,默认客车,末班车,加售分钟) values('A100','1001','广州班','普通','09:00','N40',"
            "'可售','二类价','01号卡位','开','A',1,'N40',0,0)"));
        run(
            QStringLiteral("insert into 发车表 (车次,线路名称,发车时间,检票,售出,已检) "
                           "values('A100','广州班','09:00','否',0,0)"));
        for (const QString& trip : kTrips) {
            const QString bus = trip == kNoSeatTrip ? kNoSeatBus : busOf(trip);
            arrange(trip, bus, kBusSeats);
        }
        auto desk = openDesk();
        for (const QString& trip : kTrips)
            tickets += sell(*desk, kStop, trip, kTicketsPerTrip, today());
        ASSERT_EQ(tickets.size(), kTrips.size() * kTicketsPerTrip);
    }

    // Scans the tickets in the gate's own order until each has an answer: a ticket whose trip is
    // busy goes to the back of the queue, as its passenger steps aside, and the gate scans again
    // once another gate has answered a scan, the one that held the trip perhaps.
    void runGate(int gate, std::latch& ready, GateTally& tally) {
        const auto leaving = qScopeGuard([this] { answered.add(); });  // nobody waits for a gate that left
        bool arrived = false;
        try {
            LoggedInDesk login(serverOf(gate), kChecker, kCheckerPassword);
            BoardingCheck check = gateOn(login.server);
            std::deque<QString> queue(tickets.begin(), tickets.end());
            std::shuffle(queue.begin(), queue.end(), std::mt19937(static_cast<unsigned>(gate) + 1));
            ready.arrive_and_wait();
            arrived = true;
            while (!queue.empty()) {
                const QString number = queue.front();
                queue.pop_front();
                const qint64 answeredBefore = answered.count();
                const CheckResult result = check.scan(barcodeOf(number));
                if (result.outcome == Outcome::Busy) {
                    ++tally.busy;
                    queue.push_back(number);
                    answered.waitForMoreThan(answeredBefore);
                    continue;
                }
                answered.add();
                if (result.outcome == Outcome::Checked)
                    tally.checked.append(number + u'|' + result.seat);
                else if (result.outcome == Outcome::AlreadyChecked)
                    tally.alreadyChecked.append(number);
                else
                    tally.problems.append(number + u' ' + result.resultLine + u' ' + result.message);
            }
        } catch (const std::exception& failure) {
            if (!arrived)
                ready.count_down();
            tally.problems.append(QString::fromUtf8(failure.what()));
        }
    }

    AnsweredScans answered;
    QStringList tickets;
};

TEST_F(GateLoadTest, EightGatesOnFourTripsCheckEveryTicketOnceAndCountEachCheck) {
    std::vector<GateTally> tallies(kGates);
    {
        std::latch ready(kGates);
        std::vector<std::thread> gates;
        for (int gate = 0; gate < kGates; ++gate)
            gates.emplace_back([&, gate] { runGate(gate, ready, tallies[size_t(gate)]); });
        for (std::thread& gate : gates)
            gate.join();
    }

    QStringList checked;
    QMap<QString, int> toldChecked;
    int busy = 0;
    for (int gate = 0; gate < kGates; ++gate) {
        const GateTally& tally = tallies[size_t(gate)];
        EXPECT_TRUE(tally.problems.isEmpty()) << gate << ": " << tally.problems.join(u'\n').toStdString();
        checked += tally.checked;
        for (const QString& number : tally.alreadyChecked)
            ++toldChecked[number];
        busy += tally.busy;
    }
    std::printf("%lld tickets scanned at %d gates; %d scans found the trip busy and were repeated\n",
                static_cast<long long>(tickets.size()), kGates, busy);

    // Each ticket passed at one gate, and every other gate was told it was checked already.
    QStringList passed;
    for (const QString& entry : checked)
        passed.append(entry.section(u'|', 0, 0));
    passed.sort();
    QStringList all = tickets;
    all.sort();
    EXPECT_EQ(passed, all);
    for (const QString& number : tickets)
        EXPECT_EQ(toldChecked.value(number), kGates - 1) << number.toStdString();

    // The server's rows say the same: the checked rows, the gate's seat of each, each trip's count.
    QStringList onServer = rows(QStringLiteral("select 票号,座位号 from 已售车票 where 开出='已检'"));
    onServer.sort();
    checked.sort();
    EXPECT_EQ(onServer, checked);
    for (const QString& trip : kTrips) {
        EXPECT_EQ(checkedCount(trip),
                  value(QStringLiteral("select sum(数量) from 已售车票 where 开出='已检' and 车次=") +
                        sqlText(trip)))
            << trip.toStdString();
    }

    // The trip without seat numbers handed out the first seats of its bus, each to one ticket.
    QSet<QString> seats;
    for (const QString& entry : checked) {
        if (entry.mid(6, 2) == kNoSeatTrip.left(2))
            seats.insert(entry.section(u'|', 1));
    }
    QSet<QString> firstSeats;
    for (int seat = 1; seat <= kTicketsPerTrip; ++seat)
        firstSeats.insert(QStringLiteral("%1").arg(seat, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(seats, firstSeats);
    EXPECT_EQ(value(QStringLiteral("select DESK from DeskList where DATE0+CCNO=") +
                    sqlText(FormatStamp(stamp::ShortDate, clock.now()) + kNoSeatTrip))
                  .left(kBusSeats),
              QString(kTicketsPerTrip, u'1') + QString(kBusSeats - kTicketsPerTrip, u'0'));
}

}  // namespace
