/*
 * Builds the fields of one print line from a pending ticket and writes such lines to the print job
 * file. TicketPrintFields puts each value at its fixed position, mixing ticket values with the
 * station and sale values carried in PrintJobContext. WritePrintJob joins the lines and writes the
 * file in one go.
 */
#include "sale/print_job.h"

#include <QSaveFile>

#include "common/format_stamp.h"
#include "common/gbk.h"
#include "common/money.h"
#include "sale/pending_tickets.h"
#include "sale/ticket_counts.h"
#include "shell/system_parameters.h"

namespace {

// hh:mm as hh时mm分
QString chineseClockTime(const QString& departure) {
    // Takes the hour from the first two characters and the minutes from characters 3 and 4, so
    // "08:30" becomes "08时30分". It relies on departure being in hh:mm form.
    return departure.left(2) + QStringLiteral("时") + departure.mid(3, 2) + QStringLiteral("分");
}

}  // namespace

QString PrintPrefix(const SystemParameters& parameters) {
    // When the station name is not printed, the prefix is empty and the destination stands alone.
    return parameters.printDepartureStation ? parameters.departureStationName + QStringLiteral("－")
                                            : QString();
}

QStringList TicketPrintFields(const PendingTicket& ticket, const PrintJobContext& context) {
    // On a trip without seats, "前" is added to each departure time field: F(5), F(19) and F(23).
    const QString suffix = context.noSeatTrip ? QStringLiteral("前") : QString();
    const QDate travelDate = QDate::fromString(ticket.travelDate, Qt::ISODate);
    // F(15) reparses the fare text. A fare that does not parse prints as a default Money in two
    // decimals.
    return {ticket.number,
            context.prefix + ticket.stop + QStringLiteral("   ") + ticket.kind,
            ticket.trip + u' ' + ticket.route,
            ticket.seat,
            ticket.fare + QStringLiteral("元"),
            ticket.travelDate + u' ' + ticket.departure + suffix,
            ticket.busText,
            ticket.bay,
            ticket.barcode,
            ticket.seller,
            context.departureStation,
            ticket.stop,
            ticket.kind,
            ticket.trip,
            ticket.route,
            TwoDecimals(Money::parse(ticket.fare).value_or(Money())),
            QStringLiteral("NO.") + QString::number(ticket.serial),
            FormatStamp(stamp::MonthDayTime, context.soldAt),
            FormatStamp(stamp::ChineseDate, travelDate.startOfDay()),
            chineseClockTime(ticket.departure) + suffix,
            QString::number(ticket.insurance),
            ticket.tripType,
            ticket.travelDate,
            ticket.departure + suffix,
            ticket.plate,
            ticket.guidePrice};
}

bool WritePrintJob(const QString& path, const QList<QStringList>& lines) {
    QString text;
    for (const QStringList& fields : lines)
        text += fields.join(u'|') + QStringLiteral("|\r\n");
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed write
    // therefore leaves the previous job file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encodeGbk(text));
    return file.commit();
}
