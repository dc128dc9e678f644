/*
 * Checks passengers onto buses at the gate. loadTrips fills trips_ with the trips this gate
 * checks, and arranged only searches that list, so it must be loaded before any check. scan, type
 * and check turn a bar code, a typed entry or a ticket number into a CheckResult: check follows
 * the trip's 检到车次 target, takes the server lock for the boarding trip's day and runs checkLocked,
 * which reads the ticket again, writes the check with a guarded update and adjusts the counts.
 * checkWholeTrip checks every unchecked ticket of one trip at once, and setTarget changes a trip's
 * target both on the server and in trips_.
 */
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

#include <QRegularExpression>

#include <algorithm>

namespace {

using Outcome = CheckResult::Outcome;

const QString kError = QStringLiteral(" 错 误!");
const QString kBusy = QStringLiteral("本班次正被其他窗口操作，请再检一次。");
const QString kHeld = QStringLiteral("留位");
const QString kRefunded = QStringLiteral("退票");
const QString kChecked = QStringLiteral("已检");
const QString kDeparted = QStringLiteral("是");
const QString kNotArranged = QStringLiteral("您没有安排本车次检票!!!");
const QString kNoBus = QStringLiteral("没有指定检票班车的车号!");
const QString kBusFull = QStringLiteral("已满座,待出单后,安排下一班!");
// loadTrips caps every seat count here, and firstFreeSeat sizes its seat table by it, so seat
// numbers above it are never handed out.
constexpr int kLargestBus = 60;

// The trip a ticket number belongs to: characters 7 to 10, or for a trip sold without seat
// numbers characters 7 and 8 followed by "00".
QString tripOfNumber(const QString& ticketNo) {
    const QString trip = ticketNo.mid(6, 4);
    return IsNoSeatTrip(trip) ? trip.left(2) + QStringLiteral("00") : trip;
}

// Takes the result by value and returns it changed, so each refusal keeps the ticket fields filled
// in so far; the result line defaults to kError.
CheckResult refused(CheckResult result, Outcome outcome, const QString& message,
                    const QString& resultLine = kError) {
    result.outcome = outcome;
    result.message = message;
    result.resultLine = resultLine;
    return result;
}

// Pads to two characters and never cuts: 5 gives "05", 123 stays "123".
QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Reads display columns by name, so every query whose rows reach here must select all nine of
// them.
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

QString CheckResult::spokenWords() const {
    QString words = resultLine;
    // Drops brackets, exclamation marks and whitespace: "[全票] 通过!" is spoken as "全票通过".
    words.remove(QRegularExpression(QStringLiteral("[\\[\\]!\\s]")));
    return words;
}

BoardingCheck::BoardingCheck(AppServer& server, const Clock& clock, QString operatorCode, int lockMode,
                             QString operatorName)
    : server_(server),
      clock_(clock),
      operator_(std::move(operatorCode)),
      operatorName_(std::move(operatorName)),
      lockMode_(lockMode) {}

// gateCondition is pasted as raw SQL right after the where clause, so it must be empty or start
// with "and". Replaces the whole list, so pointers from arranged are no longer valid afterwards.
void BoardingCheck::loadTrips(const QString& gateCondition) {
    const wire::DataSet found = server_.open(
        provider::Query,
        QStringLiteral(
            "select 车次,线路名称,发车时间,座位数,售出,已检,检到车次,承运客车 from 发车表 where 检票='是' ") +
            gateCondition + QStringLiteral(" order by 发车时间"));
    trips_.clear();
    for (const QList<QVariant>& cells : found.rows) {
        const RecordView row(found.fields, cells);
        trips_.append(
            GateTrip{row.text(QStringLiteral("车次")), row.text(QStringLiteral("线路名称")),
                     row.text(QStringLiteral("发车时间")), row.text(QStringLiteral("承运客车")).trimmed(),
                     static_cast<int>(std::min<qint64>(row.integer(QStringLiteral("座位数")), kLargestBus)),
                     static_cast<int>(row.integer(QStringLiteral("售出"))),
                     static_cast<int>(row.integer(QStringLiteral("已检"))),
                     row.text(QStringLiteral("检到车次")).trimmed()});
    }
}

CheckResult BoardingCheck::scan(const QString& barcode) {
    // Upper-cased before decoding; an undecodable code is refused with a prompt to scan again or
    // check by hand.
    const ConvertedText number = TicketNoFromBarcode(barcode.toUpper());
    if (!number.ok())
        return refused(CheckResult{}, Outcome::BadEntry, QStringLiteral("条码不对，请重扫或手工检票！"));
    return check(number.text);
}

CheckResult BoardingCheck::type(const QString& entry, bool manualPermission, const QString& viewedTrip) {
    QString typed = entry.trimmed().toUpper();
    // Dispatch is by length: twelve characters are a ticket number, nine not starting with a digit
    // a bar code, and with manual permission four a whole trip, two a seat of the viewed trip, and
    // six trip plus seat.
    if (typed.size() == 12)
        return check(typed);
    if (typed.size() == 9 && !typed.front().isDigit())
        return scan(typed);
    if (manualPermission && typed.size() == 4)
        return checkWholeTrip(typed);
    // With fewer than six characters, a trip can only be assumed from the viewed trip or from a
    // list of exactly one trip.
    if (typed.size() < 6 && viewedTrip.isEmpty() && trips_.size() > 1) {
        return refused(
            CheckResult{}, Outcome::NoTripChosen,
            QStringLiteral(
                "系统不知您要检哪个班次！\n注：至少需要输入“车次+座位”共6位数，如只输入2位的座位号时，"
                "需要在“F3.查看班次”中有默认班次。"));
    }
    if (manualPermission && typed.size() == 2) {
        // With the viewed trip "0101" and "05" typed, the entry becomes "010105"; with no viewed
        // trip and no loaded trip it stays two characters and is refused below.
        const QString trip = viewedTrip.isEmpty() && trips_.size() == 1 ? trips_.first().code : viewedTrip;
        typed = trip + typed;
    }
    if (typed.size() != 6 || !manualPermission)
        return refused(CheckResult{}, Outcome::BadEntry, QString());
    // The last six characters of a ticket number are its trip and seat, so this finds a ticket
    // sold for today on that seat, ignoring held and refunded rows; only the first row found is
    // checked.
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
    // The trip must be in this gate's list; with a target set to another trip, that boarding trip
    // must be in the list as well.
    const GateTrip* trip = arranged(result.trip);
    if (!trip)
        return refused(result, Outcome::NotArranged, kNotArranged);
    const GateTrip* boarding = trip;
    if (!trip->target.isEmpty() && trip->target != trip->code) {
        // A target without seat numbers is refused, because a moved passenger gets a seat number
        // on the boarding trip.
        if (IsNoSeatTrip(trip->target))
            return refused(result, Outcome::TargetWithoutSeats,
                           QStringLiteral("特检票目的班次不能为无座票班次！"));
        boarding = arranged(trip->target);
        if (!boarding)
            return refused(result, Outcome::NotArranged, kNotArranged);
    }
    if (boarding->bus.isEmpty())
        return refused(result, Outcome::NoBus, kNoBus);
    // The seat lists a check writes exist once asked for: the gate hands seats of a trip sold
    // without seat numbers from its list, and a move counts the passenger out of one and into another.
    if (IsNoSeatTrip(trip->code) || boarding != trip) {
        // Both codes are passed even when they are equal, so the counter for a trip without seat
        // numbers is made sure of twice.
        for (QString code : {trip->code, boarding->code}) {
            QString date = FormatStamp(stamp::ShortDate, clock_.now());
            server_.ensureDayCounter(date, code);
        }
    }
    // The lock is keyed on the boarding trip, so checks that move passengers onto one bus wait for
    // each other; lock mode 1 is passed on, any other setting becomes 0.
    ServerLock lock(server_, lockMode_ == 1 ? 1 : 0, lockKey(boarding->code));
    if (!lock.granted())
        return refused(result, Outcome::Busy, kBusy);
    result = checkLocked(ticketNo, *trip, *boarding, result);
    // The lock is released before the notice of a move is sent, so the notice goes out only after
    // the seat write is finished.
    lock.release();
    if (result.moved) {
        server_.sendOrder(QStringLiteral("-Unlock-") + result.checkedAt + u' ' + operatorName_ +
                          QStringLiteral(" 特检 ") + result.departure + u' ' + result.route +
                          QStringLiteral("，票号由") + ticketNo + QStringLiteral("->") + result.ticketNo);
    }
    return result;
}

const GateTrip* BoardingCheck::arranged(const QString& trip) const {
    const auto found =
        std::find_if(trips_.begin(), trips_.end(), [&](const GateTrip& t) { return t.code == trip; });
    // Returns a pointer into trips_, valid only until loadTrips next rebuilds the list.
    return found == trips_.end() ? nullptr : &*found;
}

// The ticket's live rows decide; the write is guarded on the ticket still being unchecked, and
// only a write that took effect counts. A guard that finds the ticket changed reads it again.
// A ticket whose trip boards another trip moves to that trip with a new number and seat.
CheckResult BoardingCheck::checkLocked(const QString& ticketNo, const GateTrip& trip,
                                       const GateTrip& boarding, CheckResult result) {
    const QString today = todayText();
    const QString number = sqlText(ticketNo);
    const QString onToday = QStringLiteral(" where 乘车日期=") + sqlText(today);
    const bool moving = boarding.code != trip.code;
    // The guarded update below can find the ticket changed by another gate; it is then read again
    // once, and a second failure gives Busy.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // One lookup by number on every date, which the number indexes answer whatever the history:
        // today's rows decide, another date's row says the ticket is not for today.
        const wire::DataSet found = server_.open(
            provider::Query,
            QStringLiteral(
                "select 票号,流水号,行车方向,到站,座位号,停靠卡位,乘车时间,乘车日期,标志,数量,开出,"
                "检票员,检票时间 from 已售车票 where 票号=") +
                number + QStringLiteral(" or 原票号=") + number + QStringLiteral(" order by 票号"));
        QList<qsizetype> todays;
        QList<qsizetype> live;
        // Only rows for today take part; refunded rows are kept apart from the live ones.
        for (qsizetype index = 0; index < found.rows.size(); ++index) {
            const RecordView row(found.fields, found.rows.at(index));
            if (row.text(QStringLiteral("乘车日期")) != today)
                continue;
            todays.append(index);
            if (row.text(QStringLiteral("标志")) != kRefunded)
                live.append(index);
        }
        // No row for today: with no row at all the ticket is unsold, otherwise the first row's
        // date is shown as the date it is for.
        if (todays.isEmpty()) {
            if (found.rows.isEmpty())
                return refused(result, Outcome::NotSold, QString());
            const QString date =
                RecordView(found.fields, found.rows.first()).text(QStringLiteral("乘车日期"));
            return refused(result, Outcome::WrongDate,
                           QStringLiteral("此票不是今天的车票！乘车日期:") + date);
        }
        // Rows exist for today but every one is refunded; the first of them is shown.
        if (live.isEmpty()) {
            showTicket(result, RecordView(found.fields, found.rows.at(todays.first())));
            return refused(result, Outcome::Refunded, QStringLiteral("此票已退票，不能检票！"));
        }
        const RecordView row(found.fields, found.rows.at(live.first()));
        showTicket(result, row);
        const QString state = row.text(QStringLiteral("开出"));
        const bool noSeat = IsNoSeatTrip(trip.code);
        // Two live rows for one number mean a seat sold twice; their serial numbers are joined for
        // the message and nothing is written.
        if (live.size() > 1) {
            QStringList serials;
            for (qsizetype index : live)
                serials.append(RecordView(found.fields, found.rows.at(index)).text(QStringLiteral("流水号")));
            result.serial = serials.join(u',');
            return refused(result, Outcome::DuplicateNumber, QStringLiteral("出现重位，请处理并安排好座位！"),
                           QStringLiteral("此票 出现重位!"));
        }
        // On a trip without seat numbers, 开出 of '是' is also reported as already checked rather
        // than departed.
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
        const qint64 count = row.integer(QStringLiteral("数量"));
        QString seats;
        // A seat trip keeps its sold seat; a moved ticket takes the lowest free seat of the
        // boarding trip.
        int seat = row.text(QStringLiteral("座位号")).toInt();
        if (moving) {
            seat = firstFreeSeat(boarding.code, boarding.seats);
        } else if (noSeat) {
            const wire::DataSet list =
                server_.open(provider::Query, QStringLiteral("select DESK from DeskList where DATE0+CCNO=") +
                                                  sqlText(lockKey(trip.code)));
            if (!list.rows.isEmpty())
                seats = RecordView(list.fields, list.rows.first()).text(QStringLiteral("DESK"));
            // DESK holds one character per seat, '1' taken and '0' free; with "1101" the first '0'
            // is at index 2, so seat 3, and the text becomes "1111". No '0', or no DESK row, gives
            // seat 0 and BusFull.
            seat = seats.left(trip.seats).indexOf(u'0') + 1;
            if (seat > 0)
                seats[seat - 1] = u'1';
        }
        if (seat == 0)
            return refused(result, Outcome::BusFull, kBusFull, kBusFull);
        const QString seatText = twoDigits(seat);
        // A moved ticket keeps its first six characters and takes the boarding trip and seat:
        // "120910010105" moved to trip 0202 seat 7 becomes "120910020207".
        const QString newNumber = moving ? liveNumber.left(6) + boarding.code + seatText : liveNumber;
        const QString at = FormatStamp(stamp::ClockTime, clock_.now());
        QString update = QStringLiteral("update 已售车票 set 承运客车=") + sqlText(boarding.bus) +
                         QStringLiteral(", 开出='已检', 座位号=") + sqlText(seatText) +
                         QStringLiteral(", 检票员=") + sqlText(operator_) + QStringLiteral(", 检票时间=") +
                         sqlText(at);
        if (moving) {
            update += QStringLiteral(", 票号=") + sqlText(newNumber) + QStringLiteral(", 车次=") +
                      sqlText(boarding.code) + QStringLiteral(", 原票号=") + sqlText(liveNumber);
        }
        // The update applies only while today's row with this number is still unchecked and
        // neither held nor refunded; zero rows changed means another gate got there first.
        update += onToday + QStringLiteral(" and 票号=") + sqlText(liveNumber) +
                  QStringLiteral(" and 开出='否' and 标志<>'留位' and 标志<>'退票'");
        if (server_.execute(update) == 0)
            continue;
        // The seat map is written back only after the ticket update took effect, so a lost race
        // leaves no seat marked.
        if (noSeat && !moving) {
            server_.execute(QStringLiteral("update DeskList set desk=") + sqlText(seats) +
                            QStringLiteral(" where DATE0+CCNO=") + sqlText(lockKey(trip.code)));
        }
        if (moving) {
            // The passenger leaves the counts of the trip sold and joins those of the trip boarded.
            if (!noSeat) {
                // Only a seat trip has 数量 taken from its SSUM when its passenger leaves; the
                // boarding trip's SSUM and both trips' 售出 always move.
                server_.execute(QStringLiteral("update DeskList set SSUM=SSUM-") + sqlInt(count) +
                                QStringLiteral(" where DATE0+CCNO=") + sqlText(lockKey(trip.code)));
            }
            server_.execute(QStringLiteral("update DeskList set SSUM=SSUM+") + sqlInt(count) +
                            QStringLiteral(" where DATE0+CCNO=") + sqlText(lockKey(boarding.code)));
            server_.execute(QStringLiteral("update 发车表 set 售出=售出-") + sqlInt(count) +
                            QStringLiteral(" where 车次=") + sqlText(trip.code));
            server_.execute(QStringLiteral("update 发车表 set 售出=售出+") + sqlInt(count) +
                            QStringLiteral(" where 车次=") + sqlText(boarding.code));
        }
        // 已检 is counted on the trip actually boarded and grows by the ticket's 数量, not by one.
        server_.execute(QStringLiteral("update 发车表 set 已检=已检+") + sqlInt(count) +
                        QStringLiteral(" where 车次=") + sqlText(boarding.code));
        result.outcome = Outcome::Checked;
        result.ticketNo = newNumber;
        result.trip = boarding.code;
        result.seat = seatText;
        result.checkedAt = at;
        result.checkedBy = operator_;
        result.moved = moving;
        result.message.clear();
        // Reads "[全票] 通过!" for a plain check and "特检[全票] 通过!" for a move.
        result.resultLine = (moving ? QStringLiteral("特检[") : QStringLiteral("[")) + result.kind +
                            QStringLiteral("] 通过!");
        return result;
    }
    return refused(result, Outcome::Busy, kBusy);
}

