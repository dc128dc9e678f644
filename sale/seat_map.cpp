/*
 * Keeps the chosen trip's seat map as 60 labels. reset rebuilds it from a seat count and a first
 * seat, and load resets with the stored values before painting the trip's rows; paint changes
 * single seats. A no-seat trip gets no painting, only its row count.
 */
#include "sale/seat_map.h"

#include "common/format_stamp.h"
#include "common/sql.h"
#include "common/ticket_number.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"

namespace {

const QString kKeptBack = QStringLiteral("预留");

// A quoted SQL text of the full date plus the trip, compared with 乘车日期+车次.
QString tripKey(QDate travelDate, const QString& trip) {
    return sqlText(FormatStamp(stamp::Date, travelDate.startOfDay()) + trip);
}

// Seats outside 1 … 60 share this label: held, with no caption and hidden, so they never read as
// free.
const SeatLabel& outsideTheMap() {
    static const SeatLabel label{SeatState::Held, QString(), false};
    return label;
}

}  // namespace

QString SeatCaption(int seat, SeatState state, const QString& text) {
    // A free seat gets six spaces whatever the text is; seat 5 free gives "05[      ]".
    return ZeroPad(seat, 2) + u'[' + (state == SeatState::Free ? QString(6, u' ') : text) + u']';
}

SeatMap::SeatMap() {
    // An empty map: no seat visible and first seat 1.
    reset(0, 1);
}

void SeatMap::reset(int seatCount, int firstSeat) {
    seatCount_ = seatCount;
    firstSeat_ = firstSeat;
    tripRowCount_ = 0;
    for (int seat = 1; seat <= kSeats; ++seat) {
        // With first seat 3, seats 1 and 2 read as held "预留", including seats beyond the seat
        // count.
        if (seat < firstSeat)
            paintLabel(seat, SeatState::Held, seat <= seatCount, kKeptBack);
        else
            paintLabel(seat, SeatState::Free, seat <= seatCount, QString());
    }
}

void SeatMap::load(AppServer& server, QDate travelDate, const QString& trip) {
    // Clears the earlier paints and the row count, keeping the current seat count and first seat.
    reset(seatCount_, firstSeat_);
    // The count has no flag filter, so refunds count as well.
    if (IsNoSeatTrip(trip)) {
        const wire::DataSet count = server.open(
            provider::Query,
            QStringLiteral("select count(*) from 已售车票 where 乘车日期+车次=") + tripKey(travelDate, trip));
        // The count stays 0 when the query returns nothing.
        if (!count.rows.isEmpty() && !count.fields.isEmpty()) {
            tripRowCount_ = static_cast<int>(
                RecordView::cellInteger(count.fields.first().type, count.rows.first().first()));
        }
        return;
    }
    const wire::DataSet rows = server.open(
        provider::Query, QStringLiteral("select 座位号,到站,标志 from 已售车票 where 乘车日期+车次=") +
                             tripKey(travelDate, trip) + QStringLiteral(" and 标志<>'退票' order by 座位号"));
    for (const QList<QVariant>& cells : rows.rows) {
        const RecordView row(rows.fields, cells);
        ++tripRowCount_;
        const SeatState state =
            row.text(QStringLiteral("标志")) == u"留位" ? SeatState::Held : SeatState::Sold;
        // Painted visible even beyond the seat count, and it can cover a "预留" seat; out-of-range
        // seat numbers are dropped by paintLabel.
        paintLabel(row.text(QStringLiteral("座位号")).toInt(), state, true, row.text(QStringLiteral("到站")));
    }
}

void SeatMap::paint(int seat, SeatState state, const QString& text) {
    paintLabel(seat, state, true, text);
}

SeatState SeatMap::state(int seat) const {
    return label(seat).state;
}

const SeatLabel& SeatMap::label(int seat) const {
    if (seat < 1 || seat > kSeats)
        return outsideTheMap();
    return labels_[static_cast<size_t>(seat - 1)];
}

void SeatMap::paintLabel(int seat, SeatState state, bool visible, const QString& text) {
    if (seat < 1 || seat > kSeats)
        return;
    labels_[static_cast<size_t>(seat - 1)] = SeatLabel{state, SeatCaption(seat, state, text), visible};
}

QString ReadTripDayState(AppServer& server, const QString& trip) {
    const wire::DataSet rows =
        server.open(provider::Query, QStringLiteral("select * from 发车表 where 车次=") + sqlText(trip));
    // The first row saying 开出 or 停 decides the answer; any other 检票 value is passed over.
    for (const QList<QVariant>& cells : rows.rows) {
        const QString check = RecordView(rows.fields, cells).text(QStringLiteral("检票"));
        if (check == u"开出")
            return QStringLiteral("已结算开出!");
        if (check == u"停")
            return QStringLiteral("停开!");
    }
    return QString();
}
