/*
 * Carries out the seat actions other than a plain sale. Holds and held-seat sales copy the desk's
 * SaleRequest, set its seat, hold flag and counts, and hand it to SaleDesk::sell, so they take the
 * same sale path as tickets. Deletes and lookups find the seat's row in 已售车票 through findRow,
 * keyed by full date, trip and two-digit seat. removeRow deletes that row and lowers the counters
 * in one executeGroup, and the desk's seat map is then read again.
 */
#include "sale/seat_actions.h"

#include "common/format_stamp.h"
#include "common/sql.h"
#include "sale/sale_desk.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "shell/prompter.h"
#include "shell/session.h"

namespace {

const QString kNoHoldRight = QStringLiteral("对不起，你无留位权限！");
const QString kNoSeatTrip = QStringLiteral("此班次为无座售票！没有必要留位！");
const QString kNoShift = QStringLiteral("只有进行了售票登记，才可以售票！");
const QString kSeatTaken = QStringLiteral("本座位票已被售出！");

// Query tails: kLiveRow excludes refunds, so a sold or a held row matches; kHeldRow matches holds
// only.
const QString kLiveRow = QStringLiteral(" and 标志<>'退票'");
const QString kHeldRow = QStringLiteral(" and 标志='留位'");

// A result with only a message: nothing requested or written and no failure, so the desk shows
// just the box.
SaleResult toldOnly(const QString& message) {
    SaleResult result;
    result.message = message;
    return result;
}

}  // namespace

struct SeatActions::SeatRow {
    QString number;
    QString stop;
    QString seller;
    QString soldAt;
    QString flag;
    Money fare;
    QString seat;  // two digits
};

SeatActions::SeatActions(AppServer& server, Session& session, SaleDesk& desk, Prompter& prompter)
    : server_(server), session_(session), desk_(desk), prompter_(prompter) {}

bool SeatActions::mayHoldByCount() {
    if (!session_.module.rights.canEdit) {
        prompter_.error(kNoHoldRight);
        return false;
    }
    // With no trip chosen the no-seat test is skipped and the dialog may still open.
    if (desk_.trip() && desk_.trip()->sellsWithoutSeats()) {
        prompter_.information(kNoSeatTrip);
        return false;
    }
    return true;
}

SaleResult SeatActions::holdByCount(int count, const SaleRequest& desk) {
    SaleRequest hold = desk;
    hold.seat = 0;
    hold.hold = true;
    // Holds travel in the full count; for example, three holds are sent as {3, 0}.
    hold.counts = {count, 0};
    return desk_.sell(hold);
}

SaleResult SeatActions::holdSeat(int seat, const SaleRequest& desk) {
    const std::optional<SaleTrip>& trip = desk_.trip();
    // An empty result has no resultLine, so the desk shows nothing. Seats below the first seat on
    // sale read as Held and are refused here too.
    if (!session_.module.rights.canEdit || !trip || seat < 1 || seat > trip->seatCount() ||
        desk_.seatMap().state(seat) != SeatState::Free)
        return {};
    SaleRequest hold = desk;
    hold.seat = seat;
    hold.hold = true;
    hold.counts = {1, 0};
    return desk_.sell(hold);
}

SaleResult SeatActions::sellHeldSeat(int seat, const SaleRequest& desk) {
    if (!desk_.shift().isOpen())
        return toldOnly(kNoShift);
    if (!desk_.trip())
        return toldOnly(kChooseTripFirst);
    // Only a held row qualifies; a seat already sold gets kNoSuchTicket.
    const std::optional<SeatRow> row = findRow(seat, kHeldRow);
    if (!row)
        return toldOnly(kNoSuchTicket);
    if (!prompter_.question(QStringLiteral("“") + row->stop + QStringLiteral("” ") + row->seat +
                            QStringLiteral("号座  留位人:") + row->seller + QStringLiteral("  留位时间:") +
                            row->soldAt + QStringLiteral("\r\r您确定要将此留位售出吗？")))
        return {};
    // The delete and the counter moves are tied to the holder's seller name and the hold flag, so
    // a row another desk has changed meanwhile is left alone.
    removeRow(*row, kHeldRow + QStringLiteral(" and 售票员=") + sqlText(row->seller));
    // Reloaded so that the desk's map shows the seat free before the sale is asked for.
    desk_.reloadSeatMap();
    SaleRequest sale = desk;
    sale.seat = seat;
    sale.hold = false;
    // Desk counts {2, 1} give a full ticket, while {0, 3} and {0, 0} give a half.
    sale.counts = desk.counts.full > 0 ? TicketCounts{1, 0} : TicketCounts{0, 1};
    SaleResult result = desk_.sell(sale);
    // The hold is already gone at this point, so a sale that wrote nothing and reported nothing
    // else found the seat taken.
    if (!result.anyWritten() && !result.failure && result.message.isEmpty())
        result.message = kSeatTaken;
    return result;
}

