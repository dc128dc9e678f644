/*
 * Keeps the workstation's list of today's trips that have not departed, and switches trips into
 * and out of checking by updating the departure table (发车表) on the server. load() fills rows_ from
 * one query narrowed by the stored gate filter, and the window places its cursor with rows(),
 * initialRow() and rowOf(). toggle() and toggleTripChecking() both end in startChecking() or
 * stopChecking(), which write 检票 and the bus columns. toggle() reads the list again by itself,
 * while toggleTripChecking() leaves that to its caller. refresh() rebuilds the departure table
 * before reading.
 */
#include "gate/gate_assignment.h"

#include <QStringList>

#include "common/clock.h"
#include "common/sql.h"
#include "common/ticket_number.h"
#include "gate/gate_filter.h"
#include "gate/trip_ticket_counts.h"
#include "route_network/departure_table.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "shell/notice.h"

namespace {

// The values kept in 检票, plus the 状态 value of a trip that runs today; every test against them is
// an exact string comparison.
const QString kInChecking = QStringLiteral("是");
const QString kOutOfChecking = QStringLiteral("否");
const QString kDeparted = QStringLiteral("开出");
const QString kRunsToday = QStringLiteral("开");

// Nothing here catches what open() throws, so a failed read reaches the caller.
wire::DataSet query(AppServer& server, const QString& statement) {
    return server.open(provider::Query, statement);
}

// voice defaults to empty, which is how the Departed outcome stays silent.
TripCheckingSwitch switched(TripCheckingSwitch::Outcome outcome, int noticeKind, const QString& notice,
                            const QString& voice = {}) {
    return TripCheckingSwitch{outcome, noticeKind, notice, voice};
}

}  // namespace

// Only an exact "是" counts as in checking; "否", an empty value or anything else counts as out.
bool DepartureRow::inChecking() const {
    return checking == kInChecking;
}

GateAssignment::GateAssignment(AppServer& server, const Clock& clock, Settings& settings)
    : server_(server), clock_(clock), settings_(settings) {}

QString GateAssignment::gateFilter() const {
    return StoredGateFilter(settings_);
}

void GateAssignment::setGateFilter(const QString& filter) {
    StoreGateFilter(settings_, filter);
}

void GateAssignment::load() {
    // Departed trips are left out, and GateCondition is appended after the fixed condition; it is
    // empty for every gate, so then only the order clause follows. rows_ is cleared only after the
    // query returns, so a failed read leaves the previous list in place.
    const wire::DataSet found = query(
        server_, QStringLiteral("Select 车次,发车时间 as 发车,线路名称,类型,承运客车,座位数 as 座数,检票,"
                                "检票口,车属单位 from 发车表 where 检票<>") +
                     sqlText(kDeparted) + u' ' + GateCondition(gateFilter()) +
                     QStringLiteral(" order by 发车时间"));
    rows_.clear();
    for (const QList<QVariant>& cells : found.rows) {
        const RecordView row(found.fields, cells);
        // Fields are read by the aliases the select gives them, so 发车 and 座数 here must match the
        // aliases above.
        rows_.append(DepartureRow{row.text(QStringLiteral("车次")), row.text(QStringLiteral("发车")),
                                  row.text(QStringLiteral("线路名称")), row.text(QStringLiteral("类型")),
                                  row.text(QStringLiteral("承运客车")),
                                  static_cast<int>(row.integer(QStringLiteral("座数"))),
                                  row.text(QStringLiteral("检票")), row.text(QStringLiteral("检票口")),
                                  row.text(QStringLiteral("车属单位"))});
    }
}

// The codes follow the list's order, which is by departure time. With trips 0101 and 0305 in
// checking the result is "0101,0305"; with none in checking it is "".
QString GateAssignment::arrangedTrips() const {
    QStringList codes;
    for (const DepartureRow& row : rows_) {
        if (row.inChecking())
            codes.append(row.code);
    }
    return codes.join(u',');
}

