#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

struct PendingTicket;
struct SystemParameters;

// The print job file the print kits print tickets and insurance slips from: one line per ticket of
// the last sale, 26 fields F(0) … F(25), each followed by "|", lines ended by CR LF, GBK (GB18030)
// encoded. There is no header line, since a kit prints every line as a ticket; the layout is
// fixed by the kits' field numbers.
inline const QString kPrintJobFileName = QStringLiteral("Printer.TXT");

// What the print lines take from the station and the sale rather than from the ticket.
struct PrintJobContext {
    QString prefix;            // before the destination: "<station>－" when tickets print it
    QString departureStation;  // 车票条码类型, the station's own name on the ticket
    QDateTime soldAt;
    bool noSeatTrip = false;  // departure times carry "前": board before that time
};

// The prefix of the destination on a ticket: "<车票条码类型>－" when PrnSelf is set, else empty.
QString PrintPrefix(const SystemParameters& parameters);

// F(0) … F(25) of a ticket.
QStringList TicketPrintFields(const PendingTicket& ticket, const PrintJobContext& context);

// Writes the lines (each the fields of one ticket) over the file; false when it cannot be written.
bool WritePrintJob(const QString& path, const QList<QStringList>& lines);
