#include "sale/sale_transaction.h"

#include <QElapsedTimer>

#include "common/clock.h"
#include "common/format_stamp.h"
#include "common/sql.h"
#include "common/ticket_number.h"
#include "sale/pending_tickets.h"
#include "sale/print_job.h"
#include "sale/remote_sale.h"
#include "sale/sale_message.h"
#include "sale/sale_trip.h"
#include "sale/seat_map.h"
#include "sale/seller_shift.h"
#include "sale/ticket_rows.h"
#include "server_access/app_server.h"
#include "server_access/schema_names.h"
#include "server_access/server_lock.h"
#include "shell/session.h"
#include "shell/system_parameters.h"

namespace {

// Marks the desk's sale as running for as long as it holds the seat lock (or waits for the server's
// sale), so a second sale asked for meanwhile is turned away.
class SaleRunning {
  public:
    explicit SaleRunning(bool& flag) : flag_(flag) { flag_ = true; }
    ~SaleRunning() { flag_ = false; }
    SaleRunning(const SaleRunning&) = delete;
    SaleRunning& operator=(const SaleRunning&) = delete;

  private:
    bool& flag_;
};

SeatPlacement placementOf(const SaleTrip& trip, const SaleRequest& request) {
    return {.firstSeat = trip.firstSeat(),
            .seatCount = trip.seatCount(),
            .noSeats = trip.sellsWithoutSeats(),
            .chosenSeat = request.seat,
            .hold = request.hold,
            .full = request.counts.full,
            .half = request.counts.half};
}

int insuranceYuan(const SystemParameters& parameters) {
    return static_cast<int>(parameters.insuranceFee.truncToYuan().units() / Money::kUnitsPerYuan);
}

}  // namespace

struct SaleTransaction::Batch {
    SaleRequest request;  // the counts as sold: one ticket for a chosen seat
    Money fullPrice;
    Money halfPrice;
    QDateTime startedAt;
    TicketRowCommon rowCommon;
    int noSeatCounter = 0;  // rows of a no-seat trip so far, refunds included
    QList<SoldTicket> tickets;
    int full = 0;
    int half = 0;

    void add(const SoldTicket& ticket) {
        tickets.append(ticket);
        if (ticket.kind == TicketKind::Half)
            ++half;
        else
            ++full;
    }
    void discard() {
        tickets.clear();
        full = 0;
        half = 0;
    }
    int written() const { return static_cast<int>(tickets.size()); }
    Money fareOf(TicketKind kind) const {
        switch (kind) {
            case TicketKind::Full:
                return fullPrice;
            case TicketKind::Half:
                return halfPrice;
            case TicketKind::Hold:
                break;
        }
        return Money();
    }
};

SaleTransaction::SaleTransaction(AppServer& server, Session& session, const SystemParameters& parameters,
                                 const Clock& clock, SellerShift& shift, SeatMap& seatMap,
                                 PendingTickets& pending, QString printJobPath)
    : server_(server),
      session_(session),
      parameters_(parameters),
      clock_(clock),
      shift_(shift),
      seatMap_(seatMap),
      pending_(pending),
      printJobPath_(std::move(printJobPath)) {}

