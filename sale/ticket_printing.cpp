/*
 * Runs the print batches of the last sale and turns their outcome into the status line the desk
 * shows.
 */
#include "sale/ticket_printing.h"

#include "printing/print_kit.h"

QString PrintSaleTickets(PrintKit& ticketKit, PrintKit& insuranceKit, bool insuranceSlips) {
    const PrintRunResult tickets = ticketKit.printBatch();
    if (!tickets.printed())
        return QStringLiteral("车票没有打印：") + tickets.problem;
    if (tickets.pagesPrinted == 0)
        return {};
    QString line = QStringLiteral("车票已送打印机：%1张").arg(tickets.pagesPrinted);
    if (!insuranceSlips)
        return line;
    // Slips print only after tickets went out; a slip failure still reports the ticket count.
    const PrintRunResult slips = insuranceKit.printBatch();
    if (!slips.printed())
        return line + QStringLiteral("；保险单没有打印：") + slips.problem;
    return line + QStringLiteral("，保险单%1张").arg(slips.pagesPrinted);
}
