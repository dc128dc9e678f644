/*
 * Turns the form widget `control_` into pages by running a FormWalker over a FormSurface. Each
 * output type has its own surface. PDF files and system printers get a QPrinter painter scaled
 * from screen to printer resolution. Dot-matrix targets get monochrome page images encoded as
 * ESC/P and sent through OutputTargets. The preview gets screen-sized pictures with dashed margin
 * guides. Paper sizes are kept in tenths of a millimetre, and the Default paper follows whatever
 * page the chosen or default printer reports.
 */
#include "printing/form_printer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "printing/cups_printer_system.h"
#include "printing/escp.h"
#include "printing/form_preview_window.h"
#include "printing/form_walker.h"
#include "printing/page_image.h"

namespace {

QSize tenthsOf(const QPageSize& page) {
    const QSizeF millimetres = page.size(QPageSize::Millimeter);
    // Example: A4, 210 × 297 mm, gives 2100 × 2970.
    return {qRound(millimetres.width() * 10), qRound(millimetres.height() * 10)};
}

// A file in `folder` named after the job and the time, that does not exist yet.
QString newPdfFile(const QString& folder) {
    const QDir dir(folder);
    const QString stem =
        QStringLiteral("%1-%2").arg(QString::fromLatin1(FormPrinter::kJobTitle),
                                    QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".pdf"));
    // Adds -2, -3 and so on to the stem until the name is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(n));
    return path;
}

// Ends each page sent to a dot-matrix printer.
constexpr char kFormFeed = 12;

bool isPdfFile(const QString& target) {
    // Only an absolute path ending in .pdf, in any case, counts; a relative name like "a.pdf" is
    // taken as a printer name.
    return QDir::isAbsolutePath(target) && target.endsWith(u".pdf", Qt::CaseInsensitive);
}

// A port, or a device file of a printer: the pages go there as ESC/P.
bool isDotMatrix(const QString& target) {
    return OutputTargets::portNames().contains(target, Qt::CaseInsensitive) ||
           (QDir::isAbsolutePath(target) && !isPdfFile(target));
}

}  // namespace

FormPrinter::FormPrinter(PrinterSystem* printers, PortDeviceLookup portDevices)
    : printers_(printers ? *printers : SystemPrinters()), portDevices_(std::move(portDevices)) {}

void FormPrinter::useSharedPrinterSettings() {
    expandGrids_ = true;
    margins_ = QMargins(1, 1, 1, 1);
    fixedPreview_ = true;
    paperSize_ = PaperSize::Custom;
    // 1800 × 1400 tenths is a fixed 180 × 140 mm paper.
    paperWidth_ = 1800;
    paperHeight_ = 1400;
}

void FormPrinter::setPaperSize(PaperSize paper) {
    paperSize_ = paper;
    // A custom paper keeps its current width and height.
    if (paper == PaperSize::Custom)
        return;
    const QSize size = paper == PaperSize::Default ? tenthsOf(printerDefaultPage()) : PaperSizeTenths(paper);
    paperWidth_ = size.width();
    paperHeight_ = size.height();
}

void FormPrinter::setPaperWidth(int tenths) {
    // Ignored unless the paper is custom, so a named paper cannot be resized.
    if (paperSize_ == PaperSize::Custom)
        paperWidth_ = tenths;
}

void FormPrinter::setPaperHeight(int tenths) {
    if (paperSize_ == PaperSize::Custom)
        paperHeight_ = tenths;
}

