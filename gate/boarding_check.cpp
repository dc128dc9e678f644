#include "gate/boarding_check.h"

#include "common/clock.h"
#include "common/format_stamp.h"
#include "common/sql.h"
#include "common/ticket_barcode.h"
#include "common/ticket_number.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "server_access/server_lock.h"

#include <algorithm>

namespace {

using Outcome = CheckResult::Outcome;

const QString kError = QStringLiteral(" 错 误!");
const QString kBusy = QStringLiteral("本班次正被其他窗口操作，请再检一次。");
const QString kHeld = QStringLiteral("留位");
const QString kRefunded = QStringLiteral("退票");
const QString kChecked = QStringLiteral("已检");
const QString kDeparted = QStringLiteral("是");
constexpr int kLargestBus = 60;

// The trip a ticket number belongs to: characters 7 to 10, or for a trip sold without seat
// numbers characters 7 and 8 followed by "00".
QString tripOfNumber(const QString& ticketNo) {
    const QString trip = ticketNo.mid(6, 4);
    return IsNoSeatTrip(trip) ? trip.left(2) + QStringLiteral("00") : trip;
}

CheckResult refused(CheckResult result, Outcome outcome, const QString& message,
                    const QString& resultLine = kError) {
    result.outcome = outcome;
    result.message = message;
    result.resultLine = resultLine;
    return result;
}

void showTicket(CheckResult& result, const RecordView& row) {
    result.serial = row.text(QStringLiteral("流水号"));
    result.route = row.text(QStringLiteral("行车方向"));
    result.stop = row.text(QStringLiteral("到站"));
    result.seat = row.text(QStringLiteral("座位号"));
    result.platform = row.text(QStringLiteral("停靠卡位"));
    result.departure = row.text(QStringLiteral("乘车时间"));
    result.kind = row.text(QStringLiteral("标志"));
    result.checkedAt = row.text(QStringLiteral("检票时间"));
    result.checkedBy = row.text(QStringLiteral("检票员"));
}

}  // namespace

BoardingCheck::BoardingCheck(AppServer& server, const Clock& clock, QString operatorCode, int lockMode)
    : server_(server), clock_(clock), operator_(std::move(operatorCode)), lockMode_(lockMode) {}

void BoardingCheck::loadTrips() {
    const wire::DataSet found = server_.open(
        provider::Query,
        QStringLiteral("select 车次,线路名称,发车时间,座位数,售出,已检,承运客车 from 发车表 where 检票='是' "
                       "order by 发车时间"));
    trips_.clear();
    for (const QList<QVariant>& cells : found.rows) {
        const RecordView row(found.fields, cells);
        trips_.append(
            GateTrip{row.text(QStringLiteral("车次")), row.text(QStringLiteral("线路名称")),
                     row.text(QStringLiteral("发车时间")), row.text(QStringLiteral("承运客车")).trimmed(),
                     static_cast<int>(std::min<qint64>(row.integer(QStringLiteral("座位数")), kLargestBus)),
                     static_cast<int>(row.integer(QStringLiteral("售出"))),
                     static_cast<int>(row.integer(QStringLiteral("已检")))});
    }
}

CheckResult BoardingCheck::scan(const QString& barcode) {
    const ConvertedText number = TicketNoFromBarcode(barcode.toUpper());
    if (!number.ok())
        return refused(CheckResult{}, Outcome::BadEntry, QStringLiteral("条码不对，请重扫或手工检票！"));
    return check(number.text);
}

CheckResult BoardingCheck::type(const QString& entry, bool manualPermission) {
    const QString typed = entry.trimmed().toUpper();
    if (typed.size() == 12)
        return check(typed);
    if (typed.size() == 9 && !typed.front().isDigit())
        return scan(typed);
    if (typed.size() != 6 || !manualPermission)
        return refused(CheckResult{}, Outcome::BadEntry, QString());
    const wire::DataSet found = server_.open(
        provider::Query,
        QStringLiteral("select 票号 from 已售车票 where 标志<>'留位' and 标志<>'退票' and 乘车日期=") +
            sqlText(todayText()) + QStringLiteral(" and right(票号,6)=") + sqlText(typed));
    if (found.rows.isEmpty())
        return refused(CheckResult{}, Outcome::NotSold, QString());
    return check(RecordView(found.fields, found.rows.first()).text(QStringLiteral("票号")));
}

CheckResult BoardingCheck::check(const QString& ticketNo) {
    CheckResult result;
    result.ticketNo = ticketNo;
    if (ticketNo.size() != 12)
        return refused(result, Outcome::BadEntry, QString());
    result.trip = tripOfNumber(ticketNo);
    const GateTrip* trip = arranged(result.trip);
    if (!trip)
        return refused(result, Outcome::NotArranged, QStringLiteral("您没有安排本车次检票!!!"));
    if (trip->bus.isEmpty())
        return refused(result, Outcome::NoBus, QStringLiteral("没有指定检票班车的车号!"));
    if (IsNoSeatTrip(trip->code)) {
        // The seat list the gate hands seats from exists once asked for.
        QString date = lockDate();
        QString code = trip->code;
        server_.ensureDayCounter(date, code);
    }
    ServerLock lock(server_, lockMode_ == 1 ? 1 : 0, lockKey(trip->code));
    if (!lock.granted())
        return refused(result, Outcome::Busy, kBusy);
    result = checkLocked(ticketNo, *trip, result);
    lock.release();
    return result;
}

const GateTrip* BoardingCheck::arranged(const QString& trip) const {
    const auto found =
        std::find_if(trips_.begin(), trips_.end(), [&](const GateTrip& t) { return t.code == trip; });
    return found == trips_.end() ? nullptr : &*found;
}

