/*
 * Implements the print engine around one page image, the output targets and a raw output buffer.
 * Drawing calls go straight to the page. The ESC/P senders take the page, turned if asked, encode
 * it and append the bytes to the raw output. Driver printing paints the page through a QPrinter on
 * the driver target instead. Failures on either path go to the error sink when one is set, and
 * each method simply returns.
 */
#include "printing/print_engine.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "printing/barcode_drawing.h"
#include "printing/cups_printer_system.h"
#include "printing/escp.h"

namespace {

// A null timer is replaced by a window timer set to the raw output's idle flush interval, so the
// raw output always gets a timer.
std::unique_ptr<IdleTimer> timerOrWindowTimer(std::unique_ptr<IdleTimer> timer) {
    return timer ? std::move(timer) : std::make_unique<QtIdleTimer>(RawOutput::kFlushIdleMillis);
}

// Returns the named printer's default paper in tenths of a millimetre, or A4 when the printer is
// unknown; for example 210 × 297 mm becomes 2100 × 2970.
QSize printerPaperTenths(const QString& printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    const QPageSize size = info.isNull() ? QPageSize(QPageSize::A4) : info.defaultPageSize();
    const QSizeF millimetres = size.size(QPageSize::Millimeter);
    return {qRound(millimetres.width() * 10), qRound(millimetres.height() * 10)};
}

}  // namespace

// errors_ and targets_ are declared before raw_ in the class, so both are already built when raw_
// is constructed from them.
PrintEngine::PrintEngine(PrintErrorSink errors, PrintEngineServices services, QObject* parent)
    : QObject(parent),
      errors_(std::move(errors)),
      targets_(services.printers ? *services.printers : SystemPrinters(), std::move(services.portDevices)),
      raw_(targets_, timerOrWindowTimer(std::move(services.flushTimer)), errors_) {
    // With no installed printer the raw output goes to the first port name and driverTarget_ stays
    // empty, which printPageByDriver later reports as an error.
    const QString defaultPrinter = targets_.defaultPrinter();
    raw_.setTarget(defaultPrinter.isEmpty() ? OutputTargets::portNames().first() : defaultPrinter);
    driverTarget_ = defaultPrinter;
}

PrintEngine::~PrintEngine() = default;

void PrintEngine::setBarcodeImageLabel(QLabel* label) {
    if (label)
        barcodeImageLabel_ = label;
}

void PrintEngine::newPage(int width, int height) {
    page_.newPage(width, height);
}

void PrintEngine::drawText(int x, int y, QRgb colour, const QString& fontName, const QString& text, int style,
                           int size) {
    page_.drawText(x, y, colour, fontName, text, style, size);
}

void PrintEngine::drawRotatedText(int x, int y, QRgb colour, const QString& fontName, const QString& text,
                                  int style, int size, int angle) {
    page_.drawRotatedText(x, y, colour, fontName, text, style, size, angle);
}

void PrintEngine::drawBox(int x1, int y1, int x2, int y2, QRgb colour) {
    page_.drawBox(x1, y1, x2, y2, colour);
}

void PrintEngine::drawEllipse(int x1, int y1, int x2, int y2, QRgb colour) {
    page_.drawEllipse(x1, y1, x2, y2, colour);
}

void PrintEngine::drawBarcode(int x, int y, int barHeight, int moduleWidth, QRgb colour,
                              const QString& text) {
    page_.drawBarcode(x, y, barHeight, moduleWidth, colour, text, barcodeSymbology_);
    // The accessors show the most recent symbol, whether it was drawn on the page here or into the
    // label by renderBarcodeImage.
    barcodeWidth_ = page_.barcodeWidth();
    barcodeBottom_ = page_.barcodeBottom();
}

void PrintEngine::renderBarcodeImage(const QString& text, std::optional<Symbology> symbology, int barHeight,
                                     int moduleWidth, QRgb colour) {
    if (!barcodeImageLabel_)
        return;
    const QImage symbol =
        RenderBarcode(symbology.value_or(barcodeSymbology_), text, barHeight, moduleWidth, colour);
    barcodeWidth_ = symbol.width();
    barcodeBottom_ = symbol.height();
    barcodeImageLabel_->setPixmap(QPixmap::fromImage(symbol));
    barcodeImageLabel_->resize(symbol.size());
}

QImage PrintEngine::pageToSend() {
    if (!page_.hasPage()) {
        reportError(QStringLiteral("打印失败：还没有组成要打印的页面"));
        return {};
    }
    // Turning applies once: every page taken clears the flag, so the next page goes out upright
    // unless the flag is set again.
    QImage page = pageTurned_ ? page_.turnedClockwise() : page_.image();
    pageTurned_ = false;
    return page;
}

