/*
 * Builds, edits and stores a trip's settlement sheet. load() fills the rows from today's tickets
 * grouped by stop and the header from 发车表, and reopen() fills both from a stored sheet instead.
 * Each edit (deduction, row counts, bus, added or deleted stops) recomputes prices and totals,
 * which also re-sorts the rows by distance. confirm() then either issues a new numbered sheet
 * under two server locks and closes the trip, or rewrites a reopened sheet as one group. actions_
 * records which operations the window may offer and is reset at each of these stages.
 */
#include "gate/settlement_sheet.h"

#include <algorithm>

#include "common/clock.h"
#include "common/format_stamp.h"
#include "common/sql.h"
#include "common/ticket_number.h"
#include "gate/sheet_prices.h"
#include "inspection/bus_inspection_status.h"
#include "route_network/fare_lookup.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "server_access/server_lock.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/system_parameters.h"

namespace {

// issue() requires 发车表.检票 to hold this value; any other value means the trip was already settled.
const QString kBeingChecked = QStringLiteral("是");
const QString kOpenSheet = QStringLiteral("末结");
const QString kNumberingBusy = QStringLiteral("其他工作站正在出结算单，请稍后再试！");
const QString kTripBusy = QStringLiteral("本班次正被其他窗口检票，请稍后再试！");

// The first row of a query, or nothing.
struct FirstRow {
    wire::DataSet found;
    bool exists() const { return !found.rows.isEmpty(); }
    RecordView row() const { return RecordView(found.fields, found.rows.first()); }
};

FirstRow firstRow(AppServer& server, const QString& statement) {
    return FirstRow{server.open(provider::Query0, statement)};
}

QString onTrip(const QString& trip) {
    return QStringLiteral(" and 车次=") + sqlText(trip);
}

QString money(Money amount) {
    // Stored money is rounded half up to the cent before it is formatted.
    return sqlMoney(amount.halfUpToCent());
}

// Keeps a price from going negative when the per-ticket deduction is larger than the base price.
Money notBelowZero(Money amount) {
    return std::max(amount, Money());
}

}  // namespace

SettlementSheet::SettlementSheet(AppServer& server, const Clock& clock, Prompter& prompter,
                                 const Session& session, const SystemParameters& parameters)
    : server_(server),
      clock_(clock),
      prompter_(prompter),
      session_(session),
      parameters_(parameters),
      trips_(server, clock, session.user.code, parameters.lockMode, session.user.name) {}

QString SettlementSheet::SheetNumber(QDate day, int sequence) {
    // The number is the day's date digits followed by the sequence padded to four digits, so
    // sequence 12 ends in "0012". nextSequence reads back the first eight characters as the day.
    return FormatStamp(stamp::DateDigits, day.startOfDay()) + ZeroPad(sequence, 4);
}

QString SettlementSheet::today() const {
    return FormatStamp(stamp::Date, clock_.now());
}

QString SettlementSheet::now(int layout) const {
    return FormatStamp(layout, clock_.now());
}

void SettlementSheet::loadCheckingTrips() {
    trips_.loadTrips();
}

// The deduction and its mode are not reset here, so they carry over into the next load().
void SettlementSheet::clear() {
    rows_.clear();
    header_ = SheetHeader{};
    totals_ = SheetTotals{};
    actions_ = SheetActions{};
    resettle_ = false;
    terminalStops_.clear();
}