// The ticket's live rows decide; the write is guarded on the ticket still being unchecked, and
// only a write that took effect counts. A guard that finds the ticket changed reads it again.
CheckResult BoardingCheck::checkLocked(const QString& ticketNo, const GateTrip& trip, CheckResult result) {
    const QString today = todayText();
    const QString number = sqlText(ticketNo);
    const QString onToday = QStringLiteral(" where 乘车日期=") + sqlText(today);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const wire::DataSet found = server_.open(
            provider::Query,
            QStringLiteral(
                "select 票号,流水号,行车方向,到站,座位号,停靠卡位,乘车时间,标志,数量,开出,检票员,检票时间 "
                "from 已售车票") +
                onToday + QStringLiteral(" and (票号=") + number + QStringLiteral(" or 原票号=") + number +
                QStringLiteral(") order by 票号"));
        QList<qsizetype> live;
        for (qsizetype index = 0; index < found.rows.size(); ++index) {
            if (RecordView(found.fields, found.rows.at(index)).text(QStringLiteral("标志")) != kRefunded)
                live.append(index);
        }
        if (found.rows.isEmpty()) {
            const wire::DataSet elsewhere =
                server_.open(provider::Query, QStringLiteral("select 乘车日期 from 已售车票 where 票号=") +
                                                  number + QStringLiteral(" or 原票号=") + number);
            if (elsewhere.rows.isEmpty())
                return refused(result, Outcome::NotSold, QString());
            const QString date =
                RecordView(elsewhere.fields, elsewhere.rows.first()).text(QStringLiteral("乘车日期"));
            return refused(result, Outcome::WrongDate,
                           QStringLiteral("此票不是今天的车票！乘车日期:") + date);
        }
        if (live.isEmpty()) {
            showTicket(result, RecordView(found.fields, found.rows.first()));
            return refused(result, Outcome::Refunded, QStringLiteral("此票已退票，不能检票！"));
        }
        const RecordView row(found.fields, found.rows.at(live.first()));
        showTicket(result, row);
        const QString state = row.text(QStringLiteral("开出"));
        const bool noSeat = IsNoSeatTrip(trip.code);
        if (live.size() > 1) {
            QStringList serials;
            for (qsizetype index : live)
                serials.append(RecordView(found.fields, found.rows.at(index)).text(QStringLiteral("流水号")));
            result.serial = serials.join(u',');
            return refused(result, Outcome::DuplicateNumber, QStringLiteral("出现重位，请处理并安排好座位！"),
                           QStringLiteral("此票 出现重位!"));
        }
        if (state == kChecked || (state == kDeparted && noSeat)) {
            return refused(result, Outcome::AlreadyChecked,
                           QStringLiteral("如有2张票，请检查其中一张是否为“重打票”(有则为恶意重打)！"),
                           QStringLiteral("此票已检!"));
        }
        if (state == kDeparted)
            return refused(result, Outcome::Departed, QStringLiteral("车已结算开出!"),
                           QStringLiteral("车已结算开出!"));
        if (result.kind == kHeld)
            return refused(result, Outcome::Held, QStringLiteral("此票为留位，不能检票！"));

        // A ticket found by its first number was moved to another trip: that row is the ticket.
        const QString liveNumber = row.text(QStringLiteral("票号"));
        const QString key = lockKey(trip.code);
        QString seats;
        int seat = row.text(QStringLiteral("座位号")).toInt();
        if (noSeat) {
            const wire::DataSet list =
                server_.open(provider::Query,
                             QStringLiteral("select DESK from DeskList where DATE0+CCNO=") + sqlText(key));
            if (!list.rows.isEmpty())
                seats = RecordView(list.fields, list.rows.first()).text(QStringLiteral("DESK"));
            seat = seats.left(trip.seats).indexOf(u'0') + 1;
            if (seat == 0) {
                const QString full = QStringLiteral("已满座,待出单后,安排下一班!");
                return refused(result, Outcome::BusFull, full, full);
            }
            seats[seat - 1] = u'1';
        }
        const QString seatText = QStringLiteral("%1").arg(seat, 2, 10, QLatin1Char('0'));
        const QString at = FormatStamp(stamp::ClockTime, clock_.now());
        const int written =
            server_.execute(QStringLiteral("update 已售车票 set 承运客车=") + sqlText(trip.bus) +
                            QStringLiteral(", 开出='已检', 座位号=") + sqlText(seatText) +
                            QStringLiteral(", 检票员=") + sqlText(operator_) + QStringLiteral(", 检票时间=") +
                            sqlText(at) + onToday + QStringLiteral(" and 票号=") + sqlText(liveNumber) +
                            QStringLiteral(" and 开出='否' and 标志<>'留位' and 标志<>'退票'"));
        if (written == 0)
            continue;
        if (noSeat) {
            server_.execute(QStringLiteral("update DeskList set desk=") + sqlText(seats) +
                            QStringLiteral(" where DATE0+CCNO=") + sqlText(key));
        }
        server_.execute(QStringLiteral("update 发车表 set 已检=已检+") +
                        sqlInt(row.integer(QStringLiteral("数量"))) + QStringLiteral(" where 车次=") +
                        sqlText(trip.code));
        result.outcome = Outcome::Checked;
        result.seat = seatText;
        result.checkedAt = at;
        result.checkedBy = operator_;
        result.message.clear();
        result.resultLine = u'[' + result.kind + QStringLiteral("] 通过!");
        return result;
    }
    return refused(result, Outcome::Busy, kBusy);
}

QString BoardingCheck::todayText() const {
    return clock_.now().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString BoardingCheck::lockDate() const {
    return FormatStamp(stamp::ShortDate, clock_.now());
}

QString BoardingCheck::lockKey(const QString& trip) const {
    return lockDate() + trip;
}
