/*
 * Serves the desk's void-ticket and reprint steps from the SaleDesk's pending-ticket file. Void
 * tickets are added to the open shift's row in 现金管理 and the count is read back. For a ticket
 * reprint, mayReprint, confirmReprint and serialChoice are separate steps for the caller. reprint
 * itself then logs to 重打车票 and updates the sold row in one executeGroup, replaces the pending
 * ticket and saves the file. Both ticket and insurance reprints end in writeLine, which writes a
 * single line to the desk's print job file.
 */
#include "sale/sale_reprints.h"

#include "common/clock.h"
#include "common/format_stamp.h"
#include "common/sql.h"
#include "sale/print_job.h"
#include "sale/sale_desk.h"
#include "sale/ticket_rows.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/system_parameters.h"

namespace {

// The fields of a ticket as the question of a reprint shows them.
QString ticketSummary(const PendingTicket& ticket) {
    // Full-width spaces and '\r' breaks lay out the question; the fare is shown as the pending
    // ticket's text.
    return QStringLiteral("　　班　次：") + ticket.trip + u' ' + ticket.route + u' ' + ticket.departure +
           QStringLiteral("  ") + ticket.busText + u'\r' + QStringLiteral("　　座　号：") + ticket.seat +
           QStringLiteral("号位  ") + ticket.kind + QStringLiteral("  ") + ticket.fare;
}

// A trip code from "A" on is sold without seat numbers.
bool noSeatTripCode(const QString& trip) {
    return !trip.isEmpty() && trip.at(0) >= u'A';
}

}  // namespace

SaleReprints::SaleReprints(AppServer& server, Session& session, SaleDesk& desk,
                           const SystemParameters& parameters, const Clock& clock, Prompter& prompter)
    : server_(server),
      session_(session),
      desk_(desk),
      parameters_(parameters),
      clock_(clock),
      prompter_(prompter) {}

std::optional<VoidTicketOffer> SaleReprints::voidTicketOffer() const {
    // The offer needs at least one pending ticket and an open shift; at most min(pending,
    // kMostKept) may be added, so 3 pending tickets allow 3 if kMostKept is at least 3.
    const int pending = desk_.pendingTickets().rows().recordCount();
    if (pending == 0 || !desk_.shift().isOpen())
        return std::nullopt;
    return VoidTicketOffer{QStringLiteral("当前废票:%1张,确认增加:").arg(desk_.shift().voidTickets),
                           std::min(pending, PendingTickets::kMostKept)};
}

bool SaleReprints::addVoidTickets(int count) {
    if (!prompter_.question(QStringLiteral("确定要增加%1张废票吗？").arg(count)))
        return false;
    SellerShift& shift = desk_.shift();
    // Only the shift's unsettled 现金管理 row (已结=0) is raised and read back, so the shown count
    // includes what other writers added; when no row matches, the old count stays.
    const QString openShift =
        QStringLiteral(" where 结算号=") + sqlInt(shift.number.toLongLong()) + QStringLiteral(" and 已结=0");
    server_.execute(QStringLiteral("update 现金管理 set 废票数=废票数+") + sqlInt(count) + openShift);
    const wire::DataSet found =
        server_.open(provider::Query, QStringLiteral("select 废票数 from 现金管理") + openShift);
    if (!found.rows.isEmpty())
        shift.voidTickets =
            static_cast<int>(RecordView(found.fields, found.rows.first()).integer(QStringLiteral("废票数")));
    prompter_.information(QStringLiteral("您现在共有废票数：%1张。").arg(shift.voidTickets) +
                          QStringLiteral("\r\r") + QStringLiteral("请逐一重打出车票！这样，") + u'\r' +
                          QStringLiteral("售下一张票时，流水号才能对得上！"));
    return true;
}

std::optional<PendingTicket> SaleReprints::ticketAt(int row) const {
    const QList<PendingTicket> tickets = desk_.pendingTickets().tickets();
    if (tickets.isEmpty())
        return std::nullopt;
    // A negative or too-large row falls back to the last pending ticket.
    return row >= 0 && row < tickets.size() ? tickets.at(row) : tickets.last();
}

bool SaleReprints::mayReprint(const PendingTicket& ticket) {
    // Needs the module's print right and a ticket still open for this seller on the server.
    return session_.module.rights.canPrint && TicketIsOpen(server_, ticket.number, session_.user.code);
}

bool SaleReprints::confirmReprint(const PendingTicket& ticket) {
    return prompter_.question(QStringLiteral("确定要重打此张车票吗？\r　　票　号：") + ticket.number + u'\r' +
                              ticketSummary(ticket));
}