SettlementSheet::Loaded SettlementSheet::load(const QString& trip) {
    // Trips are reloaded first, so the arranged test sees the current assignment.
    trips_.loadTrips();
    if (trips_.arranged(trip) == nullptr) {
        prompter_.information(trip + QStringLiteral("次，该车次不在检票队列中！"));
        return Loaded::NotChecking;
    }
    clear();
    // Only whether a checked ticket exists today matters; the selected columns are not read.
    const bool boarded =
        firstRow(server_, QStringLiteral("select 行车方向,乘车时间 from 已售车票 where 乘车日期=") +
                              sqlText(today()) + QStringLiteral(" and 开出='已检'") + onTrip(trip))
            .exists();
    Loaded loaded = Loaded::Sheet;
    if (boarded) {
        terminalStops_ = terminalStopText(trip);
        loadRows(trip);
        loadHeader(trip);
        recomputeTotals();
        actions_ = SheetActions{!rows_.isEmpty(), true, true, false};
    } else {
        // With no checked tickets, the sheet becomes an empty-bus sheet only when the trip is in
        // 站台客车. Otherwise the result is Nothing and the sheet is left cleared.
        if (!firstRow(server_, QStringLiteral("select 车次 from 站台客车 where 车次=") + sqlText(trip))
                 .exists())
            return Loaded::Nothing;
        // One row marked kEmptyBus stands for a bus leaving with nobody aboard; addStop drops it
        // once a real stop is added.
        SheetRow empty;
        empty.stop = SheetRow::kEmptyBus;
        rows_.append(empty);
        loadHeader(trip);
        recomputeTotals();
        actions_ = SheetActions{true, true, false, false};
        loaded = Loaded::EmptyBus;
    }
    // The inspection test runs for both kinds of sheet and may switch off confirm and print.
    testInspection();
    return loaded;
}

// This takes two lookups: the route code from 站台客车, then that route's stop list. Either one
// missing gives an empty string.
QString SettlementSheet::terminalStopText(const QString& trip) {
    const FirstRow route =
        firstRow(server_, QStringLiteral("select 行车线路 from 站台客车 where 车次=") + sqlText(trip));
    if (!route.exists())
        return {};
    const FirstRow stops =
        firstRow(server_, QStringLiteral("select 沿途停靠站 from 行车线路表 where 线路编号=") +
                              sqlText(route.row().text(QStringLiteral("行车线路"))));
    return stops.exists() ? stops.row().text(QStringLiteral("沿途停靠站")).trimmed() : QString();
}

// An unknown stop gets distance 0, which sorts it first.
int SettlementSheet::distanceOf(const QString& stop) {
    const FirstRow found =
        firstRow(server_, QStringLiteral("select 路程 from 票价表 where 站点名称=") + sqlText(stop));
    return found.exists() ? int(found.row().integer(QStringLiteral("路程"))) : 0;
}

// A trip sold by seat is settled on every live ticket sold for it today, a trip sold without
// seats on the tickets checked onto this bus; either way the boarded counts are the checked ones.
void SettlementSheet::loadRows(const QString& trip) {
    const bool noSeat = IsNoSeatTrip(trip);
    const QString onToday = QStringLiteral(" and 乘车日期=") + sqlText(today()) + onTrip(trip);
    const QString soldCondition =
        noSeat ? QStringLiteral("开出='已检'") : QStringLiteral("标志<>'留位' and 标志<>'退票'");
    const QString boardedCondition =
        noSeat ? QStringLiteral(" and 开出='已检'") : QStringLiteral(" and 检票时间<>'未检'");
    const wire::DataSet stops =
        server_.open(provider::Query,
                     QStringLiteral("select 到站,sum(数量) as 人数,sum(票价) as 金额 from 已售车票 where ") +
                         soldCondition + onToday + QStringLiteral(" group by 到站"));
    for (const QList<QVariant>& cells : stops.rows) {
        const RecordView stop(stops.fields, cells);
        SheetRow row;
        row.stop = stop.text(QStringLiteral("到站"));
        row.soldCount = int(stop.integer(QStringLiteral("人数")));
        row.soldAmount = stop.money(QStringLiteral("金额"));
        rows_.append(row);
    }
    // Returns the number of boarded tickets of one kind for a stop and writes the lowest price
    // among them into price.
    const auto boardedOf = [&](const QString& stop, const QString& kind, Money& price) {
        const FirstRow found = firstRow(
            server_,
            QStringLiteral(
                "select sum(数量) as 人数,sum(票价) as 金额,min(票价) as 票价 from 已售车票 where 到站=") +
                sqlText(stop) + QStringLiteral(" and 标志=") + sqlText(kind) + boardedCondition + onToday);
        price = found.row().money(QStringLiteral("票价"));
        return int(found.row().integer(QStringLiteral("人数")));
    };
    const int halfPercent = parameters_.halfFarePercent;
    const int decimals = parameters_.fareDecimals;
    for (SheetRow& row : rows_) {
        row.distance = distanceOf(row.stop);
        row.fullCount = boardedOf(row.stop, QStringLiteral("全票"), row.fullBase);
        row.halfCount = boardedOf(row.stop, QStringLiteral("半票"), row.halfBase);
        // When only one kind boarded, the missing base price is derived from the other through the
        // half-fare percent, so both columns always carry a price.
        if (row.fullCount > 0 && row.halfCount == 0)
            row.halfBase = HalfPriceOf(row.fullBase, halfPercent, decimals);
        else if (row.halfCount > 0 && row.fullCount == 0)
            row.fullBase = FullPriceOf(row.halfBase, halfPercent, decimals);
    }
    // This applies the current deduction to the new base prices and recomputes the totals.
    recomputePrices();
}