QPageSize FormPrinter::pageSize() const {
    // A non-positive width or height falls back to the printer's page instead of building an empty
    // page size.
    if (paperSize_ == PaperSize::Default || paperWidth_ <= 0 || paperHeight_ <= 0)
        return printerDefaultPage();
    // ExactMatch keeps the size from being snapped to a nearby standard paper. Example: 1800 ×
    // 1400 becomes 180.0 × 140.0 mm.
    return QPageSize(QSizeF(paperWidth_ / 10.0, paperHeight_ / 10.0), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

QPageSize FormPrinter::printerDefaultPage() const {
    // A page picked in the print dialog takes precedence over any printer's default.
    if (chosenPage_)
        return *chosenPage_;
    const QString printer = target_.isEmpty() ? printers_.defaultPrinter() : target_;
    const QPrinterInfo info =
        isPdfFile(printer) || isDotMatrix(printer) ? QPrinterInfo() : QPrinterInfo::printerInfo(printer);
    return info.isNull() ? QPageSize(QPageSize::A4) : info.defaultPageSize();
}

void FormPrinter::setUpPrinter(QPrinter& printer) const {
    setUpPrinter(printer, target_);
}

void FormPrinter::setUpPrinter(QPrinter& printer, const QString& target) const {
    // An empty or dot-matrix target leaves the QPrinter's own printer choice untouched.
    if (isPdfFile(target)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
    } else if (!target.isEmpty() && !isDotMatrix(target)) {
        printer.setPrinterName(target);
    }
    printer.setDocName(QString::fromLatin1(kJobTitle));
    // Full page with zero margins puts the origin at the paper corner; margins_ is applied by the
    // walker instead.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSize(), QPageLayout::Portrait, QMarginsF()));
}

void FormPrinter::usePrinter(const QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::PdfFormat)
        target_ = printer.printerName();
    else if (isPdfFile(printer.outputFileName()))
        target_ = printer.outputFileName();
    else
        target_ = printer.outputFileName() + QStringLiteral(".pdf");
    chosenPage_ = printer.pageLayout().pageSize();
    setPaperSize(PaperSize::Default);
}

// The order is: a PDF target; then a named target, which must be installed; then the default or
// first installed printer; then a new file in the PDF folder. Failures leave their message in
// `outcome`.
std::optional<QString> FormPrinter::resolveTarget(FormPrintOutcome& outcome) const {
    if (isPdfFile(target_))
        return target_;
    const QStringList installed = printers_.printers();
    if (!target_.isEmpty()) {
        if (installed.contains(target_))
            return target_;
        outcome.error = QStringLiteral("打印失败：找不到打印机“%1”").arg(target_);
        return std::nullopt;
    }
    if (!installed.isEmpty()) {
        const QString standard = printers_.defaultPrinter();
        return standard.isEmpty() ? installed.first() : standard;
    }
    // The PDF folder fallback is used only when it is set and can be created.
    if (pdfFolder_.isEmpty() || !QDir().mkpath(pdfFolder_)) {
        outcome.error = QStringLiteral("打印失败：系统没有安装打印机");
        return std::nullopt;
    }
    return newPdfFile(pdfFolder_);
}

FormPrintOutcome FormPrinter::print() {
    FormPrintOutcome outcome;
    if (!control_) {
        outcome.error = QStringLiteral("打印失败：没有指定要打印的窗口区域");
        return outcome;
    }
    // Dot-matrix output skips target resolution and QPrinter entirely.
    if (isDotMatrix(target_))
        return printOnDotMatrix(target_);
    const std::optional<QString> target = resolveTarget(outcome);
    if (!target)
        return outcome;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, *target);
    if (isPdfFile(*target))
        outcome.pdfFile = *target;

    QPainter painter;
    if (!painter.begin(&printer)) {
        outcome.error = QStringLiteral("打印失败：无法在“%1”上开始打印作业").arg(*target);
        return outcome;
    }
    const QSize screen = screenDpi();
    // Scales screen coordinates to printer ones. Example: a 1200 dpi printer over a 96 dpi screen
    // gives 12.5.
    FormSurface surface{&painter, static_cast<double>(printer.logicalDpiX()) / screen.width(),
                        static_cast<double>(printer.logicalDpiY()) / screen.height(), printer.height(),
                        [&printer] { return printer.newPage(); }};
    FormWalker walker(surface, {margins_, expandGrids_});
    const bool walked = walker.walk(*control_);
    // An error is reported if the walk stopped early or the job could not be closed.
    if (!painter.end() || !walked)
        outcome.error = QStringLiteral("打印失败：打印作业“%1”没有完成").arg(*target);
    return outcome;
}

std::optional<FormPrintOutcome> FormPrinter::preview(QWidget* parent) {
    FormPreviewWindow window(*this, parent);
    window.exec();
    // Empty unless the user printed from the window.
    return window.printOutcome();
}

