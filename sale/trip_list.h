#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

#include "server_access/client_dataset.h"
#include "server_access/local_table_file.h"

class AppServer;
class RecordView;

// Which kinds of trip the list shows: 全部, 直达 (express) or 普通 (ordinary).
enum class TripFilter { All, Express, Ordinary };
QString TripFilterText(TripFilter filter);

// One row of the trip list.
struct TripListEntry {
    QString trip;       // 车次
    QString route;      // 行车方向, the route's name
    QString kind;       // 类型: 直达 or 普通
    QString fareClass;  // 票价类型: 一类价 … 六类价
    QString departure;  // 时间, hh:mm
    QString bay;        // 停靠站台
    int firstSeat = 1;  // 起始座号, the first seat on sale
    QString busName;    // 客车名称
    int seats = 0;      // 座位, the bus's seat count
    int seatsLeft = 0;  // 剩余
    QString plate;      // 客车牌号

    static TripListEntry fromRow(const RecordView& row);
};

// A route sells to a stop when the stop is its terminus (the stop's first mention ends the list of
// stops), or when the trip sells to midway stops (中途 "可售").
bool RouteSellsTo(QStringView stopsAlongRoute, QStringView stop, QStringView midwaySale);

// The first seat on sale as the desk uses it: 1 when not positive, the seat count above 60.
int FirstSeatOnSale(int firstSeat, int seatCount);

// Seats left on a trip: the seats from the first one on sale on, less those sold (the day
// counter's SSUM).
int SeatsLeft(int seats, int firstSeat, int sold);

// "<yyyy-mm-dd> 已没有到“<stop>”的车了！看一下其它日期吧。"
QString NoTripsMessage(QDate travelDate, const QString& stopName);

struct TripListRequest {
    QDate travelDate;
    QString stopName;
    TripFilter filter = TripFilter::All;
    QDateTime now;            // today's trips are listed until their sale cut-off
    int stopSaleMinutes = 3;  // 停止售票
};

// The trips of a travel date that stop at a destination and are still on sale, with their seats
// left; the desk's trip grid shows rows(). The list is kept in a local table file (format
// "tickets.trip-list", version 1, the fields of TripListEntry in order).
class TripList {
  public:
    static LocalTableLayout layout();

    explicit TripList(QString filePath);

    // An empty list, saved over the file of the last desk session.
    void clear();
    // Lists the trips of the request and saves them; the number listed.
    int load(AppServer& server, const TripListRequest& request);

    ClientDataSet& rows() { return rows_; }
    const ClientDataSet& rows() const { return rows_; }
    // The row under the cursor; nothing when the list is empty.
    std::optional<TripListEntry> current() const;
    const QString& filePath() const { return filePath_; }

  private:
    void replaceWith(wire::DataSet table);

    QString filePath_;
    ClientDataSet rows_;
};