void SettlementSheet::loadHeader(const QString& trip) {
    header_.trip = trip;
    const FirstRow found = firstRow(
        server_,
        QStringLiteral(
            "select 类型,线路名称 as 行车方向,承运客车 as 客车编号,发车时间,座位数,车属单位 from 发车表 "
            "where 车次=") +
            sqlText(trip));
    if (found.exists()) {
        const RecordView row = found.row();
        header_.kind = row.text(QStringLiteral("类型"));
        header_.route = row.text(QStringLiteral("行车方向"));
        header_.bus = row.text(QStringLiteral("客车编号")).trimmed();
        header_.departure = row.text(QStringLiteral("发车时间"));
        header_.seats = int(row.integer(QStringLiteral("座位数")));
        header_.organisation = row.text(QStringLiteral("车属单位"));
    }
    // A missing 发车表 row, or a seat count of 0, falls back to kDefaultSeats.
    if (header_.seats == 0)
        header_.seats = kDefaultSeats;
    // A trip sold without seats takes the current hour and minute as its departure.
    if (IsNoSeatTrip(trip))
        header_.departure = now(stamp::HourMinute);
    readPlate();
}

void SettlementSheet::readPlate() {
    const FirstRow found =
        firstRow(server_, QStringLiteral("select 车牌号码 from 客车 where 客车编号=") + sqlText(header_.bus));
    header_.plate = found.exists() ? found.row().text(QStringLiteral("车牌号码")).trimmed() : QString();
}

void SettlementSheet::testInspection() {
    // The test runs only when the parameters demand it. A failure disables confirm and print but
    // leaves the rows as they are.
    if (!parameters_.settlementNeedsInspection || BusPassedInspection(server_, header_.bus))
        return;
    prompter_.error(QStringLiteral("对不起，车号“%1”没有通过安检，不能打印结算单!!").arg(header_.bus));
    actions_.confirm = false;
    actions_.print = false;
}

void SettlementSheet::setDeduction(Money value, bool percent) {
    percent_ = percent;
    // In percent mode the value is capped at kPercentLimit yuan. In both modes it is floored at
    // zero, so -3 becomes 0.
    deduction_ = std::max(Money(), percent ? std::min(value, Money::fromYuan(kPercentLimit)) : value);
    recomputePrices();
}

// Only fixed mode lowers each ticket's price; percent mode takes its deduction from the total in
// recomputeTotals instead.
Money SettlementSheet::perTicketDeduction() const {
    return percent_ ? Money() : deduction_;
}

void SettlementSheet::recomputePrices() {
    const Money less = perTicketDeduction();
    for (SheetRow& row : rows_) {
        row.fullPrice = notBelowZero(row.fullBase - less);
        row.halfPrice = notBelowZero(row.halfBase - less);
    }
    recomputeTotals();
}

