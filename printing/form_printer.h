#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <QPageSize>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "printing/output_targets.h"
#include "printing/paper_size.h"

class PrinterSystem;
class QPrinter;

// What became of a print: what went wrong, in words for the person (empty when it printed), and
// the PDF file written when the output went to a file.
struct FormPrintOutcome {
    QString error;
    QString pdfFile;
    bool ok() const { return error.isEmpty(); }
};

// Prints a live window area (a widget and its visible children: labels, edit boxes, shapes,
// pictures, data grids) at its screen layout, scaled to the printer and broken into pages, or
// shows it in the preview window. Margins are in screen pixels, paper sizes in tenths of a
// millimetre. The output goes to an installed printer, to a PDF file, or to a dot-matrix printer
// on a port or device as ESC/P 24-pin pages.
class FormPrinter {
  public:
    static constexpr const char* kJobTitle = "PzPrintDoc";

    // `printers` lists the installed printers; empty takes the CUPS ones. `portDevices` maps the
    // ports to device files; empty leaves every port on its default device.
    explicit FormPrinter(PrinterSystem* printers = nullptr, PortDeviceLookup portDevices = {});
    FormPrinter(const FormPrinter&) = delete;
    FormPrinter& operator=(const FormPrinter&) = delete;

    // The main window's shared printer: grids expanded, margins of 1, a fixed preview and
    // custom paper of 1800 × 1400.
    void useSharedPrinterSettings();

    QWidget* control() const { return control_; }
    void setControl(QWidget* control) { control_ = control; }
    bool expandGrids() const { return expandGrids_; }
    void setExpandGrids(bool expand) { expandGrids_ = expand; }
    // Left, top, right and bottom margins in screen pixels.
    QMargins margins() const { return margins_; }
    void setMargins(const QMargins& margins) { margins_ = margins; }
    // Whether the preview window covers the screen without a title bar and cannot be moved.
    bool fixedPreview() const { return fixedPreview_; }
    void setFixedPreview(bool fixed) { fixedPreview_ = fixed; }

    PaperSize paperSize() const { return paperSize_; }
    // A listed paper takes its size; Default the printer's own; Custom keeps the current size.
    void setPaperSize(PaperSize paper);
    int paperWidth() const { return paperWidth_; }
    int paperHeight() const { return paperHeight_; }
    // Only while the paper is Custom.
    void setPaperWidth(int tenths);
    void setPaperHeight(int tenths);

    // Where print() goes: an installed printer's name, an absolute path of a PDF file (ending in
    // ".pdf"), a port name (LPT1-LPT3, COM1-COM3) or any other absolute path (a printer device
    // such as /dev/usb/lp0) for a dot-matrix printer, or "" for the default printer.
    QString target() const { return target_; }
    void setTarget(const QString& target) { target_ = target; }
    // Where print() writes a PDF file when no printer is installed and no target is set; without
    // it such a print fails.
    QString pdfFolder() const { return pdfFolder_; }
    void setPdfFolder(const QString& folder) { pdfFolder_ = folder; }

    // Prints the control as one job titled kJobTitle.
    FormPrintOutcome print();
    // Shows the control in the preview window, modal, and returns when it is closed: the outcome
    // of printing from it, or nothing when it was closed without printing.
    std::optional<FormPrintOutcome> preview(QWidget* parent = nullptr);

    // The pages as the preview shows them: one picture per page in screen pixels, the margins
    // marked by dash-dot lines. Empty without a control.
    QList<QImage> pagePictures() const;
    // The paper in screen pixels of the control's screen.
    QSize pagePictureSize() const;
    // Sets a printer up for the target and the paper (the printer set-up dialog starts from it).
    void setUpPrinter(QPrinter& printer) const;
    // Takes the printer and page that the printer set-up dialog chose; the paper becomes Default.
    // A file chosen there is a PDF file, so it gets ".pdf" when its name lacks it.
    void usePrinter(const QPrinter& printer);

    // The pages as a dot-matrix printer prints them: 180 dots per inch, black ink on white paper
    // and nothing between. Empty without a control.
    QList<QImage> dotPages() const;

  private:
    // Walks the control onto pages of `size`, each started by `blankPage`.
    QList<QImage> walkOntoPages(QSize size, QSizeF scale, bool inkOnly,
                                const std::function<void(QImage&)>& blankPage) const;
    FormPrintOutcome printOnDotMatrix(const QString& target) const;
    void setUpPrinter(QPrinter& printer, const QString& target) const;
    QPageSize pageSize() const;
    QPageSize printerDefaultPage() const;
    // The printer or PDF file print() goes to, or what stops it.
    std::optional<QString> resolveTarget(FormPrintOutcome& outcome) const;
    QSize screenDpi() const;

    PrinterSystem& printers_;
    PortDeviceLookup portDevices_;
    QPointer<QWidget> control_;
    bool expandGrids_ = false;
    QMargins margins_{20, 20, 20, 20};
    bool fixedPreview_ = false;
    PaperSize paperSize_ = PaperSize::Default;
    int paperWidth_ = 0;
    int paperHeight_ = 0;
    QString target_;
    QString pdfFolder_;
    // The page that the printer set-up chose, used by Default paper.
    std::optional<QPageSize> chosenPage_;
};