// Shared by the three ESC/P senders; a null page writes nothing because pageToSend has already
// reported it.
void PrintEngine::sendEncoded(QByteArray (*encode)(const QImage&, QRgb)) {
    const QImage page = pageToSend();
    if (!page.isNull())
        writeRaw(encode(page, kInkColour));
}

void PrintEngine::sendPage24Pin() {
    sendEncoded(EscpPage24Pin);
}

void PrintEngine::sendPage9PinFine() {
    sendEncoded(EscpPage9PinFine);
}

void PrintEngine::sendPage9PinFast() {
    sendEncoded(EscpPage9PinFast);
}

void PrintEngine::feedPaper(int n) {
    // A feed of zero writes no bytes at all.
    if (n != 0)
        writeRaw(EscpFeedPaper(n));
}

void PrintEngine::setUnidirectional(bool on) {
    writeRaw(EscpUnidirectional(on));
}

void PrintEngine::printPinTest(int pins) {
    writeRaw(EscpPinTest(pins));
}

void PrintEngine::writeRaw(const QByteArray& bytes) {
    raw_.write(bytes);
}

void PrintEngine::flushRaw() {
    raw_.flush();
}

void PrintEngine::selectDriverPrinter() {
    const QString target = outputTarget();
    // A port cannot be printed through a driver, so it leaves the previous driver target in place.
    // A path or an installed printer becomes the driver target. An unknown target falls back to
    // the default printer, but only when some printer is installed.
    switch (targets_.kindOf(target)) {
        case OutputTargets::Kind::Port:
            return;
        case OutputTargets::Kind::Path:
        case OutputTargets::Kind::Printer:
            driverTarget_ = target;
            return;
        case OutputTargets::Kind::Unknown:
            if (!targets_.installedPrinters().isEmpty())
                driverTarget_ = targets_.defaultPrinter();
            return;
    }
}

void PrintEngine::printPageByDriver() {
    if (!page_.hasPage()) {
        reportError(QStringLiteral("打印失败：还没有组成要打印的页面"));
        return;
    }
    if (driverTarget_.isEmpty()) {
        pageTurned_ = false;
        reportError(QStringLiteral("驱动打印失败：系统没有安装打印机"));
        return;
    }
    // A turned page swaps width and height. The setters only act while the size is Custom, so any
    // other size keeps its dimensions.
    if (pageTurned_) {
        const int width = paperWidth_;
        setPaperWidth(paperHeight_);
        setPaperHeight(width);
    }
    const QImage page = pageToSend();
    QPrinter printer(QPrinter::HighResolution);
    // A target starting with a slash is treated as a file path and printed there as PDF.
    if (driverTarget_.startsWith(u'/')) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(driverTarget_);
    } else {
        printer.setPrinterName(driverTarget_);
    }
    printer.setDocName(QString::fromLatin1(kDriverJobTitle));
    printer.setFullPage(true);
    // When either dimension is zero, as in a Custom size never given one, the printer's own page
    // size is kept.
    if (paperWidth_ > 0 && paperHeight_ > 0) {
        printer.setPageSize(
            QPageSize(QSizeF(paperWidth_ / 10.0, paperHeight_ / 10.0), QPageSize::Millimeter));
    }
    printer.setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&printer)) {
        reportError(QStringLiteral("驱动打印失败：无法在“%1”上开始打印作业").arg(driverTarget_));
        return;
    }
    // Scales page pixels from PageImage::kDotsPerInch to the device resolution. For example, a
    // 1440-pixel-wide page at 180 dots per inch on a 1200-dpi printer covers 1440 × 1200 / 180 =
    // 9600 device pixels, which is 8 inches.
    const int dpi = printer.resolution();
    painter.drawImage(QRect(0, 0, page.width() * dpi / PageImage::kDotsPerInch,
                            page.height() * dpi / PageImage::kDotsPerInch),
                      page);
    if (!painter.end())
        reportError(QStringLiteral("驱动打印失败：打印作业“%1”没有完成").arg(driverTarget_));
}

void PrintEngine::setPaperSize(PaperSize paper) {
    // Custom keeps the current width and height so that setPaperWidth and setPaperHeight can
    // change them. Any other size replaces both, with Default reading the driver target's paper,
    // so the driver target should be chosen first.
    if (paper == PaperSize::Custom) {
        paperSize_ = paper;
        return;
    }
    const QSize size =
        paper == PaperSize::Default ? printerPaperTenths(driverTarget_) : PaperSizeTenths(paper);
    paperSize_ = paper;
    paperWidth_ = size.width();
    paperHeight_ = size.height();
}

void PrintEngine::setPaperWidth(int tenths) {
    if (paperSize_ == PaperSize::Custom)
        paperWidth_ = tenths;
}

void PrintEngine::setPaperHeight(int tenths) {
    if (paperSize_ == PaperSize::Custom)
        paperHeight_ = tenths;
}

void PrintEngine::reportError(const QString& text) const {
    if (errors_)
        errors_(text);
}