void SettlementSheet::recomputeTotals() {
    // The stable sort keeps query order among stops of equal distance. Indexes passed to updateRow
    // and deleteStop refer to this sorted order, which can change after any recompute.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const SheetRow& a, const SheetRow& b) { return a.distance < b.distance; });
    totals_ = SheetTotals{};
    for (SheetRow& row : rows_) {
        // Each row's boarded and amount are refreshed by recompute() before they are added to the
        // totals.
        row.recompute();
        totals_.sold += row.soldCount;
        totals_.soldAmount += row.soldAmount;
        totals_.passengers += row.boarded;
        totals_.settled += row.amount;
        totals_.personKilometres += row.boarded * row.distance;
        // The last stop of the route ends its stop list, perhaps with one separator after it.
        const qsizetype at = row.stop.isEmpty() ? -1 : terminalStops_.lastIndexOf(row.stop);
        if (at >= 0 && at + row.stop.size() >= terminalStops_.size() - 1)
            totals_.terminalPassengers += row.boarded;
    }
    // Here deduction_ holds a percentage written as money. With 5 yuan and 200.00 settled, the
    // deduction is 200×5/100 = 10.00, and 190.00 remains.
    if (percent_) {
        totals_.deduction =
            totals_.settled.scaled(deduction_.units(), 100 * Money::kUnitsPerYuan).halfUpToCent();
        totals_.settled -= totals_.deduction;
    } else {
        // In fixed mode the prices were already lowered by recomputePrices, so this total only
        // reports the deduction and is not subtracted again.
        totals_.deduction = deduction_ * totals_.passengers;
    }
}

QString SettlementSheet::title() const {
    return session_.stationName + QStringLiteral("车次日结单");
}

QString SettlementSheet::departureLine() const {
    return QStringLiteral("发车时间:") + today() + u' ' + header_.departure + u' ';
}

QString SettlementSheet::tripLine() const {
    // The plate is shown when one is known; otherwise the bus code is shown.
    return QStringLiteral("车次:") + header_.trip + u' ' + header_.route + u' ' + header_.kind +
           QStringLiteral("车") + QString::number(header_.seats) + QStringLiteral("座 车号:") +
           (header_.plate.isEmpty() ? header_.bus : header_.plate) + QStringLiteral("  车属单位:") +
           header_.organisation + u' ';
}

QString SettlementSheet::statusLine() const {
    return QStringLiteral("合计:%1人  人公里:%2  扣款:%3元  应结金额:%4元  打单:%5")
        .arg(totals_.passengers)
        .arg(totals_.personKilometres)
        .arg(SheetMoneyText(totals_.deduction), SheetMoneyText(totals_.settled), session_.user.name);
}

bool SettlementSheet::mayChangePrices() {
    if (session_.module.rights.canEdit)
        return true;
    prompter_.information(QStringLiteral("很抱歉，您无更改票价权限！"));
    return false;
}

bool SettlementSheet::mayChange() {
    if (session_.module.rights.canEdit)
        return true;
    prompter_.information(QStringLiteral("很抱歉，您无更改权限！"));
    return false;
}

bool SettlementSheet::mayPrint() {
    if (session_.module.rights.canPrint)
        return true;
    prompter_.information(QStringLiteral("对不起，您无“打印”操作权限!!"));
    return false;
}

// Only the counts and prices are copied. Stop, distance, sold figures and base prices stay as they
// were, and an index out of range is ignored.
void SettlementSheet::updateRow(int index, const SheetRow& edited) {
    if (index < 0 || index >= rows_.size())
        return;
    SheetRow& row = rows_[index];
    row.fullCount = edited.fullCount;
    row.fullPrice = edited.fullPrice;
    row.halfCount = edited.halfCount;
    row.halfPrice = edited.halfPrice;
    recomputeTotals();
}

SheetBus SettlementSheet::busFields() const {
    // For a trip sold without seats, the bus form gets the current time in place of the stored
    // departure.
    return SheetBus{header_.bus, header_.kind, header_.seats, header_.organisation,
                    IsNoSeatTrip(header_.trip) ? now(stamp::HourMinute) : header_.departure};
}

