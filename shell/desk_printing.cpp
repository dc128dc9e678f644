/*
 * Builds the workstation's print engine, both print kits and the shared form printer in one place.
 * The form printer's results reach the person through the prompter. Port lookups read the
 * workstation settings.
 */
#include "shell/desk_printing.h"

#include "printing/form_printer.h"
#include "printing/output_targets.h"
#include "printing/print_engine.h"
#include "printing/print_kit.h"
#include "shell/prompter.h"
#include "shell/settings.h"

namespace {

// A plain success to a printer says nothing; only a failure or the PDF file path is told.
void report(const FormPrintOutcome& outcome, Prompter& prompter) {
    if (!outcome.ok())
        prompter.error(outcome.error);
    else if (!outcome.pdfFile.isEmpty())
        prompter.information(QStringLiteral("已打印到文件：") + outcome.pdfFile);
}

}  // namespace

DeskPrinting::DeskPrinting(Settings& settings, const QString& programFolder,
                           std::function<void(const QString& text)> reportFailure) {
    // The lambda holds a reference to settings, so Settings must outlive this object and what it
    // built.
    const PortDeviceLookup portDevices = [&settings](const QString& port) {
        return settings.localValue(OutputTargets::portSettingKey(port));
    };
    PrintEngineServices services;
    services.portDevices = portDevices;
    engine_ = std::make_unique<PrintEngine>(std::move(reportFailure), std::move(services));
    // The kits take the engine by reference; it is made first and, declared first, destroyed last.
    ticketKit_ = std::make_unique<PrintKit>(KitKind::Ticket, *engine_, programFolder);
    insuranceKit_ = std::make_unique<PrintKit>(KitKind::Insurance, *engine_, programFolder);
    formPrinter_ = std::make_unique<FormPrinter>(nullptr, portDevices);
    formPrinter_->useSharedPrinterSettings();
    formPrinter_->setPdfFolder(programFolder);
    formPrinter_->setTarget(settings.localValue(QString::fromLatin1(kFormPrinterTargetKey)));
}

DeskPrinting::~DeskPrinting() = default;

void DeskPrinting::previewForm(QWidget* area, Prompter& prompter, QWidget* parent) {
    // The control is set on every call, so the area passed in is the one printed.
    formPrinter_->setControl(area);
    if (const std::optional<FormPrintOutcome> outcome = formPrinter_->preview(parent))
        report(*outcome, prompter);
}

void DeskPrinting::printForm(QWidget* area, Prompter& prompter) {
    formPrinter_->setControl(area);
    report(formPrinter_->print(), prompter);
}
