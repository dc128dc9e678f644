/*
 * Declares the CUPS-backed PrinterSystem and the accessor for its single process-wide instance.
 */
#pragma once

#include "printing/printer_system.h"

// The CUPS implementation.
class CupsPrinterSystem final : public PrinterSystem {
  public:
    QStringList printers() const override;
    QString defaultPrinter() const override;
    QString submitRawJob(const QString& printer, const QString& title, const QByteArray& bytes) override;
};

// The process's CUPS printers.
PrinterSystem& SystemPrinters();