SerialChoice SaleReprints::serialChoice(const PendingTicket& ticket) const {
    const int pending = desk_.pendingTickets().rows().recordCount();
    // Example: serial 120 with 3 pending tickets offers 117 to 123.
    return {ticket.serial, ticket.serial - pending, ticket.serial + pending};
}

ReprintOutcome SaleReprints::reprint(const PendingTicket& ticket, qint64 newSerial) {
    const QString seller = session_.user.code;
    const QString number = sqlText(ticket.number);
    const wire::DataSet counted =
        server_.open(provider::Query, QStringLiteral("select pid from 已售车票 where 票号=") + number);
    // An absent row leaves count empty and skips the pid update below, and the log insert then
    // selects nothing.
    const QString count = counted.rows.isEmpty()
                              ? QString()
                              : RecordView(counted.fields, counted.rows.first()).text(QStringLiteral("pid"));
    // The log copies the row only when it belongs to this seller and the desk's shift, so another
    // seller's ticket logs nothing.
    QStringList group{
        QStringLiteral(
            "insert into 重打车票 (重打时间,原流水号,新流水号,票号,车次,行车方向,到站,类型,乘车日期,"
            "乘车时间,座位号,数量,票价,售票员,标志,售出时间,结算号) select ") +
        sqlText(FormatStamp(stamp::DateTime, clock_.now())) + u',' + sqlInt(ticket.serial) + u',' +
        sqlInt(newSerial) +
        QStringLiteral(
            ",票号,车次,行车方向,到站,类型,乘车日期,乘车时间,座位号,数量,票价,售票员,标志,售出时间,"
            "结算号 from 已售车票 where 票号=") +
        number + QStringLiteral(" and 售票员=") + sqlText(seller) + QStringLiteral(" and 结算号=") +
        sqlInt(desk_.shift().number.toLongLong())};
    // The serial changes only when a different one was chosen, and only while the row still
    // carries the old serial.
    if (newSerial != ticket.serial) {
        group.append(QStringLiteral("update 已售车票 set 流水号=") + sqlInt(newSerial) +
                     QStringLiteral(" where 票号=") + number + QStringLiteral(" and 流水号=") +
                     sqlInt(ticket.serial) + QStringLiteral(" and 售票员=") + sqlText(seller));
    }
    // The count is kept as one character: the tenth reprint reads "1" again.
    if (!counted.rows.isEmpty()) {
        group.append(QStringLiteral("update 已售车票 set pid=") +
                     sqlText(QString::number(count.toInt() + 1).left(1)) + QStringLiteral(" where 票号=") +
                     number);
    }
    server_.executeGroup(group);

    // The local copy takes the new serial and the seller code with " R" appended; the file is
    // saved before the print line is written.
    PendingTicket reprinted = ticket;
    reprinted.serial = newSerial;
    reprinted.seller = seller + QStringLiteral(" R");
    PendingTickets& pending = desk_.pendingTickets();
    pending.replace(reprinted);
    pending.save();
    return writeLine(reprintFields(reprinted));
}

bool SaleReprints::confirmInsuranceReprint(const PendingTicket& ticket) {
    return prompter_.question(QStringLiteral("确定要重打此车票的保险吗？\r") + ticketSummary(ticket));
}

ReprintOutcome SaleReprints::writeInsuranceLine(const PendingTicket& ticket) {
    // The slip uses the first twenty print fields, so the ticket's print fields must number at
    // least twenty.
    QStringList fields = reprintFields(ticket).mid(0, 20);
    if (noSeatTripCode(ticket.trip))
        fields[19].chop(1);  // the slip's departure time carries no "前"
    return writeLine(fields);
}

// The ticket's print line as the sale writes it, with the fare without "元" and the moment of the
// reprint as its issue time.
QStringList SaleReprints::reprintFields(const PendingTicket& ticket) const {
    // The issue time is now rather than the original sale time; the no-seat flag follows the trip
    // code's first character.
    const PrintJobContext context{PrintPrefix(parameters_), parameters_.departureStationName, clock_.now(),
                                  noSeatTripCode(ticket.trip)};
    QStringList fields = TicketPrintFields(ticket, context);
    fields[4] = ticket.fare;
    return fields;
}

ReprintOutcome SaleReprints::writeLine(const QStringList& fields) {
    // A failed write only returns the path in the message; nothing on the server is undone.
    const QString path = desk_.printJobPath();
    if (!WritePrintJob(path, {fields}))
        return {false, QStringLiteral("车票打印文件写不进去：") + path};
    return {true, {}};
}