// Departure texts are matched as prefixes of the current hh:mm, first on 4 characters and then on
// 2. At 08:47 it looks for "08:4" (the same ten minutes) and then for "08" (the same hour). An
// empty list falls through to size − 1, which is -1.
int GateAssignment::initialRow() const {
    const QString now = clock_.now().toString(QStringLiteral("hh:mm"));
    for (const qsizetype length : {4, 2}) {
        for (qsizetype index = 0; index < rows_.size(); ++index) {
            if (rows_.at(index).departure.startsWith(now.left(length)))
                return static_cast<int>(index);
        }
    }
    return static_cast<int>(rows_.size()) - 1;
}

int GateAssignment::rowOf(const QString& code) const {
    for (qsizetype index = 0; index < rows_.size(); ++index) {
        if (rows_.at(index).code == code)
            return static_cast<int>(index);
    }
    return -1;
}

// The row's own bus wins. Only when that is blank, and the trip code begins with a digit, is 站台客车
// asked for 进站客车. The empty-code test comes before front(), so front() is never called on an empty
// code. Seats come from the row and the organisation is left empty.
CheckingBus GateAssignment::proposedBus(const DepartureRow& row) {
    CheckingBus proposed{row.bus.trimmed(), row.seats, QString()};
    if (!proposed.code.isEmpty() || row.code.isEmpty() || !row.code.front().isDigit())
        return proposed;
    const wire::DataSet found =
        query(server_, QStringLiteral("select 进站客车 from 站台客车 where 车次=") + sqlText(row.code));
    if (!found.rows.isEmpty())
        proposed.code =
            RecordView(found.fields, found.rows.first()).text(QStringLiteral("进站客车")).trimmed();
    return proposed;
}

// The row is copied before load() replaces rows_. Stopping asks nothing. Starting passes askBus's
// answer through SettledBus, and an empty bus code returns before anything is written to the
// server.
GateAssignment::Change GateAssignment::toggle(int row, const BusQuestion& askBus) {
    if (row < 0 || row >= rows_.size())
        return Change::Unchanged;
    const DepartureRow trip = rows_.at(row);
    if (trip.inChecking()) {
        stopChecking(trip.code);
        load();
        return Change::Stopped;
    }
    const CheckingBus bus = SettledBus(askBus(proposedBus(trip)));
    if (bus.code.isEmpty())
        return Change::Unchanged;
    startChecking(trip.code, bus);
    load();
    return Change::Started;
}

// The gain is the new count minus the old. For example, 12 rows before and 15 after give 3; a list
// that shrank gives a negative number, passed on as it is.
QString GateAssignment::refresh() {
    const qsizetype listed = rows_.size();
    RefreshDepartureTable(server_);
    load();
    return DeparturesRefreshedMessage(static_cast<int>(rows_.size() - listed));
}