CheckResult BoardingCheck::checkWholeTrip(const QString& code) {
    CheckResult result;
    result.trip = code;
    if (IsNoSeatTrip(code))
        return refused(result, Outcome::BadEntry,
                       QStringLiteral("错误！无座票不可以整班全检，只能一张一张检票。"));
    const GateTrip* trip = arranged(code);
    if (!trip)
        return refused(result, Outcome::NotArranged, kNotArranged);
    if (trip->bus.isEmpty())
        return refused(result, Outcome::NoBus, kNoBus);
    // Only tickets still unchecked by anyone (检票员 '未知') for today on this trip are selected and
    // updated.
    const QString unchecked =
        QStringLiteral(" where 乘车日期=") + sqlText(todayText()) + QStringLiteral(" and 车次=") +
        sqlText(code) + QStringLiteral(" and 检票员='未知' and 开出='否' and 标志<>'留位' and 标志<>'退票'");
    ServerLock lock(server_, lockMode_ == 1 ? 1 : 0, lockKey(code));
    if (!lock.granted())
        return refused(result, Outcome::Busy, kBusy);
    const wire::DataSet found = server_.open(
        provider::Query,
        QStringLiteral(
            "select 票号,流水号,行车方向,到站,座位号,停靠卡位,乘车时间,标志,数量,开出,检票员,检票时间 "
            "from 已售车票") +
            unchecked);
    // 已检 grows by the sum of 数量, while the result line counts the rows.
    qint64 count = 0;
    for (const QList<QVariant>& cells : found.rows)
        count += RecordView(found.fields, cells).integer(QStringLiteral("数量"));
    if (!found.rows.isEmpty()) {
        showTicket(result, RecordView(found.fields, found.rows.first()));
        const QString at = FormatStamp(stamp::ClockTime, clock_.now());
        server_.execute(QStringLiteral("update 已售车票 set 承运客车=") + sqlText(trip->bus) +
                        QStringLiteral(", 开出='已检', 检票员=") + sqlText(operator_) +
                        QStringLiteral(", 检票时间=") + sqlText(at) + unchecked);
        server_.execute(QStringLiteral("update 发车表 set 已检=已检+") + sqlInt(count) +
                        QStringLiteral(" where 车次=") + sqlText(code));
    }
    lock.release();
    result.outcome = Outcome::Checked;
    result.message.clear();
    // The outcome is Checked even when no ticket was left to check, with a count of 0.
    result.resultLine = QStringLiteral("[整班检票]共检%1张!").arg(found.rows.size());
    return result;
}

