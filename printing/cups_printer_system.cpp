/*
 * Talks to the CUPS client library to list print queues, find the default one and send raw bytes
 * as a job. Both lookups fetch a fresh destination list on every call. Job submission creates the
 * job, opens one document, streams the bytes and closes it, returning CUPS's last error text at
 * the first failing step.
 */
#include <cups/cups.h>

#include "printing/cups_printer_system.h"

namespace {

QString lastCupsError() {
    return QString::fromUtf8(cupsLastErrorString());
}

// The destination array lives only while `visit` runs; cupsFreeDests releases it afterwards, so a
// visitor must copy out anything it keeps.
template <typename Visit>
void forEachDestination(Visit visit) {
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests(&destinations);
    for (int i = 0; i < count; ++i)
        visit(destinations[i]);
    cupsFreeDests(count, destinations);
}

}  // namespace

QStringList CupsPrinterSystem::printers() const {
    QStringList names;
    forEachDestination([&](const cups_dest_t& dest) {
        // Instances are variants of a queue, so skipping them lists each queue once.
        if (!dest.instance)
            names << QString::fromUtf8(dest.name);
    });
    return names;
}

QString CupsPrinterSystem::defaultPrinter() const {
    QString name;
    forEachDestination([&](const cups_dest_t& dest) {
        // The first default wins; with no default the result stays empty.
        if (dest.is_default && name.isEmpty())
            name = QString::fromUtf8(dest.name);
    });
    return name;
}

// Returns an empty string on success, otherwise the CUPS error text. Raw format hands the bytes to
// the printer unfiltered.
QString CupsPrinterSystem::submitRawJob(const QString& printer, const QString& title,
                                        const QByteArray& bytes) {
    const QByteArray name = printer.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    if (job == 0)
        return lastCupsError();
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_RAW,
                          1) != HTTP_STATUS_CONTINUE) {
        return lastCupsError();
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), static_cast<size_t>(bytes.size())) !=
        HTTP_STATUS_CONTINUE) {
        // The open document is closed before cancelling so the job is not left half-sent.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cupsCancelJob(name.constData(), job);
        return lastCupsError();
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK)
        return lastCupsError();
    return {};
}

PrinterSystem& SystemPrinters() {
    // Created on first call and shared for the rest of the process.
    static CupsPrinterSystem printers;
    return printers;
}
