#pragma once

#include <QString>
#include <functional>
#include <memory>

class FormPrinter;
class PrintEngine;
class PrintKit;
class Prompter;
class QWidget;
class Settings;

// The workstation's printing, made when the program starts and kept until it ends: the direct
// print engine, the ticket kit and the insurance kit that print from the sale's print job file,
// and the shared form printer through which every window area reaches paper (the modules set
// its control, paper and margins for their documents).
class DeskPrinting {
  public:
    // The workstation setting that names where the shared form printer prints: an installed
    // printer, a port (LPT1-LPT3, COM1-COM3), a device path, a PDF file, or empty for the default
    // printer (a PDF file in the program folder where no printer is installed).
    static constexpr const char* kFormPrinterTargetKey = "FormPrinter/Target";

    // Print failures go to `reportFailure`, in words for the person. Printer ports map to the
    // device files the workstation's settings name.
    DeskPrinting(Settings& settings, const QString& programFolder,
                 std::function<void(const QString& text)> reportFailure);
    ~DeskPrinting();
    DeskPrinting(const DeskPrinting&) = delete;
    DeskPrinting& operator=(const DeskPrinting&) = delete;

    PrintEngine& engine() { return *engine_; }
    PrintKit& ticketKit() { return *ticketKit_; }
    PrintKit& insuranceKit() { return *insuranceKit_; }
    FormPrinter& formPrinter() { return *formPrinter_; }

    // The window area through the shared form printer, with the paper and margins it holds:
    // shown in the preview first, or printed at once. A failure, or the PDF file the pages went
    // to where no printer is installed, reaches the person through the prompter.
    void previewForm(QWidget* area, Prompter& prompter, QWidget* parent);
    void printForm(QWidget* area, Prompter& prompter);

  private:
    std::unique_ptr<PrintEngine> engine_;
    std::unique_ptr<PrintKit> ticketKit_;
    std::unique_ptr<PrintKit> insuranceKit_;
    std::unique_ptr<FormPrinter> formPrinter_;
};