SaleResult SaleTransaction::sell(const SaleTrip& trip, const TripFares& fares, const SaleRequest& request) {
    SaleResult result;
    if (session_.relay.lockGranted) {
        result.message = kSaleStillRunning;
        return result;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    Batch batch;
    batch.request = request;
    const SeatPlacement asked = placementOf(trip, request).asked();
    batch.request.counts = {asked.full, asked.half};
    batch.fullPrice = request.hold ? Money() : fares.full;
    batch.halfPrice = request.hold ? Money() : fares.half;
    batch.startedAt = clock_.now();
    batch.rowCommon = TicketRowCommon::of(trip, session_.user.code, batch.startedAt, shift_.number,
                                          request.insurance ? insuranceYuan(parameters_) : 0);
    try {
        if (!seatMap_.tripHasRows()) {
            QString lockDate = trip.lockDate();
            QString code = trip.trip();
            server_.ensureDayCounter(lockDate, code);
        }
        if (request.mode == SaleMode::Local) {
            if (!sellLocally(trip, batch)) {
                result.notice = QStringLiteral("锁定记录不成功！此次售票被取消。");
                return result;
            }
        } else {
            sellRemotely(trip, batch);
        }
    } catch (const ServerError& error) {
        result.failure = error;
        // A server that answered wrote nothing of a failed sale; only a lost answer leaves doubt.
        if (error.isConnectionFailure())
            keepWhatStands(trip, batch);
        else
            batch.discard();
    }
    sendSaleOrder(trip, batch);
    record(trip, fares, batch, result);

    result.requested = batch.request.counts.total();
    result.resultLine =
        (request.hold ? QStringLiteral("要求:%1张,实留:%2张") : QStringLiteral("要求:%1张,实售:%2张"))
            .arg(result.requested)
            .arg(result.written());
    result.timeTaken =
        QStringLiteral("用时:") + QString::number(elapsed.elapsed() / 1000.0, 'f', 2) + QStringLiteral("秒");
    result.changeDue = ChangeDueText(request.received, result.amount);
    if (!result.anyWritten())
        result.notice = request.hold ? QStringLiteral("此次留座不成功！") : QStringLiteral("没有售出车票！");
    return result;
}

bool SaleTransaction::sellLocally(const SaleTrip& trip, Batch& batch) {
    std::optional<ServerLock> lock;
    try {
        lock.emplace(server_, parameters_.lockMode == 1 ? 1 : 0, trip.lockKey());
    } catch (const ServerError&) {
        return false;  // a lock that cannot be asked for is not granted
    }
    if (!lock->granted())
        return false;
    std::optional<ServerError> failure;
    {
        const SaleRunning running(session_.relay.lockGranted);
        try {
            seatMap_.load(server_, trip.travelDate, trip.trip());
            writeTickets(trip, batch);
            if (batch.written() > 0) {
                server_.execute(QStringLiteral("update desklist set ssum=ssum+") + sqlInt(batch.written()) +
                                QStringLiteral(" where date0+ccno=") + sqlText(trip.lockKey()));
                if (trip.travelDate == batch.startedAt.date()) {
                    server_.execute(QStringLiteral("update 发车表 set 售出=售出+") + sqlInt(batch.written()) +
                                    QStringLiteral(" where 检票='是' AND 车次=") + sqlText(trip.trip()));
                }
            }
        } catch (const ServerError& error) {
            failure = error;
        }
        try {
            lock->release();
        } catch (const ServerError& error) {
            if (!failure)
                failure = error;
        }
    }
    if (failure) {
        // The server rolled the group back: the map must not keep the seats painted under the lock.
        try {
            seatMap_.load(server_, trip.travelDate, trip.trip());
        } catch (const ServerError&) {
            // The connection is gone as well; the failure below makes the desk switch servers.
        }
        throw *failure;
    }
    return true;
}

void SaleTransaction::writeTickets(const SaleTrip& trip, Batch& batch) {
    batch.noSeatCounter = trip.sellsWithoutSeats() ? seatMap_.tripRowCount() : 0;
    PlaceTickets(
        placementOf(trip, batch.request), [&](int seat) { return seatMap_.state(seat) == SeatState::Free; },
        [&](int seat) { return seatIsFree(trip, seat); },
        [&](int seat, TicketKind kind) { writeTicket(trip, seat, kind, batch.fareOf(kind), batch); });
}

void SaleTransaction::writeTicket(const SaleTrip& trip, int seat, TicketKind kind, Money fare, Batch& batch) {
    const QDate soldOn = batch.startedAt.date();
    QString number;
    if (trip.sellsWithoutSeats()) {
        if (batch.noSeatCounter >= trip.seatCount())
            return;
        number = NoSeatTicketNumber(soldOn, trip.travelDate, trip.trip(), batch.noSeatCounter + 1);
    } else {
        number = SeatTicketNumber(soldOn, trip.travelDate, trip.trip(), seat);
    }
    const bool hold = kind == TicketKind::Hold;
    const SoldTicket ticket{kind, seat, number, hold ? 0 : shift_.nextSerial() + batch.written(), fare};
    const TicketRowValues values = TicketRowValues::of(ticket);
    server_.execute(hold ? HoldRowInsert(batch.rowCommon, values) : SaleRowInsert(batch.rowCommon, values));
    if (!ticketIsOpen(number))
        return;
    ++batch.noSeatCounter;
    batch.add(ticket);
    seatMap_.paint(trip.sellsWithoutSeats() ? batch.written() : seat,
                   hold ? SeatState::Held : SeatState::Sold, trip.stopName);
}

void SaleTransaction::sellRemotely(const SaleTrip& trip, Batch& batch) {
    const SaleRequest& request = batch.request;
    const QDate soldOn = batch.startedAt.date();
    RemoteSaleRequest remote;
    remote.statementTemplate = request.hold ? HoldRowInsert(batch.rowCommon, TicketRowValues::placeholders())
                                            : SaleRowInsert(batch.rowCommon, TicketRowValues::placeholders());
    remote.fullCount = request.counts.full;
    remote.halfCount = request.counts.half;
    remote.fullPrice = batch.fullPrice;
    remote.halfPrice = batch.halfPrice;
    remote.lockMode = parameters_.lockMode == 1 ? 1 : 0;
    remote.firstSeat = trip.firstSeat();
    remote.seatCount = trip.seatCount();
    remote.hold = request.hold;
    remote.chosenSeat = request.seat;
    remote.travelDate = batch.rowCommon.travelDate;
    remote.trip = trip.trip();
    remote.firstSerial = shift_.nextSerial();
    remote.seller = session_.user.code;
    remote.stop = trip.stopName;
    remote.ticketNumberPrefix = TicketNumberPrefix(soldOn, trip.travelDate);
    remote.lockDate = trip.lockDate();
    remote.today = trip.travelDate == soldOn;

    QList<RemoteTicket> written;
    {
        const SaleRunning running(session_.relay.lockGranted);
        written = ParseRemoteSaleReply(server_.saleDesk(RemoteSaleArguments(remote)));
    }
    for (const RemoteTicket& ticket : written) {
        const bool hold = ticket.kind == TicketKind::Hold;
        batch.add({ticket.kind, ticket.seat, ticket.number, hold ? 0 : remote.firstSerial + batch.written(),
                   batch.fareOf(ticket.kind)});
        seatMap_.paint(trip.sellsWithoutSeats() ? batch.written() : ticket.seat,
                       hold ? SeatState::Held : SeatState::Sold, trip.stopName);
    }
}

bool SaleTransaction::seatIsFree(const SaleTrip& trip, int seat) {
    if (seat == 0)
        return true;
    const QString key =
        FormatStamp(stamp::Date, trip.travelDate.startOfDay()) + trip.trip() + ZeroPad(seat, 2);
    return server_
        .open(provider::Query, QStringLiteral("select 票号 from 已售车票 where 乘车日期+车次+座位号=") +
                                   sqlText(key) + QStringLiteral(" and 标志<>'退票'"))
        .rows.isEmpty();
}

// Whether the row just written is there as an open ticket of this seller; an empty first answer is
// asked once more.
bool SaleTransaction::ticketIsOpen(const QString& number) {
    return TicketIsOpen(server_, number, session_.user.code) ||
           TicketIsOpen(server_, number, session_.user.code);
}

// Tickets that stand go to the pending-ticket file and each gets its line in the print job file;
// the print job is written even when empty, so nothing of an earlier sale prints again.
void SaleTransaction::record(const SaleTrip& trip, const TripFares& fares, const Batch& batch,
                             SaleResult& result) {
    const PrintJobContext context{PrintPrefix(parameters_), parameters_.departureStationName, batch.startedAt,
                                  trip.sellsWithoutSeats()};
    QList<QStringList> lines;
    for (const SoldTicket& ticket : batch.tickets) {
        if (ticket.kind == TicketKind::Hold)
            continue;
        const PendingTicket pending = PendingTicket::of(ticket, trip, session_.user.code,
                                                        insuranceYuan(parameters_), TwoDecimals(fares.guide));
        pending_.append(pending);
        lines.append(TicketPrintFields(pending, context));
        ++shift_.unsettledTickets;
    }
    result.tickets = batch.tickets;
    result.fullWritten = batch.full;
    result.halfWritten = batch.half;
    result.amount = batch.fullPrice * batch.full + batch.halfPrice * batch.half;
    if (!WritePrintJob(printJobPath_, lines))
        result.message = QStringLiteral("车票打印文件写不进去：") + printJobPath_;
    pending_.save();
}

// After a lost answer the sale's rows may stand all the same: the unlock that committed them, or
// the server's sale, may have lost only its answer. The desk keeps exactly the rows the server has, so
// each ticket that exists is printed and settled and no other; when the server cannot be asked,
// none is kept. The rows are the seller's of this trip and moment.
void SaleTransaction::keepWhatStands(const SaleTrip& trip, Batch& batch) {
    batch.discard();
    // A sale's tickets carry the serials from the shift's next one on; a hold has none.
    const QString ofThisSale =
        batch.request.hold ? QStringLiteral(" and 标志='留位'")
                           : QStringLiteral(" and 标志<>'留位' and 流水号>=") + sqlInt(shift_.nextSerial());
    wire::DataSet standing;
    try {
        standing = server_.open(provider::Query,
                                QStringLiteral("select 票号,座位号,标志,流水号 from 已售车票 where 售票员=") +
                                    sqlText(batch.rowCommon.seller) + QStringLiteral(" and 售出时间=") +
                                    sqlText(batch.rowCommon.soldAt) + QStringLiteral(" and 乘车日期+车次=") +
                                    sqlText(batch.rowCommon.travelDate + trip.trip()) + ofThisSale +
                                    QStringLiteral(" order by 流水号,票号"));
    } catch (const ServerError&) {
        return;
    }
    for (const QList<QVariant>& row : standing.rows) {
        const QString flag = row.value(2).toString();
        const TicketKind kind = flag == TicketKindText(TicketKind::Half)   ? TicketKind::Half
                                : flag == TicketKindText(TicketKind::Hold) ? TicketKind::Hold
                                                                           : TicketKind::Full;
        const int seat = row.value(1).toString().toInt();
        batch.add({kind, seat, row.value(0).toString(), row.value(3).toLongLong(), batch.fareOf(kind)});
        if (seat != 0)
            seatMap_.paint(seat, kind == TicketKind::Hold ? SeatState::Held : SeatState::Sold, trip.stopName);
    }
}

// The order only reaches the server's log; a sale that stands is not undone when it fails.
void SaleTransaction::sendSaleOrder(const SaleTrip& trip, const Batch& batch) {
    const QString message = batch.request.hold
                                ? HoldMessage(batch.startedAt, session_.user.name, trip, batch.written())
                                : SaleMessage(batch.startedAt, session_.user.name, trip, batch.full,
                                              batch.fullPrice, batch.half, batch.halfPrice);
    try {
        server_.sendOrder(kSaleOrderPrefix + message);
    } catch (const ServerError&) {
        // Nothing is read back from the order.
    }
}

SaleMode SaleModeForHost(const QString& host) {
    return host.contains(u'.') ? SaleMode::Remote : SaleMode::Local;
}
