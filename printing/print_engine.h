#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

#include "printing/barcode_symbology.h"
#include "printing/output_targets.h"
#include "printing/page_image.h"
#include "printing/paper_size.h"
#include "printing/raw_output.h"

class PrinterSystem;

// What the engine works with besides its error sink; anything left empty takes the program's
// own: the CUPS printers, every port on its default device, a window timer.
struct PrintEngineServices {
    PrinterSystem* printers = nullptr;
    PortDeviceLookup portDevices;
    std::unique_ptr<IdleTimer> flushTimer;
};

// The direct print engine: composes one page as a 180-dpi image and sends it to a dot-matrix
// printer as ESC/P bit-image bands (a raw spool job or a port), or prints it through the printer
// driver. Also draws bar codes into a picture label. Having no printer installed is not fatal:
// ports and files still work. Whatever fails goes to the error sink.
class PrintEngine : public QObject {
    Q_OBJECT
  public:
    explicit PrintEngine(PrintErrorSink errors, PrintEngineServices services = {}, QObject* parent = nullptr);
    // Sends whatever is still buffered.
    ~PrintEngine() override;

    // Output target: an installed printer, a port name (LPT1-3, COM1-3) or an absolute path.
    QString outputTarget() const { return raw_.target(); }
    void setOutputTarget(const QString& target) { raw_.setTarget(target); }
    const QStringList& installedPrinters() const { return targets_.installedPrinters(); }
    static const QStringList& portNames() { return OutputTargets::portNames(); }

    Symbology barcodeSymbology() const { return barcodeSymbology_; }
    void setBarcodeSymbology(Symbology symbology) { barcodeSymbology_ = symbology; }
    QLabel* barcodeImageLabel() const { return barcodeImageLabel_; }
    // Setting it to nothing is ignored.
    void setBarcodeImageLabel(QLabel* label);
    // Whether the next page sent goes out turned a quarter turn clockwise; sending clears it.
    bool pageTurned() const { return pageTurned_; }
    void setPageTurned(bool turned) { pageTurned_ = turned; }
    QString fontName() const { return fontName_; }
    void setFontName(const QString& name) { fontName_ = name; }

    // Page image (positions in tenths of a millimetre; see PageImage).
    void newPage(int width, int height);
    void drawText(int x, int y, QRgb colour, const QString& fontName, const QString& text, int style,
                  int size);
    void drawRotatedText(int x, int y, QRgb colour, const QString& fontName, const QString& text, int style,
                         int size, int angle);
    void drawBox(int x1, int y1, int x2, int y2, QRgb colour);
    void drawEllipse(int x1, int y1, int x2, int y2, QRgb colour);
    // A bar code in barcodeSymbology with its top left corner at (x, y).
    void drawBarcode(int x, int y, int barHeight, int moduleWidth, QRgb colour, const QString& text);
    const QImage& pageImage() const { return page_.image(); }
    QRect lastBox() const { return page_.lastBox(); }
    int barcodeWidth() const { return barcodeWidth_; }
    int barcodeBottom() const { return barcodeBottom_; }
    QString lastFontFamily() const { return page_.lastFontFamily(); }

    // Draws a symbol into the bar-code image label, in `symbology` or else in barcodeSymbology,
    // and sizes the label to it; does nothing without a label.
    void renderBarcodeImage(const QString& text, std::optional<Symbology> symbology, int barHeight,
                            int moduleWidth, QRgb colour);

    // ESC/P output: the page as bands, appended to the raw output buffer; turned first when
    // pageTurned is set.
    void sendPage24Pin();
    void sendPage9PinFine();
    void sendPage9PinFast();
    void feedPaper(int n);
    void setUnidirectional(bool on);
    void printPinTest(int pins);
    void writeRaw(const QByteArray& bytes);
    void flushRaw();
    bool pageDone() const { return raw_.pageDone(); }
    // Callers mark each complete page so that it becomes its own job.
    void setPageDone(bool done) { raw_.setPageDone(done); }
    const QByteArray& rawBuffer() const { return raw_.buffered(); }

    // Driver printing: the page stretched so that one pixel covers 1/180 inch, as a job titled
    // "Pz-Driver-Doc" on the selected printer, or as a PDF when the target is a file path.
    void selectDriverPrinter();
    QString driverTarget() const { return driverTarget_; }
    void printPageByDriver();
    void setLandscape(bool on) { landscape_ = on; }
    bool landscape() const { return landscape_; }

    PaperSize paperSize() const { return paperSize_; }
    void setPaperSize(PaperSize paper);
    int paperWidth() const { return paperWidth_; }
    int paperHeight() const { return paperHeight_; }
    // Only while the paper size is Custom.
    void setPaperWidth(int tenths);
    void setPaperHeight(int tenths);

    static constexpr const char* kDriverJobTitle = "Pz-Driver-Doc";

  private:
    // The page to send, turned when pageTurned is set; null (with an error) without a page.
    QImage pageToSend();
    void sendEncoded(QByteArray (*encode)(const QImage&, QRgb));
    void reportError(const QString& text) const;

    PrintErrorSink errors_;
    OutputTargets targets_;
    RawOutput raw_;
    PageImage page_;
    QPointer<QLabel> barcodeImageLabel_;
    Symbology barcodeSymbology_ = Symbology::Code39;
    int barcodeWidth_ = 0;
    int barcodeBottom_ = 0;
    bool pageTurned_ = false;
    bool landscape_ = false;
    QString fontName_ = QStringLiteral("宋体");
    QString driverTarget_;
    PaperSize paperSize_ = PaperSize::Default;
    int paperWidth_ = 0;
    int paperHeight_ = 0;
};