void SettlementSheet::changeBus(const SheetBus& bus) {
    header_.bus = bus.bus.trimmed();
    header_.kind = bus.kind;
    header_.seats = bus.seats;
    header_.organisation = bus.organisation;
    header_.departure = bus.departure;
    readPlate();
    // confirm is turned back on before the inspection test, so a bus that fails inspection ends
    // with confirm off.
    actions_.confirm = true;
    testInspection();
}

wire::DataSet SettlementSheet::fareStops() {
    return server_.open(provider::Query,
                        QStringLiteral("select 站点编号,站点名称 from 票价表 order by 站点编号"));
}

// Returns the row index of the stop, or -1 when the stop code or its fares for today are unknown.
// A stop already on the sheet is not added again; its index is returned instead.
int SettlementSheet::addStop(const QString& stopCode) {
    const FirstRow stop = firstRow(
        server_, QStringLiteral("select 站点名称,路程 from 票价表 where 站点编号=") + sqlText(stopCode));
    const std::optional<ClassFares> fares = FaresForTravelDate(server_, clock_.now().date(), stopCode);
    if (!stop.exists() || !fares)
        return -1;
    const QString name = stop.row().text(QStringLiteral("站点名称"));
    const auto onSheet = [&] {
        return std::find_if(rows_.cbegin(), rows_.cend(),
                            [&](const SheetRow& row) { return row.stop == name; }) -
               rows_.cbegin();
    };
    if (onSheet() == rows_.size()) {
        const FirstRow fareClass = firstRow(
            server_, QStringLiteral("select 票价类型 from 站台客车 where 车次=") + sqlText(header_.trip));
        // The fare class comes from the trip's 票价类型. When it is missing or not recognised,
        // FareClass::First is used.
        const std::optional<FareClass> chosen =
            fareClass.exists()
                ? FareClassFromColumn(fareClass.row().text(QStringLiteral("票价类型")).trimmed())
                : std::nullopt;
        const Money less = perTicketDeduction();
        SheetRow row;
        row.stop = name;
        row.distance = int(stop.row().integer(QStringLiteral("路程")));
        row.fullBase = (*fares)[chosen.value_or(FareClass::First)];
        row.halfBase = HalfPriceOf(row.fullBase, parameters_.halfFarePercent, parameters_.fareDecimals);
        // A new stop starts as one sold ticket and one boarded full ticket at the full fare.
        row.soldCount = 1;
        row.soldAmount = row.fullBase;
        row.fullCount = 1;
        row.fullPrice = notBelowZero(row.fullBase - less);
        row.halfPrice = notBelowZero(row.halfBase - less);
        rows_.append(row);
    }
    // The empty-bus marker is dropped as soon as any other row exists beside it.
    if (rows_.size() > 1) {
        rows_.removeIf([](const SheetRow& row) { return row.stop == SheetRow::kEmptyBus; });
    }
    actions_.deleteStop = actions_.change;
    recomputeTotals();
    // The index is looked up again after recomputeTotals, because the sort may have moved the row.
    return int(onSheet());
}

bool SettlementSheet::deleteStop(int index) {
    if (index < 0 || index >= rows_.size())
        return false;
    if (!prompter_.question(QStringLiteral("确定要删除站点“%1”吗？").arg(rows_.at(index).stop)))
        return false;
    rows_.removeAt(index);
    // With no rows left, nothing can be confirmed or deleted.
    if (rows_.isEmpty())
        actions_.confirm = actions_.deleteStop = false;
    recomputeTotals();
    return true;
}

QString SettlementSheet::confirmQuestion() const {
    QString question = QStringLiteral("提示:");
    // The sale-stop time is the departure shifted by saleStopMinutes, and it is compared with the
    // current hour and minute as text.
    const QString saleStops = ShiftTime(header_.departure, parameters_.saleStopMinutes);
    if (now(stamp::HourMinute) <= saleStops)
        question += QStringLiteral("还没过售票时间【%1】！").arg(saleStops);
    // unchecked is the number sold minus the number boarded. For example, 40 sold and 37 boarded
    // gives a warning about 3.
    if (const int unchecked = totals_.sold - totals_.passengers; unchecked > 0)
        question += QStringLiteral("还有【%1】人未检票上车！").arg(unchecked);
    return question +
           QStringLiteral("\n\n你确定要结算本车次吗？\n\n注意:结算确认后本车次就不能检票了(无座票除外)。");
}

