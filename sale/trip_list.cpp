/*
 * Builds the desk's list of trips for a travel date and destination stop, and keeps it both in a
 * local table file and in an in-memory dataset. load asks the server for candidate trips and for
 * the date's sold counts, drops trips that fail the kind filter, do not sell to the stop or are
 * not offered on the date, and computes seats left for the rest. Every change of contents goes
 * through replaceWith, which saves the table to the file before the dataset takes it, so the file
 * and the grid hold the same rows.
 */
#include "sale/trip_list.h"

#include <QHash>

#include "common/format_stamp.h"
#include "common/sql.h"
#include "route_network/trip_offer.h"
#include "sale/seat_map.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"

namespace {

const QString kExpress = QStringLiteral("直达");
const QString kOrdinary = QStringLiteral("普通");

// The bus announced for today counts for today; later days count on the trip's default bus, and a
// trip whose rule stops it for every later day is left out at once.
QString tripQuery(bool today, const QString& stopName) {
    const QString busCondition =
        today ? QStringLiteral("(A.进站客车=B.客车编号) and (A.状态='开')")
              : QStringLiteral("(A.默认客车=B.客车编号) and (left(A.开停条件,1)<>'E')");
    // The stop test on the server uses charindex on the route's stop list, which matches any
    // substring; RouteSellsTo then narrows the rows on the desk. Rows come back ordered by 发车时间,
    // which becomes the order of the list.
    return QStringLiteral(
               "select A.车次,C.线路名称 as "
               "行车方向,A.类型,A.票价类型,A.中途,A.发车时间,A.停靠站台,B.座位数,A."
               "状态,A.加售分钟,A.末班车,C.沿途停靠站 as 途经,A.开停条件,A.起始座号,B.客车名称,B.车牌号码 "
               "from "
               "站台客车 A ,客车 B,行车线路表 C where (A.行车线路=C.线路编号) and ") +
           busCondition + QStringLiteral(" and (charindex(") + sqlText(stopName) +
           QStringLiteral(",C.沿途停靠站)>0) order by A.发车时间");
}

// Tickets sold per trip on the travel date, from the day counters.
QHash<QString, int> soldPerTrip(AppServer& server, QDate travelDate) {
    // Counters are looked up by the travel date in ShortDate form.
    const wire::DataSet counters =
        server.open(provider::Query3, QStringLiteral("select CCNO,SSUM from DeskList where DATE0=") +
                                          sqlText(FormatStamp(stamp::ShortDate, travelDate.startOfDay())));
    QHash<QString, int> sold;
    for (const QList<QVariant>& cells : counters.rows) {
        const RecordView row(counters.fields, cells);
        // A duplicate CCNO keeps the count of its last row, since QHash::insert replaces the
        // earlier value.
        sold.insert(row.text(QStringLiteral("CCNO")), static_cast<int>(row.integer(QStringLiteral("SSUM"))));
    }
    return sold;
}

bool passesFilter(TripFilter filter, const QString& kind) {
    switch (filter) {
        case TripFilter::All:
            return true;
        case TripFilter::Express:
            return kind == kExpress;
        case TripFilter::Ordinary:
            return kind == kOrdinary;
    }
    // Reached only for a value outside the enum's three members.
    return false;
}

QList<QVariant> cellsOf(const TripListEntry& entry) {
    // The cell order must match layout()'s fields, since rows are saved and shown with that
    // layout.
    return {entry.trip,
            entry.route,
            entry.kind,
            entry.fareClass,
            entry.departure,
            entry.bay,
            qint64(entry.firstSeat),
            entry.busName,
            qint64(entry.seats),
            qint64(entry.seatsLeft),
            entry.plate};
}

}  // namespace

QString TripFilterText(TripFilter filter) {
    switch (filter) {
        case TripFilter::All:
            return QStringLiteral("全部");
        case TripFilter::Express:
            return kExpress;
        case TripFilter::Ordinary:
            return kOrdinary;
    }
    return QString();
}

TripListEntry TripListEntry::fromRow(const RecordView& row) {
    // Reads by the list's own field names (时间, 座位, 剩余, 客车牌号), not the server query's (发车时间, 座位数,
    // 车牌号码), so it only works on rows of this list.
    return {row.text(QStringLiteral("车次")),
            row.text(QStringLiteral("行车方向")),
            row.text(QStringLiteral("类型")),
            row.text(QStringLiteral("票价类型")),
            row.text(QStringLiteral("时间")),
            row.text(QStringLiteral("停靠站台")),
            static_cast<int>(row.integer(QStringLiteral("起始座号"))),
            row.text(QStringLiteral("客车名称")),
            static_cast<int>(row.integer(QStringLiteral("座位"))),
            static_cast<int>(row.integer(QStringLiteral("剩余"))),
            row.text(QStringLiteral("客车牌号"))};
}

