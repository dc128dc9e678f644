#include "appserver/server_sale.h"

#include <bitset>

#include "appserver/statement_runner.h"
#include "common/format_stamp.h"
#include "common/ticket_number.h"

namespace server_sale {

namespace {

constexpr int kSeatsPerTrip = SaleDeskRequest::kMostSeats;

enum class Kind { Full, Half, Hold };

QChar letterOf(Kind kind) {
    switch (kind) {
        case Kind::Full:
            return u'Q';
        case Kind::Half:
            return u'B';
        case Kind::Hold:
            break;
    }
    return u'L';
}

QString flagOf(Kind kind) {
    switch (kind) {
        case Kind::Full:
            return QStringLiteral("全票");
        case Kind::Half:
            return QStringLiteral("半票");
        case Kind::Hold:
            break;
    }
    return QStringLiteral("留位");
}

struct Counts {
    int full = 0;
    int half = 0;
    int total() const { return full + half; }
};

// A chosen seat is one ticket: a full one when full tickets were asked for, else a half one.
Counts countsOf(const SaleDeskRequest& request) {
    if (request.chosenSeat == 0)
        return {request.fullCount, request.halfCount};
    return request.fullCount >= 1 ? Counts{1, 0} : Counts{0, 1};
}

// One sale on one trip and date, inside the transaction that holds the trip's lock.
class TripSale {
  public:
    TripSale(const MethodCall& call, const SaleDeskRequest& request, const TicketTemplate& rows)
        : call_(call), request_(request), rows_(rows), noSeats_(IsNoSeatTrip(request.trip)) {}

    QStringList run() {
        readTrip();
        const Counts counts = countsOf(request_);
        const bool upward = request_.firstSeat == 1;
        int cursor = upward ? 1 : request_.seatCount;
        int fullLeft = request_.hold ? counts.total() : counts.full;
        for (int attempt = 1; attempt <= counts.total() && attempt <= request_.seatCount; ++attempt) {
            int seat = 0;  // a trip without seat numbers sells every ticket on seat 0
            bool found = true;
            if (!noSeats_ && request_.chosenSeat != 0) {
                seat = request_.chosenSeat;
            } else if (!noSeats_) {
                seat = upward ? firstFreeUpward(cursor) : firstFreeDownward(cursor);
                found = seat >= request_.firstSeat && seat <= request_.seatCount;
                cursor = upward ? seat + 1 : seat - 1;
            }
            if (found && !taken_[size_t(seat)]) {
                if (request_.hold) {
                    --fullLeft;
                    write(seat, Kind::Hold);
                } else if (fullLeft > 0) {
                    --fullLeft;
                    write(seat, Kind::Full);
                } else {
                    write(seat, Kind::Half);
                }
            }
            if (request_.hold && fullLeft == 0)
                break;
            if (!noSeats_ && (upward ? seat >= request_.seatCount : request_.firstSeat >= seat))
                break;
        }
        moveCounters();
        return lines_;
    }

  private:
    // The seats taken now: every row of the trip and date that is not a refund. A trip without
    // seat numbers counts its rows instead, refunds included, to number its tickets.
    void readTrip() {
        const QList<QVariant> tripAndDate{request_.travelDate, request_.trip};
        if (noSeats_) {
            const engine::Result count = statement_runner::runServerStatement(
                call_,
                QStringLiteral("SELECT COUNT(*) FROM \"已售车票\" WHERE \"乘车日期\" = ? AND \"车次\" = ?"),
                tripAndDate);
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
            const int seat = row.value(0).toString().toInt(&number);
            if (number && seat >= 1 && seat <= kSeatsPerTrip)
                taken_.set(size_t(seat));
        }
    }

    int firstFreeUpward(int from) const {
        for (int seat = from; seat <= request_.seatCount; ++seat) {
            if (!taken_[size_t(seat)])
                return seat;
        }
        return request_.seatCount + 1;
    }

    int firstFreeDownward(int from) const {
        for (int seat = from; seat >= request_.firstSeat; --seat) {
            if (!taken_[size_t(seat)])
                return seat;
        }
        return request_.firstSeat - 1;
    }

    void write(int seat, Kind kind) {
        QString number;
        if (noSeats_) {
            if (rowsOnTrip_ >= request_.seatCount)
                return;
            number = NoSeatTicketNumber(request_.ticketPrefix, request_.trip, rowsOnTrip_ + 1);
        } else {
            number = SeatTicketNumber(request_.ticketPrefix, request_.trip, seat);
        }
        const QString seatText = ZeroPad(seat, 2);
        const Money fare = kind == Kind::Full   ? request_.fullPrice
                           : kind == Kind::Half ? request_.halfPrice
                                                : Money();
        // Paper serials run on from the first with every ticket sold; a hold has none.
        const qint64 serial = request_.firstSerial + lines_.size();
        statement_runner::runServerStatement(call_, rows_.insertStatement(),
                                             rows_.values({number, seatText, fare, flagOf(kind), serial}));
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
    int rowsOnTrip_ = 0;
    QStringList lines_;
};

}  // namespace

void ensureDayCounter(const MethodCall& call, const QString& lockDate, const QString& trip) {
    statement_runner::runServerStatement(
        call,
        QStringLiteral("INSERT INTO \"DeskList\" (\"DATE0\", \"CCNO\", \"DESK\", \"SSUM\") SELECT ?, ?, ?, 0 "
                       "WHERE NOT EXISTS (SELECT 1 FROM \"DeskList\" WHERE \"DATE0\" = ? AND \"CCNO\" = ?) "
                       "ON CONFLICT DO NOTHING"),
        {lockDate, trip, QString(kSeatsPerTrip, QLatin1Char('0')), lockDate, trip});
}

QString disagreement(const SaleDeskRequest& request, const TicketTemplate& rows) {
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
    if (request.hold)
        agreements.append({QStringLiteral("检票员"), QStringLiteral("seller"), request.seller});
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
    ensureDayCounter(call, request.lockDate, request.trip);
    return TripSale(call, request, rows).run();
}

}  // namespace server_sale