bool SettlementSheet::confirm() {
    if (!session_.module.rights.canAdd) {
        prompter_.information(QStringLiteral("很抱歉，您无权限确认结算单！"));
        return false;
    }
    // Confirmation needs the confirm action, at least one row and the clerk's yes to the question.
    if (!actions_.confirm || rows_.isEmpty() || !prompter_.question(confirmQuestion()))
        return false;
    if (!(resettle_ ? rewrite() : issue()))
        return false;
    resettle_ = false;
    // After a successful store, actions_ is reset to a fixed set and resettle_ is cleared, so the
    // next confirm issues a new sheet.
    actions_ = SheetActions{false, false, false, true};
    prompter_.information(QStringLiteral("结算单数据保存成功！"));
    return true;
}

// One insert is made per row, all under the same sheet number.
QStringList SettlementSheet::rowInserts(const QString& number) const {
    QStringList statements;
    for (const SheetRow& row : rows_) {
        statements.append(
            QStringLiteral(
                "insert into 车次日结单 (日结单号,行车方向,到站,售出票数,金额,上车人数,应结金额,全票,全票价,"
                "半票,半票价,结算人,客车编号,公里) values(") +
            QStringList{sqlText(number), sqlText(header_.route), sqlText(row.stop), sqlInt(row.soldCount),
                        money(row.soldAmount), sqlInt(row.boarded), money(row.amount), sqlInt(row.fullCount),
                        money(row.fullPrice), sqlInt(row.halfCount), money(row.halfPrice),
                        sqlText(session_.user.code), sqlText(header_.bus), sqlInt(row.distance)}
                .join(u',') +
            u')');
    }
    return statements;
}

// A trip sold by seat departs with every ticket of the day; a trip sold without seats departs with
// the passengers checked onto this bus and is freed for the next one: its seat list emptied, its
// bus cleared and its checking off.
QStringList SettlementSheet::closeTripStatements() const {
    const QString trip = sqlText(header_.trip);
    const QString onToday = QStringLiteral(" where 乘车日期=") + sqlText(today());
    if (!IsNoSeatTrip(header_.trip)) {
        return {
            QStringLiteral("update 已售车票 set 开出='是'") + onToday + QStringLiteral(" and 车次=") + trip,
            QStringLiteral("update 发车表 set 检票='开出' where 车次=") + trip};
    }
    return {QStringLiteral("update 已售车票 set 开出='是'") + onToday +
                QStringLiteral(" and 开出='已检' and 车次=") + trip,
            QStringLiteral("update DeskList set DESK=") + sqlText(QString(60, u'0')) +
                QStringLiteral(" where DATE0+CCNO=") + sqlText(trips_.lockKey(header_.trip)),
            QStringLiteral(
                "update 发车表 set 检票='否', 检到车次='', 承运客车='', 座位数=0, 车属单位='' where 车次=") +
                trip};
}

// The next number is the largest stored sequence for the day plus one. A largest number ending in
// "0012" gives 13, and a day with no sheets gives 1.
int SettlementSheet::nextSequence(const QString& day) {
    const FirstRow largest = firstRow(
        server_, QStringLiteral("select max(日结单号) as 单号 from 车次月结单 where left(日结单号,8)=") +
                     sqlText(day));
    return largest.exists() ? largest.row().text(QStringLiteral("单号")).mid(8).toInt() + 1 : 1;
}

