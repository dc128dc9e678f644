/*
 * Writes a desk's sale or hold of tickets on one trip and date through the server's statements,
 * inside a transaction the caller already holds. sell first makes sure the trip's day counter row
 * exists. A TripSale then reads which seats the trip's rows already take, lets PlaceTickets choose
 * seats and kinds, and writes one row per ticket from the template. Last, it adds the number
 * written to the day counter and, for a sale today, to the departure table. disagreement is a
 * separate check of a template against the request and writes nothing.
 */
#include "appserver/server_sale.h"

#include <bitset>

#include "appserver/statement_runner.h"
#include "common/format_stamp.h"
#include "common/seat_placement.h"
#include "common/ticket_number.h"

namespace server_sale {

namespace {

constexpr int kSeatsPerTrip = SaleDeskRequest::kMostSeats;

// Hold, and any kind not named above, falls to L, the letter that starts a hold's result line.
QChar letterOf(TicketKind kind) {
    switch (kind) {
        case TicketKind::Full:
            return u'Q';
        case TicketKind::Half:
            return u'B';
        case TicketKind::Hold:
            break;
    }
    return u'L';
}

// One sale on one trip and date, inside the transaction that holds the trip's lock.
class TripSale {
  public:
    TripSale(const MethodCall& call, const SaleDeskRequest& request, const TicketTemplate& rows)
        : call_(call), request_(request), rows_(rows), noSeats_(IsNoSeatTrip(request.trip)) {}

    QStringList run() {
        readTrip();
        // The predicate reads taken_ at each call, so a seat that write marks during this sale is
        // no longer free to later tickets of the same sale.
        const auto isFree = [this](int seat) { return !taken_[size_t(seat)]; };
        PlaceTickets({.firstSeat = request_.firstSeat,
                      .seatCount = request_.seatCount,
                      .noSeats = noSeats_,
                      .chosenSeat = request_.chosenSeat,
                      .hold = request_.hold,
                      .full = request_.fullCount,
                      .half = request_.halfCount},
                     isFree, isFree, [this](int seat, TicketKind kind) { write(seat, kind); });
        // Runs once after every ticket, so the counters move by the total written, and not at all
        // when nothing was written.
        moveCounters();
        return lines_;
    }

  private:
    // The seats taken now: every row of the trip and date that is not a refund. A trip without
    // seat numbers counts its rows instead, refunds included, to number its tickets.
    void readTrip() {
        // Bound in this order because both statements test the date before the trip.
        const QList<QVariant> tripAndDate{request_.travelDate, request_.trip};
        if (noSeats_) {
            const engine::Result count = statement_runner::runServerStatement(
                call_,
                QStringLiteral("SELECT COUNT(*) FROM \"已售车票\" WHERE \"乘车日期\" = ? AND \"车次\" = ?"),
                tripAndDate);
            // An empty result reads as 0, so numbering starts at 1.
            rowsOnTrip_ = count.rows.value(0).value(0).toInt();
            return;
        }
        const engine::Result live = statement_runner::runServerStatement(
            call_,
            QStringLiteral("SELECT \"座位号\" FROM \"已售车票\" WHERE \"乘车日期\" = ? AND \"车次\" = ? AND "
                           "\"标志\" <> '退票'"),
            tripAndDate);
        for (const QList<QVariant>& row : live.rows) {
            bool number = false;
            // Seat numbers are stored as text; one that is not a number, or lies outside
            // 1..kSeatsPerTrip (e.g. "00", which parses to 0), is ignored rather than marked.
            const int seat = row.value(0).toString().toInt(&number);
            if (number && seat >= 1 && seat <= kSeatsPerTrip)
                taken_.set(size_t(seat));
        }
    }

    void write(int seat, TicketKind kind) {
        QString number;
        if (noSeats_) {
            // On a trip without seats, seatCount caps the rows: with 40 rows counted and a
            // seatCount of 40, further tickets are skipped and get no line. Otherwise the ticket
            // number is one past the rows counted, refunds included.
            if (rowsOnTrip_ >= request_.seatCount)
                return;
            number = NoSeatTicketNumber(request_.ticketPrefix, request_.trip, rowsOnTrip_ + 1);
        } else {
            number = SeatTicketNumber(request_.ticketPrefix, request_.trip, seat);
        }
        // Seat 7 gives "07"; a trip without seats passes 0 and gets "00".
        const QString seatText = ZeroPad(seat, 2);
        const Money fare = kind == TicketKind::Full   ? request_.fullPrice
                           : kind == TicketKind::Half ? request_.halfPrice
                                                      : Money();
        // Paper serials run on from the first with every ticket sold; a hold has none.
        const qint64 serial = request_.firstSerial + lines_.size();
        statement_runner::runServerStatement(
            call_, rows_.insertStatement(),
            rows_.values({number, seatText, fare, TicketKindText(kind), serial}));
        ++rowsOnTrip_;
        if (seat != 0)
            taken_.set(size_t(seat));
        lines_.append(letterOf(kind) + seatText + number);
    }

