#include "printing/print_engine.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "printing/barcode_drawing.h"
#include "printing/cups_printer_system.h"
#include "printing/escp.h"
#include "shell/notice.h"

namespace {

NoticeSink noticesOrCorner(NoticeSink notices) {
    if (notices)
        return notices;
    return [](int kind, const QString& text) { ShowNotice(kind, text); };
}

std::unique_ptr<IdleTimer> timerOrWindowTimer(std::unique_ptr<IdleTimer> timer) {
    return timer ? std::move(timer) : std::make_unique<QtIdleTimer>(RawOutput::kFlushIdleMillis);
}

QSize printerPaperTenths(const QString& printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    const QPageSize size = info.isNull() ? QPageSize(QPageSize::A4) : info.defaultPageSize();
    const QSizeF millimetres = size.size(QPageSize::Millimeter);
    return {qRound(millimetres.width() * 10), qRound(millimetres.height() * 10)};
}

}  // namespace

PrintEngine::PrintEngine(QObject* parent, PrintAtOnceServices services)
    : QObject(parent),
      notices_(noticesOrCorner(std::move(services.notices))),
      targets_(services.printers ? *services.printers : SystemPrinters(), services.settings),
      raw_(targets_, timerOrWindowTimer(std::move(services.flushTimer)), notices_) {
    const QString defaultPrinter = targets_.DefaultPrinter();
    raw_.setTarget(defaultPrinter.isEmpty() ? OutputTargets::Ports().first() : defaultPrinter);
    driverTarget_ = defaultPrinter;
}

PrintEngine::~PrintEngine() = default;

void PrintEngine::setBarImage(QLabel* image) {
    if (image)
        barImage_ = image;
}

void PrintEngine::NewPage(int width, int height) {
    page_.NewPage(width, height);
}

void PrintEngine::DrawText(int x, int y, QRgb colour, const QString& fontName, const QString& text,
                            int style, int size) {
    page_.DrawText(x, y, colour, fontName, text, style, size);
}

void PrintEngine::DrawRotatedText(int x, int y, QRgb colour, const QString& fontName, const QString& text,
                                   int style, int size, int angle) {
    page_.DrawRotatedText(x, y, colour, fontName, text, style, size, angle);
}

void PrintEngine::DrawBox(int x1, int y1, int x2, int y2, QRgb colour) {
    page_.DrawBox(x1, y1, x2, y2, colour);
}

void PrintEngine::DrawEllipse(int x1, int y1, int x2, int y2, QRgb colour) {
    page_.DrawEllipse(x1, y1, x2, y2, colour);
}

void PrintEngine::DrawBarcode(int x, int y, int barHeight, int moduleWidth, QRgb colour,
                               const QString& text) {
    page_.DrawBarcode(x, y, barHeight, moduleWidth, colour, text, SymbologyFromBarId(barId_));
    barcodeWidth_ = page_.BarcodeWidth();
    barcodeHeight_ = page_.BarcodeHeight();
}

void PrintEngine::RenderBarcodeImage(const QString& text, int symbology, int barHeight, int moduleWidth,
                                      QRgb colour) {
    if (!barImage_)
        return;
    const QImage symbol = RenderBarcode(SymbologyFromBarId(symbology == 0 ? barId_ : symbology), text,
                                        barHeight, moduleWidth, colour);
    barcodeWidth_ = symbol.width();
    barcodeHeight_ = symbol.height();
    barImage_->setPixmap(QPixmap::fromImage(symbol));
    barImage_->resize(symbol.size());
}

QImage PrintEngine::pageToSend() {
    if (!page_.HasPage()) {
        notifyError(QStringLiteral("打印失败：还没有组成要打印的页面"));
        return {};
    }
    QImage page = page90_ ? page_.TurnedClockwise() : page_.Image();
    page90_ = false;
    return page;
}