QString BoardingCheck::setTarget(const QString& trip, const QString& target) {
    const QString code = target.trimmed();
    // An empty target clears the move; a non-empty one must be a trip in this gate's list.
    if (!code.isEmpty() && !arranged(code))
        return QStringLiteral("特检安排不正确！无此车次编号或不在检票队列。");
    // The server row and the in-memory list are both changed, so checks on this gate follow the
    // new target without reloading.
    server_.execute(QStringLiteral("update 发车表 set 检到车次=") + sqlText(code) +
                    QStringLiteral(" where 车次=") + sqlText(trip));
    for (GateTrip& row : trips_) {
        if (row.code == trip)
            row.target = code;
    }
    return {};
}

int BoardingCheck::firstFreeSeat(const QString& trip, int limit) {
    const wire::DataSet taken =
        server_.open(provider::Query, QStringLiteral("select 座位号 from 已售车票 where 乘车日期=") +
                                          sqlText(todayText()) + QStringLiteral(" and 车次=") +
                                          sqlText(trip) + QStringLiteral(" and 标志<>'退票'"));
    // Every today's row of the trip that is not refunded marks its seat taken, held seats
    // included; numbers outside 1..60 are ignored.
    QList<bool> free(kLargestBus + 1, true);
    for (const QList<QVariant>& cells : taken.rows) {
        const int seat = RecordView(taken.fields, cells).text(QStringLiteral("座位号")).toInt();
        if (seat > 0 && seat <= kLargestBus)
            free[seat] = false;
    }
    // Returns the lowest free seat up to the trip's seat count, or 0 when every one is taken.
    for (int seat = 1; seat <= std::min(limit, kLargestBus); ++seat) {
        if (free.at(seat))
            return seat;
    }
    return 0;
}

QString BoardingCheck::todayText() const {
    return clock_.now().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString BoardingCheck::lockKey(const QString& trip) const {
    // Today's short date followed by the trip code: the same text that identifies the trip's
    // DeskList row through DATE0+CCNO.
    return FormatStamp(stamp::ShortDate, clock_.now()) + trip;
}