void SeatActions::deleteSeatRow(int seat) {
    if (!desk_.trip()) {
        prompter_.information(kChooseTripFirst);
        return;
    }
    if (const std::optional<SeatRow> row = findRow(seat, kLiveRow)) {
        const QString question = row->flag + QStringLiteral(" \"") + row->stop + QStringLiteral("\" ") +
                                 row->seat + QStringLiteral("号座  票价:") + row->fare.toText() +
                                 QStringLiteral("  售票员：'") + row->seller + QStringLiteral("'\r") +
                                 QStringLiteral("你确定要删除该车票记录吗？");
        if (prompter_.question(question)) {
            // Picks the held-row or live-row tail from the flag that was shown, so the row must
            // still carry it when deleted.
            const QString kind = row->flag == TicketKindText(TicketKind::Hold) ? kHeldRow : kLiveRow;
            removeRow(*row, kind + QStringLiteral(" and 售票员=") + sqlText(row->seller));
            PendingTickets& pending = desk_.pendingTickets();
            // The pending file is saved only when the ticket was in it.
            if (pending.remove(row->number))
                pending.save();
        }
    }
    // Runs on every path past the trip check, also when no row was found or the person said no.
    desk_.reloadSeatMap();
}

void SeatActions::showSeat(int seat) {
    if (!desk_.trip()) {
        prompter_.information(kChooseTripFirst);
        return;
    }
    const std::optional<SeatRow> row = findRow(seat, kLiveRow);
    if (!row) {
        prompter_.information(kNoSuchTicket);
        return;
    }
    prompter_.information(QStringLiteral("票  号:") + row->number + QStringLiteral("\r\r到  站:") +
                          row->stop + QStringLiteral("   ") + row->fare.toText() + QStringLiteral("元   ") +
                          row->flag + QStringLiteral("\r\r售票员:") + row->seller +
                          QStringLiteral("   售出时间:") + row->soldAt);
}

// The seat's row on the travel date and trip that meets the condition.
std::optional<SeatActions::SeatRow> SeatActions::findRow(int seat, const QString& condition) {
    // Precondition: a trip is chosen; every caller checks desk_.trip() first.
    const SaleTrip& trip = *desk_.trip();
    const QString seatText = ZeroPad(seat, 2);
    // Matches the concatenated columns 乘车日期+车次+座位号, with the seat padded to two digits (seat 7
    // becomes "07").
    const QString key = FormatStamp(stamp::Date, trip.travelDate.startOfDay()) + trip.trip() + seatText;
    const wire::DataSet found = server_.open(
        provider::Query, QStringLiteral("select 票号,到站,票价,售票员,售出时间,标志 from 已售车票 where "
                                        "乘车日期+车次+座位号=") +
                             sqlText(key) + condition);
    if (found.rows.isEmpty())
        return std::nullopt;
    const RecordView row(found.fields, found.rows.first());
    // A row whose 票号 is blank counts as no row.
    if (row.text(QStringLiteral("票号")).trimmed().isEmpty())
        return std::nullopt;
    // The seat field keeps the padded text built here, not the database value.
    return SeatRow{row.text(QStringLiteral("票号")),
                   row.text(QStringLiteral("到站")),
                   row.text(QStringLiteral("售票员")),
                   row.text(QStringLiteral("售出时间")),
                   row.text(QStringLiteral("标志")),
                   row.money(QStringLiteral("票价")),
                   seatText};
}

// Deletes the row and gives its seat back to the day counter (and, for today, to the departure
// table's sold count) as one group. The counters move only while the row is still there, so a row
// that another desk removed meanwhile is not counted off twice.
void SeatActions::removeRow(const SeatRow& row, const QString& condition) {
    const SaleTrip& trip = *desk_.trip();
    const QString rowCondition = QStringLiteral(" where 票号=") + sqlText(row.number) + condition;
    // The exists test repeats the delete's own where clause, so each update lowers a counter only
    // while the row is still present; the delete therefore goes last.
    const QString stillThere = QStringLiteral(" and exists (select 票号 from 已售车票") + rowCondition + u')';
    QStringList group{QStringLiteral("update desklist set ssum=ssum-1 where date0+ccno=") +
                      sqlText(trip.lockKey()) + stillThere};
    // The departure table is touched only for today's travel date.
    if (desk_.travelDate().isToday) {
        group.append(QStringLiteral("update 发车表 set 售出=售出-1 where 检票='是' AND 车次=") +
                     sqlText(trip.trip()) + stillThere);
    }
    group.append(QStringLiteral("delete 已售车票") + rowCondition);
    server_.executeGroup(group);
}