// Works in this order: find the trip in 站台客车 by card number or code, require its 状态 to be 开, read
// its 检票 from the departure table, refuse a departed trip, then flip its checking. Unlike
// toggle(), it does not read rows_ again.
TripCheckingSwitch GateAssignment::toggleTripChecking(const QString& key, bool byCard) {
    using Outcome = TripCheckingSwitch::Outcome;
    // An empty card number would match every trip without a card.
    const wire::DataSet found =
        key.isEmpty()
            ? wire::DataSet{}
            : query(server_,
                    QStringLiteral("select 车次,进站客车,线路名称,发车时间,状态 from 站台客车 where ") +
                        (byCard ? QStringLiteral("IC卡号=") : QStringLiteral("车次=")) + sqlText(key));
    if (found.rows.isEmpty())
        return switched(Outcome::UnknownTrip, kNoticeError,
                        QStringLiteral("没有该卡对应的班次，或该卡已被撤消！"),
                        QStringLiteral("错误，无该卡班次！"));
    const RecordView trip(found.fields, found.rows.first());
    const QString code = trip.text(QStringLiteral("车次"));
    const QString bus = trip.text(QStringLiteral("进站客车")).trimmed();
    const QString tripText =
        QStringLiteral("[%1次 %2 %3 车号:%4]")
            .arg(code, trip.text(QStringLiteral("发车时间")), trip.text(QStringLiteral("线路名称")), bus);
    if (trip.text(QStringLiteral("状态")) != kRunsToday)
        return switched(Outcome::NotRunning, kNoticeError,
                        QStringLiteral("该班次") + tripText + QStringLiteral("今天没有报开！无法安排检票。"),
                        QStringLiteral("错误，该班次没报开！"));

    // A trip with no row in the departure table causes one rebuild of the table and one retry, so
    // a trip missing from the table can still be found.
    std::optional<QString> state = checkingState(code);
    if (!state) {
        RefreshDepartureTable(server_);
        state = checkingState(code);
    }
    if (!state)
        return switched(Outcome::NotInDepartures, kNoticeError,
                        QStringLiteral("发车表中没有找到该班次") + tripText + QStringLiteral("信息！"),
                        QStringLiteral("错误，找不到该班次！"));
    if (*state == kDeparted)
        return switched(Outcome::Departed, kNoticeError,
                        QStringLiteral("该班次") + tripText + QStringLiteral("已开出！不可以重复安排检票。"));

    if (*state == kInChecking) {
        stopChecking(code);
        return switched(Outcome::Stopped, kNoticeInfo, QStringLiteral("检票班次已撤消！\n班次") + tripText,
                        QStringLiteral("检票已撤消！"));
    }
    // Seats and organisation come from the bus register 客车. A bus that is not registered goes into
    // checking with 0 seats and an empty organisation.
    CheckingBus checkingBus{bus, 0, QString()};
    const wire::DataSet registered =
        query(server_, QStringLiteral("select 座位数,车属单位 from 客车 where 客车编号=") + sqlText(bus));
    if (!registered.rows.isEmpty()) {
        const RecordView row(registered.fields, registered.rows.first());
        checkingBus.seats = static_cast<int>(row.integer(QStringLiteral("座位数")));
        checkingBus.organisation = row.text(QStringLiteral("车属单位"));
    }
    startChecking(code, checkingBus);
    return switched(Outcome::Started, kNoticeInfo, QStringLiteral("班次报检成功！\n班次") + tripText,
                    QStringLiteral("报检成功！"));
}

// Only the first matching row is read. nullopt marks a trip with no row, as opposed to a row whose
// 检票 is empty.
std::optional<QString> GateAssignment::checkingState(const QString& code) {
    const wire::DataSet found =
        query(server_, QStringLiteral("select 检票 from 发车表 where 车次=") + sqlText(code));
    if (found.rows.isEmpty())
        return std::nullopt;
    return RecordView(found.fields, found.rows.first()).text(QStringLiteral("检票"));
}

// Sold: the day's tickets not yet departed; checked: those checked, which for a trip sold without
// seat numbers are the tickets marked checked.
void GateAssignment::startChecking(const QString& code, const CheckingBus& bus) {
    // Both counts are queried for today's date before execute() runs, and they are written in the
    // same update as the bus.
    const QString today = todayText();
    server_.execute(QStringLiteral("update 发车表 set 检票=") + sqlText(kInChecking) +
                    QStringLiteral(", 承运客车=") + sqlText(bus.code) + QStringLiteral(", 座位数=") +
                    sqlInt(bus.seats) + QStringLiteral(", 售出=") +
                    sqlInt(CountSoldTickets(server_, today, code)) + QStringLiteral(", 已检=") +
                    sqlInt(CountCheckedTickets(server_, today, code)) + QStringLiteral(", 车属单位=") +
                    sqlText(bus.organisation) + QStringLiteral(" where 车次=") + sqlText(code));
}

void GateAssignment::stopChecking(const QString& code) {
    // Clears the bus and organisation and sets seats to 0. 售出 and 已检 are not written.
    server_.execute(QStringLiteral("update 发车表 set 检票=") + sqlText(kOutOfChecking) +
                    QStringLiteral(", 承运客车=") + sqlText(QString()) +
                    QStringLiteral(", 座位数=0, 车属单位=") + sqlText(QString()) +
                    QStringLiteral(" where 车次=") + sqlText(code));
}

QString GateAssignment::todayText() const {
    // The yyyy-MM-dd text of the injected clock's date, which the ticket count queries take.
    return clock_.now().date().toString(QStringLiteral("yyyy-MM-dd"));
}
