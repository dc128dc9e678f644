/*
 * Keeps the seller's recent tickets as an in-memory ClientDataSet backed by a local table file,
 * and converts between a PendingTicket and a row of that table. PendingTicket::of builds a record
 * from a sold ticket and its trip, cells() flattens it in the column order of layout(), and
 * fromRow reads it back by column name. Each edit (append, replace, remove) copies the rows out
 * with toDataSet, changes the copy and assigns it back, so the dataset cursor has to be placed
 * again after every edit. Only open and save touch the file; edits stay in memory until save is
 * called.
 */
#include "sale/pending_tickets.h"

#include "common/format_stamp.h"
#include "common/ticket_barcode.h"
#include "sale/sale_trip.h"
#include "sale/sold_ticket.h"
#include "server_access/record_view.h"

// Fills the fields in the declaration order of PendingTicket. The seat is zero-padded to two
// digits, so seat 5 becomes "05". The travel date is formatted from the start of that day. The
// barcode is derived from the ticket number rather than taken from the sold ticket.
PendingTicket PendingTicket::of(const SoldTicket& ticket, const SaleTrip& trip, const QString& seller,
                                int insuranceFee, const QString& guidePrice) {
    return {ticket.serial,
            ticket.number,
            trip.trip(),
            trip.listed.route,
            trip.busText(),
            trip.stopName,
            ticket.fare.toText(),
            ZeroPad(ticket.seat, 2),
            FormatStamp(stamp::Date, trip.travelDate.startOfDay()),
            trip.listed.departure,
            trip.listed.bay,
            TicketKindText(ticket.kind),
            BarcodeFromTicketNo(ticket.number).text,
            seller,
            insuranceFee,
            trip.ticketTripType(),
            trip.listed.plate,
            guidePrice};
}

// Columns are read by name, so the stored column order does not matter here. The 保险额 column is an
// integer and is narrowed to int.
PendingTicket PendingTicket::fromRow(const RecordView& row) {
    return {row.integer(QStringLiteral("流水号")),
            row.text(QStringLiteral("票号")),
            row.text(QStringLiteral("车次")),
            row.text(QStringLiteral("行车方向")),
            row.text(QStringLiteral("类型")),
            row.text(QStringLiteral("到站")),
            row.text(QStringLiteral("票价")),
            row.text(QStringLiteral("座位号")),
            row.text(QStringLiteral("乘车日期")),
            row.text(QStringLiteral("乘车时间")),
            row.text(QStringLiteral("停靠卡位")),
            row.text(QStringLiteral("标志")),
            row.text(QStringLiteral("条码")),
            row.text(QStringLiteral("oplog")),
            static_cast<int>(row.integer(QStringLiteral("保险额"))),
            row.text(QStringLiteral("类型2")),
            row.text(QStringLiteral("客车牌号")),
            row.text(QStringLiteral("指导价"))};
}

// The order here must match the field list in layout(), because append adds these cells to a row
// by position. Insurance is widened to qint64 to match its Integer column.
QList<QVariant> PendingTicket::cells() const {
    return {
        serial, number, trip,    route,  busText,           stop,     fare,  seat,      travelDate, departure,
        bay,    kind,   barcode, seller, qint64(insurance), tripType, plate, guidePrice};
}

// The name and version 1 are passed with the fields to LoadLocalTable and SaveLocalTable to
// identify the file's layout.
LocalTableLayout PendingTickets::layout() {
    const auto text = wire::FieldType::Text;
    const auto integer = wire::FieldType::Integer;
    return {QStringLiteral("tickets.pending-tickets"),
            1,
            {{QStringLiteral("流水号"), integer},
             {QStringLiteral("票号"), text},
             {QStringLiteral("车次"), text},
             {QStringLiteral("行车方向"), text},
             {QStringLiteral("类型"), text},
             {QStringLiteral("到站"), text},
             {QStringLiteral("票价"), text},
             {QStringLiteral("座位号"), text},
             {QStringLiteral("乘车日期"), text},
             {QStringLiteral("乘车时间"), text},
             {QStringLiteral("停靠卡位"), text},
             {QStringLiteral("标志"), text},
             {QStringLiteral("条码"), text},
             {QStringLiteral("oplog"), text},
             {QStringLiteral("保险额"), integer},
             {QStringLiteral("类型2"), text},
             {QStringLiteral("客车牌号"), text},
             {QStringLiteral("指导价"), text}}};
}

QString PendingTickets::fileName(const QString& operatorCode) {
    return QStringLiteral("pending-") + operatorCode + QStringLiteral(".cbor");
}

PendingTickets::PendingTickets(QString filePath) : filePath_(std::move(filePath)) {}

// A stored table is kept only when it loads and the seller still has unsettled tickets. Otherwise
// the table starts with the layout's fields and no rows. Saving at once makes the file match
// memory, for example emptying a file left from a settled shift.
void PendingTickets::open(bool sellerHasUnsettledTickets) {
    std::optional<wire::DataSet> stored = LoadLocalTable(filePath_, layout());
    if (!stored || !sellerHasUnsettledTickets)
        stored = wire::DataSet{layout().fields, {}};
    rows_.assign(*std::move(stored));
    save();
}

void PendingTickets::append(const PendingTicket& ticket) {
    wire::DataSet table = rows_.toDataSet();
    const int numberColumn = RecordView::requireIndex(table.fields, QStringLiteral("票号"));
    // Dropping every row with the same number first means a repeated number moves to the end
    // instead of appearing twice.
    table.rows.removeIf(
        [&](const QList<QVariant>& cells) { return cells.at(numberColumn) == ticket.number; });
    table.rows.append(ticket.cells());
    // Trims from the front, so when a 61st row is appended, the oldest sold ticket goes.
    while (table.rows.size() > kMostKept)
        table.rows.removeFirst();
    rows_.assign(std::move(table));
    // Leaves the cursor on the ticket just added.
    rows_.last();
}

bool PendingTickets::replace(const PendingTicket& ticket) {
    wire::DataSet table = rows_.toDataSet();
    const int numberColumn = RecordView::requireIndex(table.fields, QStringLiteral("票号"));
    for (QList<QVariant>& cells : table.rows) {
        if (cells.at(numberColumn) == ticket.number) {
            cells = ticket.cells();
            // The record number is read before assign and restored after it, so the cursor stays
            // on the row it was on. Only the first row with a matching number is overwritten.
            const int recNo = rows_.recNo();
            rows_.assign(std::move(table));
            rows_.setRecNo(recNo);
            return true;
        }
    }
    return false;
}

bool PendingTickets::remove(const QString& number) {
    wire::DataSet table = rows_.toDataSet();
    const int numberColumn = RecordView::requireIndex(table.fields, QStringLiteral("票号"));
    // removeIf returns how many rows went. Zero means no match, and the dataset is not reassigned.
    if (table.rows.removeIf([&](const QList<QVariant>& cells) { return cells.at(numberColumn) == number; }) ==
        0)
        return false;
    rows_.assign(std::move(table));
    // After a removal the cursor goes to the last row, not to a neighbour of the removed one.
    rows_.last();
    return true;
}

// Writes the whole current table under layout(). The result of SaveLocalTable is the return value.
bool PendingTickets::save() const {
    return SaveLocalTable(filePath_, layout(), rows_.toDataSet());
}

QList<PendingTicket> PendingTickets::tickets() const {
    QList<PendingTicket> tickets;
    const wire::DataSet table = rows_.toDataSet();
    for (const QList<QVariant>& cells : table.rows)
        tickets.append(PendingTicket::fromRow(RecordView(table.fields, cells)));
    return tickets;
}