bool RouteSellsTo(QStringView stopsAlongRoute, QStringView stop, QStringView midwaySale) {
    if (stop.isEmpty())
        return false;
    // Only the stop's first occurrence counts: in "A,B,BC" the stop "B" is found at 2 and ends at
    // 3, not at 6, so it sells only when 中途 is 可售; in "A,B" it ends at 3, the end, so it is the
    // terminus.
    const qsizetype at = stopsAlongRoute.indexOf(stop);
    if (at < 0)
        return false;
    return at + stop.size() == stopsAlongRoute.size() || midwaySale == u"可售";
}

int FirstSeatOnSale(int firstSeat, int seatCount) {
    // Examples: a first seat of 0 gives 1, so every seat counts; a first seat above
    // SeatMap::kSeats becomes the seat count; 5 stays 5.
    if (firstSeat <= 0)
        return 1;
    if (firstSeat > SeatMap::kSeats)
        return seatCount;
    return firstSeat;
}

int SeatsLeft(int seats, int firstSeat, int sold) {
    // Example: 45 seats, first seat 5 and 10 sold give 45 − 5 + 1 − 10 = 31.
    return seats - FirstSeatOnSale(firstSeat, seats) + 1 - sold;
}

QString NoTripsMessage(QDate travelDate, const QString& stopName) {
    return FormatStamp(stamp::Date, travelDate.startOfDay()) + QStringLiteral(" 已没有到“") + stopName +
           QStringLiteral("”的车了！看一下其它日期吧。");
}

LocalTableLayout TripList::layout() {
    const auto text = wire::FieldType::Text;
    const auto integer = wire::FieldType::Integer;
    // The format name and version identify the file; the field order is the order cellsOf writes
    // its cells in.
    return {QStringLiteral("tickets.trip-list"),
            1,
            {{QStringLiteral("车次"), text},
             {QStringLiteral("行车方向"), text},
             {QStringLiteral("类型"), text},
             {QStringLiteral("票价类型"), text},
             {QStringLiteral("时间"), text},
             {QStringLiteral("停靠站台"), text},
             {QStringLiteral("起始座号"), integer},
             {QStringLiteral("客车名称"), text},
             {QStringLiteral("座位"), integer},
             {QStringLiteral("剩余"), integer},
             {QStringLiteral("客车牌号"), text}}};
}

TripList::TripList(QString filePath) : filePath_(std::move(filePath)) {}

void TripList::clear() {
    // Uses layout()'s fields so the empty table still has its columns.
    replaceWith(wire::DataSet{layout().fields, {}});
}

int TripList::load(AppServer& server, const TripListRequest& request) {
    // Today is judged against request.now's date, which selects the announced-bus query; every
    // other date takes the default-bus query.
    const bool today = request.travelDate == request.now.date();
    const wire::DataSet trips = server.open(provider::Query, tripQuery(today, request.stopName));
    // A trip missing from the day counters reads as 0 sold through QHash::value.
    const QHash<QString, int> sold = soldPerTrip(server, request.travelDate);
    wire::DataSet listed{layout().fields, {}};
    for (const QList<QVariant>& cells : trips.rows) {
        const RecordView row(trips.fields, cells);
        const QString kind = row.text(QStringLiteral("类型"));
        if (!passesFilter(request.filter, kind) ||
            !RouteSellsTo(row.text(QStringLiteral("途经")), request.stopName,
                          row.text(QStringLiteral("中途"))) ||
            !TripOfferedOn(TripSaleTimesOf(row), row.text(QStringLiteral("开停条件")), request.travelDate,
                           request.now, request.stopSaleMinutes)) {
            continue;
        }
        const QString trip = row.text(QStringLiteral("车次"));
        const int seats = static_cast<int>(row.integer(QStringLiteral("座位数")));
        const int firstSeat = static_cast<int>(row.integer(QStringLiteral("起始座号")));
        // The stored firstSeat is the server's raw 起始座号; only the seats-left count uses the
        // FirstSeatOnSale adjustment.
        listed.rows.append(
            cellsOf({trip, row.text(QStringLiteral("行车方向")), kind, row.text(QStringLiteral("票价类型")),
                     row.text(QStringLiteral("发车时间")), row.text(QStringLiteral("停靠站台")), firstSeat,
                     row.text(QStringLiteral("客车名称")), seats,
                     SeatsLeft(seats, firstSeat, sold.value(trip)), row.text(QStringLiteral("车牌号码"))}));
    }
    replaceWith(std::move(listed));
    // Counted after assignment, so this is the number of trips kept, not of trips the server
    // returned.
    return rows_.recordCount();
}

std::optional<TripListEntry> TripList::current() const {
    // An inactive dataset gives nothing too, so this can be called before the first load or clear.
    if (!rows_.isActive() || rows_.isEmpty())
        return std::nullopt;
    return TripListEntry::fromRow(rows_.current());
}

void TripList::replaceWith(wire::DataSet table) {
    // Saving first means rows_ only takes the table once the file has been written.
    SaveLocalTable(filePath_, layout(), table);
    rows_.assign(std::move(table));
}
