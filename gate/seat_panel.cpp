/*
 * Builds the seat panel for the viewed trip. All sixty labels start free. Each of today's tickets
 * for the trip that is not a refund then marks its seat as sold, checked, moved or held, and
 * checked quantities are added up. The sold count comes from a separate count. When the trip is
 * checked at this gate, 发车表 is updated to match what the tickets show.
 */
#include "gate/seat_panel.h"

#include "common/sql.h"
#include "common/ticket_number.h"
#include "gate/boarding_check.h"
#include "gate/trip_ticket_counts.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"

QString FreeSeatLabel(int seat) {
    // The seat number is padded to two digits with '0', so seat 7 gives "07[       ]".
    return QStringLiteral("%1[       ]").arg(seat, 2, 10, QLatin1Char('0'));
}

QString SeatPanelView::head() const {
    // The first arg() fills %1 to %4 with the four strings, and the three later calls fill %5, %6
    // and %7 in order.
    return QStringLiteral("班次:%1 %2 %3 车号:%4 座数:%5 售出:%6 已检:%7 ")
        .arg(trip, route, departure, bus)
        .arg(seats)
        .arg(sold)
        .arg(checked);
}

QString SeatPanelView::title() const {
    return QStringLiteral("班次售座情况表[%1]").arg(trip);
}

SeatPanelView readSeatPanel(AppServer& server, const QString& today, const QString& trip,
                            const GateTrip* row) {
    SeatPanelView view;
    view.trip = trip;
    if (row) {
        view.bus = row->bus;
        view.seats = row->seats;
    }
    for (int seat = 1; seat <= SeatPanelView::kSeats; ++seat)
        view.labels[seat - 1].text = FreeSeatLabel(seat);

    const QString ofTrip = QStringLiteral(" and 标志<>'退票' and 乘车日期=") + sqlText(today) +
                           QStringLiteral(" and 车次=") + sqlText(trip);
    // sold comes from CountSoldTickets, not from the rows read below, so sold and checked are
    // counted under different filters.
    view.sold = static_cast<int>(CountSoldTickets(server, today, trip));

    // A trip sold without seat numbers has seats only once its tickets are checked.
    const QString checkedOnly = IsNoSeatTrip(trip) ? QStringLiteral("开出='已检'") : QStringLiteral("1=1");
    const wire::DataSet tickets = server.open(
        provider::Query,
        QStringLiteral("select 座位号,到站,标志,数量,检票时间,乘车时间,行车方向,票号,原票号 from 已售车票 "
                       "where ") +
            checkedOnly + ofTrip);
    for (qsizetype index = 0; index < tickets.rows.size(); ++index) {
        const RecordView ticket(tickets.fields, tickets.rows.at(index));
        // Route and departure come from the first ticket; with no tickets both stay empty.
        if (index == 0) {
            view.route = ticket.text(QStringLiteral("行车方向"));
            view.departure = ticket.text(QStringLiteral("乘车时间"));
        }
        const QString seatText = ticket.text(QStringLiteral("座位号"));
        const int seat = seatText.toInt();
        // A seat text that does not parse (toInt gives 0) or lies outside 1..60 is skipped, and
        // its quantity is not added to checked.
        if (seat < 1 || seat > SeatPanelView::kSeats)
            continue;
        PanelSeat& label = view.labels[seat - 1];
        label.text = seatText + u'[' + ticket.text(QStringLiteral("到站")) + u']';
        label.state = PanelSeat::State::Sold;
        const bool held = ticket.text(QStringLiteral("标志")) == QStringLiteral("留位");
        // A ticket counts as checked when its 检票时间 is anything but '未检' and it is not a hold, so a
        // hold is never shown as checked.
        if (ticket.text(QStringLiteral("检票时间")) != QStringLiteral("未检") && !held) {
            // A ticket is moved when its 票号 differs from a non-empty 原票号.
            const bool moved = ticket.text(QStringLiteral("票号")) != ticket.text(QStringLiteral("原票号")) &&
                               !ticket.text(QStringLiteral("原票号")).isEmpty();
            label.state = moved ? PanelSeat::State::Moved : PanelSeat::State::Checked;
            label.text += QStringLiteral("√");
            // checked adds 数量, so one ticket for three passengers adds 3.
            view.checked += static_cast<int>(ticket.integer(QStringLiteral("数量")));
        } else if (held) {
            label.state = PanelSeat::State::Held;
            label.text += QStringLiteral("留");
        }
    }

    // The departure table is written only for a trip checked here, and only when either count
    // differs.
    if (row && (row->sold != view.sold || row->checked != view.checked)) {
        server.execute(QStringLiteral("update 发车表 set 已检=") + sqlInt(view.checked) +
                       QStringLiteral(", 售出=") + sqlInt(view.sold) + QStringLiteral(" where 车次=") +
                       sqlText(trip));
    }
    return view;
}