// Numbering, storing and closing the trip are one group under the numbering lock and the trip's
// seat lock: another gate that confirms the same trip at the same moment finds it closed.
bool SettlementSheet::issue() {
    // The numbering lock is taken first and then the trip's seat lock, and both are released only
    // after every statement has run.
    ServerLock numbering(server_, 0, kNumberingLock);
    if (!numbering.granted()) {
        prompter_.information(kNumberingBusy);
        return false;
    }
    ServerLock seats(server_, parameters_.lockMode == 1 ? 1 : 0, trips_.lockKey(header_.trip));
    if (!seats.granted()) {
        prompter_.information(kTripBusy);
        return false;
    }
    // 检票 is read again under the locks, so a second gate confirming the same trip finds it settled
    // and stops.
    const FirstRow state =
        firstRow(server_, QStringLiteral("select 检票 from 发车表 where 车次=") + sqlText(header_.trip));
    if (!state.exists() || state.row().text(QStringLiteral("检票")).trimmed() != kBeingChecked) {
        prompter_.information(QStringLiteral("车次%1已经结算，不能重复出单！").arg(header_.trip));
        return false;
    }
    const QDate day = clock_.now().date();
    const int sequence = nextSequence(FormatStamp(stamp::DateDigits, day.startOfDay()));
    const QString number = SheetNumber(day, sequence);
    const QString issuedAt = now(stamp::ClockTime);
    // The rows are stored first, then the header, then the trip is closed and its inspections are
    // closed. The statements run one at a time, not as a group.
    for (const QString& statement : rowInserts(number))
        server_.execute(statement);
    server_.execute(
        QStringLiteral(
            "insert into 车次月结单 "
            "(日结单号,行车方向,发车时间,售出票数,金额,上车人数,应结金额,结算人,结算日期,"
            "客车编号,序号,车属单位,座位数,类型,车次,每票扣,人公里,终点站,出单时间,扣款方式) values(") +
        QStringList{sqlText(number),
                    sqlText(header_.route),
                    sqlText(header_.departure),
                    sqlInt(totals_.sold),
                    money(totals_.soldAmount),
                    sqlInt(totals_.passengers),
                    money(totals_.settled),
                    sqlText(session_.user.code),
                    sqlText(kOpenSheet),
                    sqlText(header_.bus),
                    sqlText(QString::number(sequence)),
                    sqlText(header_.organisation),
                    sqlInt(header_.seats),
                    sqlText(header_.kind),
                    sqlText(header_.trip),
                    sqlMoney(deduction_),
                    sqlInt(totals_.personKilometres),
                    sqlInt(totals_.terminalPassengers),
                    sqlText(issuedAt),
                    sqlText(percent_ ? QStringLiteral("1") : QStringLiteral("0"))}
            .join(u',') +
        u')');
    for (const QString& statement : closeTripStatements())
        server_.execute(statement);
    server_.execute(CloseInspectionsStatement(header_.bus, header_.departure));
    seats.release();
    numbering.release();
    // The number, sequence and time are placed on the header only after everything is stored.
    header_.number = number;
    header_.sequence = QString::number(sequence);
    header_.issuedAt = issuedAt;
    return true;
}

// A reopened sheet is stored again under its number, all or nothing; the trip and its tickets
// stay as the first confirmation left them.
bool SettlementSheet::rewrite() {
    // The old rows are deleted, the new rows inserted and the header updated in one executeGroup
    // call, and the trip's tickets are left untouched.
    const QString number = sqlText(header_.number);
    QStringList statements{QStringLiteral("delete from 车次日结单 where 日结单号=") + number};
    statements += rowInserts(header_.number);
    statements.append(QStringLiteral("update 车次月结单 set 行车方向=") + sqlText(header_.route) +
                      QStringLiteral(",发车时间=") + sqlText(header_.departure) +
                      QStringLiteral(",售出票数=") + sqlInt(totals_.sold) + QStringLiteral(",金额=") +
                      money(totals_.soldAmount) + QStringLiteral(",上车人数=") + sqlInt(totals_.passengers) +
                      QStringLiteral(",应结金额=") + money(totals_.settled) + QStringLiteral(",结算人=") +
                      sqlText(session_.user.code) + QStringLiteral(",客车编号=") + sqlText(header_.bus) +
                      QStringLiteral(",车属单位=") + sqlText(header_.organisation) +
                      QStringLiteral(",座位数=") + sqlInt(header_.seats) + QStringLiteral(",类型=") +
                      sqlText(header_.kind) + QStringLiteral(",扣款方式=") +
                      sqlText(percent_ ? QStringLiteral("1") : QStringLiteral("0")) +
                      QStringLiteral(",终点站=") + sqlInt(totals_.terminalPassengers) +
                      QStringLiteral(",每票扣=") + sqlMoney(deduction_) + QStringLiteral(",人公里=") +
                      sqlInt(totals_.personKilometres) + QStringLiteral(" where 日结单号=") + number);
    server_.executeGroup(statements);
    return true;
}

