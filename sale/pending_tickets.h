#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "server_access/client_dataset.h"
#include "server_access/local_table_file.h"

class RecordView;
struct SaleTrip;
struct SoldTicket;

// One ticket of the seller's recent sales, as the desk's lower grid shows it and a reprint reads it.
struct PendingTicket {
    qint64 serial = 0;   // 流水号
    QString number;      // 票号
    QString trip;        // 车次
    QString route;       // 行车方向
    QString busText;     // 类型: the bus, "<bus> 直达车" for an express
    QString stop;        // 到站
    QString fare;        // 票价, shortest decimal form
    QString seat;        // 座位号, two digits
    QString travelDate;  // 乘车日期, yyyy-mm-dd
    QString departure;   // 乘车时间, hh:mm
    QString bay;         // 停靠卡位
    QString kind;        // 标志: 全票 or 半票
    QString barcode;     // 条码
    QString seller;      // oplog
    int insurance = 0;   // 保险额: the station's insurance fee, whether or not this ticket has it
    QString tripType;    // 类型2: 直达 or 专线
    QString plate;       // 客车牌号
    QString guidePrice;  // 指导价, two decimals

    static PendingTicket of(const SoldTicket& ticket, const SaleTrip& trip, const QString& seller,
                            int insuranceFee, const QString& guidePrice);
    static PendingTicket fromRow(const RecordView& row);
    QList<QVariant> cells() const;
    bool operator==(const PendingTicket&) const = default;
};

// The seller's pending-ticket file: the tickets sold since the last settlement, at most the last
// 60, in the order sold. Kept as a local table file (format "tickets.pending-tickets", version 1,
// the fields of PendingTicket in order), one per operator.
class PendingTickets {
  public:
    static constexpr int kMostKept = 60;
    static LocalTableLayout layout();
    // "pending-<operator code>.cbor"
    static QString fileName(const QString& operatorCode);

    explicit PendingTickets(QString filePath);

    // Reads the file, or starts an empty one when it is missing or of an older layout; empties it
    // when the seller has settled every ticket. The file is written back at once.
    void open(bool sellerHasUnsettledTickets);
    // Adds a ticket at the end, in place of an earlier record of the same number; the oldest
    // records beyond 60 are dropped.
    void append(const PendingTicket& ticket);
    // Writes the ticket over the record of the same number, where it stands; false when there is none.
    bool replace(const PendingTicket& ticket);
    // Drops the record of that number; false when there is none.
    bool remove(const QString& number);
    bool save() const;

    ClientDataSet& rows() { return rows_; }
    QList<PendingTicket> tickets() const;

  private:
    QString filePath_;
    ClientDataSet rows_;
};
