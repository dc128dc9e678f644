/*
 * Packs a remote sale request into the server's argument array and reads the written tickets back
 * from the server's text reply; neither function calls the server itself.
 */
#include "sale/remote_sale.h"

#include <QRegularExpression>

namespace {

// One kind letter, two seat digits and a twelve-character ticket number.
constexpr qsizetype kTicketLineLength = 15;

std::optional<TicketKind> kindOf(QChar letter) {
    if (letter == u'Q')
        return TicketKind::Full;
    if (letter == u'B')
        return TicketKind::Half;
    if (letter == u'L')
        return TicketKind::Hold;
    // Any other first letter makes the line not a ticket.
    return std::nullopt;
}

}  // namespace

QCborArray RemoteSaleArguments(const RemoteSaleRequest& request) {
    return {request.statementTemplate,
            request.fullCount,
            request.halfCount,
            qint64(request.fullPrice.units()),
            qint64(request.halfPrice.units()),
            request.lockMode,
            request.firstSeat,
            request.seatCount,
            request.hold ? 1 : 0,
            request.chosenSeat,
            request.travelDate,
            request.trip,
            request.firstSerial,
            request.seller,
            request.stop,
            request.ticketNumberPrefix,
            request.lockDate,
            request.today ? 1 : 0};
}

QList<RemoteTicket> ParseRemoteSaleReply(const QCborValue& reply) {
    QList<RemoteTicket> tickets;
    // Splits on CR LF, LF or CR, so a reply with any of these line ends parses. Blank pieces fall
    // to the length check.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString& line : reply.toString().split(lineBreak)) {
        if (line.size() != kTicketLineLength)
            continue;
        const std::optional<TicketKind> kind = kindOf(line.front());
        if (!kind || !line.at(1).isDigit() || !line.at(2).isDigit())
            continue;
        // For example, "B07" followed by twelve characters gives a half ticket on seat 7 whose
        // number is those twelve characters.
        tickets.append({*kind, line.mid(1, 2).toInt(), line.mid(3)});
    }
    return tickets;
}