// Lists the stored sheets to choose from for reopen(), ordered by number.
wire::DataSet SettlementSheet::storedSheets() {
    return server_.open(provider::Query,
                        QStringLiteral("select 序号,发车时间,行车方向,客车编号,上车人数,日结单号,出单时间 "
                                       "from 车次月结单 order by 日结单号"));
}

void SettlementSheet::reopen(const QString& number) {
    const FirstRow found = firstRow(
        server_,
        QStringLiteral(
            "select 类型,行车方向,客车编号,发车时间,座位数,车属单位,序号,车次,每票扣,出单时间,扣款方式 "
            "from 车次月结单 where 日结单号=") +
            sqlText(number));
    // An unknown number leaves the current sheet as it was.
    if (!found.exists())
        return;
    clear();
    // resettle_ sends the next confirm() to rewrite() instead of issue().
    resettle_ = true;
    const RecordView sheet = found.row();
    header_.number = number;
    header_.sequence = sheet.text(QStringLiteral("序号"));
    header_.trip = sheet.text(QStringLiteral("车次"));
    header_.kind = sheet.text(QStringLiteral("类型"));
    header_.route = sheet.text(QStringLiteral("行车方向"));
    header_.bus = sheet.text(QStringLiteral("客车编号")).trimmed();
    header_.departure = sheet.text(QStringLiteral("发车时间"));
    header_.seats = int(sheet.integer(QStringLiteral("座位数")));
    header_.organisation = sheet.text(QStringLiteral("车属单位"));
    header_.issuedAt = sheet.text(QStringLiteral("出单时间"));
    deduction_ = sheet.money(QStringLiteral("每票扣"));
    percent_ = sheet.text(QStringLiteral("扣款方式")).trimmed() == u"1";
    readPlate();
    terminalStops_ = terminalStopText(header_.trip);
    const Money less = perTicketDeduction();
    const wire::DataSet lines = server_.open(
        provider::Query,
        QStringLiteral("select 到站,售出票数,金额,上车人数,应结金额,全票,全票价,半票,半票价 from 车次日结单 "
                       "where 日结单号=") +
            sqlText(number));
    for (const QList<QVariant>& cells : lines.rows) {
        const RecordView line(lines.fields, cells);
        SheetRow row;
        row.stop = line.text(QStringLiteral("到站"));
        row.soldCount = int(line.integer(QStringLiteral("售出票数")));
        row.soldAmount = line.money(QStringLiteral("金额"));
        row.fullCount = int(line.integer(QStringLiteral("全票")));
        row.fullPrice = line.money(QStringLiteral("全票价"));
        row.halfCount = int(line.integer(QStringLiteral("半票")));
        row.halfPrice = line.money(QStringLiteral("半票价"));
        // The base price is recovered by adding the per-ticket deduction back, so a later
        // deduction change is applied to the base. In percent mode less is zero, so the base
        // equals the stored price.
        row.fullBase = row.fullPrice + less;
        row.halfBase = row.halfPrice + less;
        rows_.append(row);
    }
    for (SheetRow& row : rows_)
        row.distance = row.stop == SheetRow::kEmptyBus ? 0 : distanceOf(row.stop);
    recomputeTotals();
    actions_ = SheetActions{true, true, !rows_.isEmpty(), false};
}