    void moveCounters() {
        if (lines_.isEmpty())
            return;
        const qint64 written = lines_.size();
        statement_runner::runServerStatement(
            call_,
            QStringLiteral(
                "UPDATE \"DeskList\" SET \"SSUM\" = \"SSUM\" + ? WHERE \"DATE0\" = ? AND \"CCNO\" = ?"),
            {written, request_.lockDate, request_.trip});
        if (request_.today) {
            statement_runner::runServerStatement(
                call_,
                QStringLiteral(
                    "UPDATE \"发车表\" SET \"售出\" = \"售出\" + ? WHERE \"检票\" = '是' AND \"车次\" = ?"),
                {written, request_.trip});
        }
    }

    const MethodCall& call_;
    const SaleDeskRequest& request_;
    const TicketTemplate& rows_;
    const bool noSeats_;
    std::bitset<kSeatsPerTrip + 1> taken_;  // by seat number; seat 0 is never taken
    // On a trip without seats, every row of the trip and date, grown by one with each write.
    int rowsOnTrip_ = 0;
    QStringList lines_;
};

}  // namespace

// Binds date and trip twice, once for the new row and once for the existence test. NOT EXISTS
// skips a counter already there, and ON CONFLICT DO NOTHING leaves any row that conflicts on a
// unique key, so a repeated call is harmless. DESK starts as one '0' per seat.
void ensureDayCounter(const MethodCall& call, const QString& lockDate, const QString& trip) {
    statement_runner::runServerStatement(
        call,
        QStringLiteral("INSERT INTO \"DeskList\" (\"DATE0\", \"CCNO\", \"DESK\", \"SSUM\") SELECT ?, ?, ?, 0 "
                       "WHERE NOT EXISTS (SELECT 1 FROM \"DeskList\" WHERE \"DATE0\" = ? AND \"CCNO\" = ?) "
                       "ON CONFLICT DO NOTHING"),
        {lockDate, trip, QString(kSeatsPerTrip, QLatin1Char('0')), lockDate, trip});
}

QString disagreement(const SaleDeskRequest& request, const TicketTemplate& rows) {
    // The kind is checked first, so a template of the wrong kind is reported even when its columns
    // differ too.
    if ((rows.kind() == TicketTemplate::Kind::Hold) != request.hold) {
        return request.hold ? QStringLiteral("a hold is written with the hold's insert, not a sale's")
                            : QStringLiteral("a sale is written with the sale's insert, not a hold's");
    }
    struct Agreement {
        QString column;
        QString argument;
        QString value;
    };
    QList<Agreement> agreements{
        {QStringLiteral("车次"), QStringLiteral("trip"), request.trip},
        {QStringLiteral("乘车日期"), QStringLiteral("travel date"), request.travelDate},
        {QStringLiteral("售票员"), QStringLiteral("seller"), request.seller},
        {QStringLiteral("到站"), QStringLiteral("stop"), request.stop}};
    // A hold's template must also carry the seller in 检票员.
    if (request.hold)
        agreements.append({QStringLiteral("检票员"), QStringLiteral("seller"), request.seller});
    // Columns are compared as text in list order, and only the first mismatch is told.
    for (const Agreement& agreement : agreements) {
        const QString written = rows.literal(agreement.column).toString();
        if (written != agreement.value) {
            return QStringLiteral("the template's %1 \"%2\" is not the %3 \"%4\" of the call")
                .arg(agreement.column, written, agreement.argument, agreement.value);
        }
    }
    return {};
}

QStringList sell(const MethodCall& call, const SaleDeskRequest& request, const TicketTemplate& rows) {
    // The counter must exist first because moveCounters only updates it; an UPDATE that meets no
    // row would move nothing.
    ensureDayCounter(call, request.lockDate, request.trip);
    return TripSale(call, request, rows).run();
}

}  // namespace server_sale