void PrintEngine::sendEncoded(QByteArray (*encode)(const QImage&, QRgb)) {
    const QImage page = pageToSend();
    if (!page.isNull())
        WriteRaw(encode(page, kInkColour));
}

void PrintEngine::SendPage24Pin() {
    sendEncoded(EscpPage24Pin);
}

void PrintEngine::SendPage9PinFine() {
    sendEncoded(EscpPage9PinFine);
}

void PrintEngine::SendPage9PinFast() {
    sendEncoded(EscpPage9PinFast);
}

void PrintEngine::FeedPaper(int n) {
    if (n != 0)
        WriteRaw(EscpFeedPaper(n));
}

void PrintEngine::SetUnidirectional(bool on) {
    WriteRaw(EscpUnidirectional(on));
}

void PrintEngine::PrintPinTest(int pins) {
    WriteRaw(EscpPinTest(pins));
}

void PrintEngine::WriteRaw(const QByteArray& bytes) {
    raw_.Write(bytes);
}

void PrintEngine::FlushRaw() {
    raw_.Flush();
}

void PrintEngine::SelectDriverPrinter() {
    const QString target = UsePrinter();
    switch (targets_.KindOf(target)) {
        case OutputTargets::Kind::Port:
            return;
        case OutputTargets::Kind::Path:
        case OutputTargets::Kind::Printer:
            driverTarget_ = target;
            return;
        case OutputTargets::Kind::Unknown:
            if (!targets_.DriverPrinters().isEmpty())
                driverTarget_ = targets_.DefaultPrinter();
            return;
    }
}

void PrintEngine::PrintPageByDriver() {
    if (!page_.HasPage()) {
        notifyError(QStringLiteral("打印失败：还没有组成要打印的页面"));
        return;
    }
    if (driverTarget_.isEmpty()) {
        page90_ = false;
        notifyError(QStringLiteral("驱动打印失败：系统没有安装打印机"));
        return;
    }
    if (page90_) {
        const int width = paperWidth_;
        setPaperWidth(paperHeight_);
        setPaperHeight(width);
    }
    const QImage page = pageToSend();
    QPrinter printer(QPrinter::HighResolution);
    if (driverTarget_.startsWith(u'/')) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(driverTarget_);
    } else {
        printer.setPrinterName(driverTarget_);
    }
    printer.setDocName(QString::fromLatin1(kDriverJobTitle));
    printer.setFullPage(true);
    if (paperWidth_ > 0 && paperHeight_ > 0) {
        printer.setPageSize(
            QPageSize(QSizeF(paperWidth_ / 10.0, paperHeight_ / 10.0), QPageSize::Millimeter));
    }
    printer.setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&printer)) {
        notifyError(QStringLiteral("驱动打印失败：无法在“%1”上开始打印作业").arg(driverTarget_));
        return;
    }
    const int dpi = printer.resolution();
    painter.drawImage(QRect(0, 0, page.width() * dpi / ::PageImage::kDotsPerInch,
                            page.height() * dpi / ::PageImage::kDotsPerInch),
                      page);
    if (!painter.end())
        notifyError(QStringLiteral("驱动打印失败：打印作业“%1”没有完成").arg(driverTarget_));
}

void PrintEngine::setPaperSize(TPaperSize paper) {
    if (paper == TPaperSize::Custom) {
        paperSize_ = paper;
        return;
    }
    const QSize size =
        paper == TPaperSize::Default ? printerPaperTenths(driverTarget_) : PaperSizeTenths(paper);
    paperSize_ = paper;
    paperWidth_ = size.width();
    paperHeight_ = size.height();
}

void PrintEngine::setPaperWidth(int tenths) {
    if (paperSize_ == TPaperSize::Custom)
        paperWidth_ = tenths;
}

void PrintEngine::setPaperHeight(int tenths) {
    if (paperSize_ == TPaperSize::Custom)
        paperHeight_ = tenths;
}

void PrintEngine::notifyError(const QString& text) const {
    notices_(kNoticeError, text);
}