QSize FormPrinter::screenDpi() const {
    // Without a control there is nothing to measure, so 96 dpi is assumed.
    return control_ ? QSize(control_->logicalDpiX(), control_->logicalDpiY()) : QSize(96, 96);
}

QSize FormPrinter::pagePictureSize() const {
    const QSizeF millimetres = pageSize().size(QPageSize::Millimeter);
    const QSize dpi = screenDpi();
    constexpr double kMillimetresPerInch = 25.4;
    // Example: A4 at 96 dpi gives 210 × 96 / 25.4 ≈ 794 by 297 × 96 / 25.4 ≈ 1123 pixels.
    return {qRound(millimetres.width() * dpi.width() / kMillimetresPerInch),
            qRound(millimetres.height() * dpi.height() / kMillimetresPerInch)};
}

QList<QImage> FormPrinter::pagePictures() const {
    const QSize size = pagePictureSize();
    // Scale 1 because pictures are at screen resolution. The guides are drawn on each blank page
    // before the form, so form content covers them.
    return walkOntoPages(size, QSizeF(1, 1), false, [this, size](QImage& page) {
        page.fill(Qt::white);
        QPainter lines(&page);
        lines.setPen(QPen(Qt::gray, 1, Qt::DashDotLine));
        // The guides treat margins_ as pixels of the picture.
        const int right = size.width() - margins_.right();
        const int bottom = size.height() - margins_.bottom();
        lines.drawLine(margins_.left(), 0, margins_.left(), size.height());
        lines.drawLine(right, 0, right, size.height());
        lines.drawLine(0, margins_.top(), size.width(), margins_.top());
        lines.drawLine(0, bottom, size.width(), bottom);
    });
}

QList<QImage> FormPrinter::dotPages() const {
    const QSize paper = tenthsOf(pageSize());
    const QSize size(PageImage::pixelsFromTenths(paper.width()), PageImage::pixelsFromTenths(paper.height()));
    const QSize screen = screenDpi();
    const QSizeF scale(static_cast<double>(PageImage::kDotsPerInch) / screen.width(),
                       static_cast<double>(PageImage::kDotsPerInch) / screen.height());
    // Pages are drawn ink-only at the dot-matrix resolution, scaled from screen dpi to
    // PageImage::kDotsPerInch.
    QList<QImage> pages = walkOntoPages(size, scale, true, [](QImage& page) { page.fill(kPaperColour); });
    // The ribbon has one colour: whatever is darker than mid grey is inked, coloured pictures too.
    for (QImage& page : pages) {
        page = page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                   .convertToFormat(QImage::Format_RGB32);
    }
    return pages;
}

QList<QImage> FormPrinter::walkOntoPages(QSize size, QSizeF scale, bool inkOnly,
                                         const std::function<void(QImage&)>& blankPage) const {
    QList<QImage> pages;
    if (!control_)
        return pages;
    QPainter painter;
    const auto beginPage = [&] {
        QImage page(size, QImage::Format_RGB32);
        blankPage(page);
        pages.append(std::move(page));
        // Appending a page before beginning on it means the painter only ever holds the newest
        // list element.
        return painter.begin(&pages.last());
    };
    beginPage();
    FormSurface surface{&painter,
                        scale.width(),
                        scale.height(),
                        size.height(),
                        [&] {
                            // The painter ends before beginPage appends, because the append may
                            // move the page it was painting on.
                            painter.end();
                            return beginPage();
                        },
                        inkOnly};
    FormWalker walker(surface, {margins_, expandGrids_});
    // The walk result is ignored; whatever pages were drawn are returned.
    walker.walk(*control_);
    painter.end();
    return pages;
}

FormPrintOutcome FormPrinter::printOnDotMatrix(const QString& target) const {
    QByteArray stream;
    for (const QImage& page : dotPages()) {
        stream += EscpPage24Pin(page, kBlackColour);
        // Every page, the last included, is followed by a form feed.
        stream += kFormFeed;
    }
    FormPrintOutcome outcome;
    const QString failure =
        OutputTargets(printers_, portDevices_).send(target, stream, QString::fromLatin1(kJobTitle));
    if (!failure.isEmpty())
        outcome.error = QStringLiteral("打印失败：") + failure;
    return outcome;
}
