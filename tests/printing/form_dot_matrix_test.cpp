/*
 * Checks that a form printed through a FormPrinter to a parallel-port device comes out on a 24-pin
 * dot-matrix printer where the screen shows it. The fixture maps LPT1 to a file in a temporary
 * folder and prints to it. It then feeds that file to EscpPrinterSimulation and rebuilds each
 * form-fed sheet as an image the size of the paper. Tests compare ink on the sheet with control
 * geometry scaled from 96 to 180 dots per inch. Other tests cover ink-only drawing, output that
 * runs onto a second page, devices that cannot be opened, a PDF chosen in the printer set-up, and
 * reading a printed bar code.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "printing/barcode_drawing.h"
#include "printing/document_shape.h"
#include "printing/form_printer.h"
#include "printing/form_walker.h"
#include "printing/page_image.h"
#include "tests/printing/escp_printer_simulation.h"
#include "tests/printing/fake_print_services.h"
#include "tests/printing/form_test_helpers.h"
#include "tests/printing/zbar_reader.h"

namespace {

// Dots per screen pixel of a 96-dpi screen on a 180-dpi printer.
constexpr double kScale = 180.0 / 96.0;

// The shared form printer with LPT1 mapped to a file, printing on a dot-matrix printer there.
class FormDotMatrixTest : public testing::Test {
  protected:
    FormDotMatrixTest()
        : printer(&printers, [this](const QString& port) { return portDevices.value(port); }) {
        portDevices.insert(QStringLiteral("LPT1"), lpt1File());
        printer.useSharedPrinterSettings();
        printer.setTarget(QStringLiteral("LPT1"));
    }

    QString lpt1File() const { return folder.filePath(QStringLiteral("lpt1.prn")); }

    QByteArray printed() const {
        QFile file(lpt1File());
        // An unreadable or missing file yields an empty array, which the simulation prints as no
        // sheets at all.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Prints the control to LPT1 and reads the sheets back as the printer puts them on paper.
    QList<QImage> printSheets() {
        const FormPrintOutcome outcome = printer.print();
        EXPECT_TRUE(outcome.ok()) << outcome.error.toStdString();
        EXPECT_TRUE(outcome.pdfFile.isEmpty());
        EscpPrinterSimulation simulation;
        EXPECT_EQ(simulation.print(printed()), QString());
        // Any dots still here came after the last form feed and would be missing from sheets().
        EXPECT_TRUE(simulation.dots().isEmpty()) << "every sheet ends with a form feed";
        QList<QImage> sheets;
        for (const QSet<QPoint>& dots : simulation.sheets())
            sheets.append(sheetPicture(dots));
        return sheets;
    }

    // The dots of a sheet at their place on the page: the printer starts at row and column 1.
    QImage sheetPicture(const QSet<QPoint>& dots) const {
        // The picture has the paper's size, so a dot that lands off the paper fails the check
        // below instead of being drawn.
        const QSize page(PageImage::pixelsFromTenths(printer.paperWidth()),
                         PageImage::pixelsFromTenths(printer.paperHeight()));
        QImage picture(page, QImage::Format_RGB32);
        picture.fill(kPaperColour);
        for (const QPoint& dot : dots) {
            // The page stream never sends row 0 or column 0, so the simulation's first row and
            // column are page row and column 1; adding (1, 1) puts each dot back where the page
            // had it.
            const QPoint at = dot + QPoint(1, 1);
            EXPECT_TRUE(picture.rect().contains(at)) << at.x() << "," << at.y();
            if (picture.rect().contains(at))
                picture.setPixel(at, kBlackColour);
        }
        return picture;
    }

    // A rectangle of the control in screen pixels, moved by the margins and scaled to dots.
    QRect inDots(const QRect& onScreen) const {
        // The margins are added in screen pixels, before scaling.
        const QRect onPaper = onScreen.translated(printer.margins().left(), printer.margins().top());
        const QPoint topLeft(qRound(onPaper.left() * kScale), qRound(onPaper.top() * kScale));
        const QPoint end(qRound((onPaper.left() + onPaper.width()) * kScale),
                         qRound((onPaper.top() + onPaper.height()) * kScale));
        // Corners are rounded one at a time and the end is made inclusive: a rectangle starting at
        // paper x 301 and 120 pixels wide runs from dot qRound(564.375) = 564 to qRound(789.375) −
        // 1 = 788.
        return QRect(topLeft, end - QPoint(1, 1));
    }

    QTemporaryDir folder;
    QHash<QString, QString> portDevices;
    FakePrinterSystem printers;
    FormPrinter printer;
};

TEST_F(FormDotMatrixTest, InkLandsWhereTheControlHasIt) {
    QWidget panel;
    panel.resize(500, 200);
    QLabel title(QStringLiteral("车次日结单"), &panel);
    title.setGeometry(30, 20, 200, 30);
    title.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DocumentShape box(DocumentShape::Kind::Rectangle, &panel);
    box.setGeometry(300, 20, 120, 80);
    box.setPen(QPen(Qt::black, 2));
    box.setBrush(Qt::NoBrush);
    QLabel footer(QStringLiteral("盖章有效"), &panel);
    footer.setGeometry(30, 120, 200, 30);
    printer.setControl(&panel);

    const QList<QImage> sheets = printSheets();
    ASSERT_EQ(sheets.size(), 1);
    const QImage& sheet = sheets.first();
    const QImage preview = printer.pagePictures().first();

    // The title's ink is where the preview has it, in dots, and its strokes are solid.
    const QRect titleInk = InkBounds(sheet, inDots(title.geometry()));
    const QRect previewInk = InkBounds(preview, title.geometry().translated(1, 1));
    ASSERT_FALSE(titleInk.isEmpty());
    // The right and bottom edges use the pixel past the preview's last ink, the same way inDots
    // scales an end. Four dots of slack are a little over two screen pixels and absorb the
    // rounding.
    EXPECT_NEAR(titleInk.left(), previewInk.left() * kScale, 4);
    EXPECT_NEAR(titleInk.top(), previewInk.top() * kScale, 4);
    EXPECT_NEAR(titleInk.right(), (previewInk.right() + 1) * kScale, 4);
    EXPECT_NEAR(titleInk.bottom(), (previewInk.bottom() + 1) * kScale, 4);
    EXPECT_EQ(
        InkBounds(sheet, QRect(0, 0, sheet.width(), sheet.height())),
        titleInk | InkBounds(sheet, inDots(box.geometry())) | InkBounds(sheet, inDots(footer.geometry())))
        << "nothing is printed outside the controls";

    // The box's outline, four dots wide, on its bounds; white inside.
    const QRect outline = inDots(box.geometry());
    // A 2-pixel pen is about four dots at 1.875 dots per pixel. Widening the search by 3 dots on
    // each side shows that no ink spills past the box's bounds.
    EXPECT_EQ(InkBounds(sheet, outline.adjusted(-3, -3, 3, 3)), outline)
        << "the outline fills the box's bounds";
    // The outline's three leftmost columns at mid-height must be solid black.
    for (int x = outline.left(); x < outline.left() + 3; ++x)
        EXPECT_EQ(sheet.pixel(x, outline.center().y()), kBlackColour) << x;
    // Six dots in from each edge clears the outline, so the inside must hold no ink.
    EXPECT_TRUE(InkBounds(sheet, outline.adjusted(6, 6, -6, -6)).isEmpty());
    EXPECT_FALSE(InkBounds(sheet, inDots(footer.geometry())).isEmpty());
}

TEST(FormWalkerInkOnly, TextAndPicturesGetNoGreyEdges) {
    QWidget panel;
    panel.resize(300, 100);
    QLabel text(QStringLiteral("车次日结单 K123"), &panel);
    text.setGeometry(10, 10, 200, 30);
    QLabel picture(&panel);
    picture.setPixmap(
        QPixmap::fromImage(RenderBarcode(Symbology::Code128C, u"202401150003", 18, 2, kBlackColour)));
    picture.setGeometry(10, 50, 160, 18);
    // The same panel is drawn twice, with only FormSurface's last flag changed, so any difference
    // in grey pixels comes from that flag.
    for (const bool inkOnly : {false, true}) {
        SCOPED_TRACE(inkOnly ? "ink only" : "smooth");
        // 300 × 100 pixels scale to qRound(562.5) = 563 by qRound(187.5) = 188 dots.
        QImage page(qRound(300 * kScale), qRound(100 * kScale), QImage::Format_RGB32);
        page.fill(kPaperColour);
        QPainter painter(&page);
        FormSurface surface{&painter, kScale, kScale, page.height(), [] { return false; }, inkOnly};
        FormWalker(surface, FormLayout{QMargins(0, 0, 0, 0), false}).walk(panel);
        painter.end();
        int grey = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x)
                grey += page.pixel(x, y) != kPaperColour && page.pixel(x, y) != kBlackColour ? 1 : 0;
        }
        if (inkOnly)
            EXPECT_EQ(grey, 0);
        else
            EXPECT_GT(grey, 0) << "the screen's smooth drawing would have grey edges";
    }
}

TEST_F(FormDotMatrixTest, TheStreamIsTheDotPagesEachEndedByAFormFeed) {
    DocumentPanel document(30);
    printer.setControl(&document.panel);
    ASSERT_EQ(printer.pagePictures().size(), 2) << "the grid runs onto a second page";

    const QList<QImage> pages = printer.dotPages();
    const QList<QImage> sheets = printSheets();
    ASSERT_EQ(pages.size(), 2);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_TRUE(printed().endsWith('\f'));
    // Only whole 24-row bands are printed: 992 rows give 41 bands and 984 rows, so the comparison
    // covers rows 0 to 984.
    const int printedRows = pages.first().height() / 24 * 24;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // Every dot of the page is printed, except row and column 0 and the rows below the last
        // whole band, which the bottom margin leaves blank anyway.
        const QImage& page = pages[i];
        EXPECT_EQ(page.size(), QSize(1275, 992)) << "180 × 140 mm at 180 dots per inch";
        // Row 0 and column 0 are blanked in the expectation because the stream never sends them.
        QImage expected = page.copy(0, 0, page.width(), printedRows + 1);
        for (int x = 0; x < page.width(); ++x)
            expected.setPixel(x, 0, kPaperColour);
        for (int y = 0; y <= printedRows; ++y)
            expected.setPixel(0, y, kPaperColour);
        EXPECT_EQ(sheets[i].copy(0, 0, page.width(), printedRows + 1), expected);
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb pixel = page.pixel(x, y);
                // Each dot page holds only black and paper, the two states a pin can print.
                ASSERT_TRUE(pixel == kBlackColour || pixel == kPaperColour) << x << "," << y;
            }
        }
    }
    // The second page goes on with rows from its top margin.
    const int left = qRound((printer.margins().left() + 2) * kScale);
    const QList<int> lines = Lines(sheets[1], Qt::Horizontal, left, left + 200);
    ASSERT_FALSE(lines.isEmpty());
    // The first horizontal line on sheet two lies within 2 dots of the top margin, so the grid
    // carries on from the margin and not from the sheet's top edge.
    EXPECT_NEAR(lines.first(), printer.margins().top() * kScale, 2);
}

TEST_F(FormDotMatrixTest, ADeviceThatCannotBeOpenedIsTold) {
    QLabel label(QStringLiteral("票款"));
    label.resize(100, 30);
    printer.setControl(&label);
    // LPT2 maps into a folder that does not exist, so opening it fails.
    portDevices.insert(QStringLiteral("LPT2"), folder.filePath(QStringLiteral("missing/lp1")));
    struct Case {
        QString target;
        QString errorStart;
    };
    // Each message names the target and then, in full-width brackets, the device it maps to; a
    // path target maps to itself. Only the start is compared, so more text may follow.
    const Case cases[] = {
        {QStringLiteral("/nonexistent-folder/lp0"),
         QStringLiteral("打印失败：无法打开打印端口 /nonexistent-folder/lp0（/nonexistent-folder/lp0）")},
        {QStringLiteral("LPT2"), QStringLiteral("打印失败：无法打开打印端口 LPT2（%1）")
                                     .arg(folder.filePath(QStringLiteral("missing/lp1")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        printer.setTarget(c.target);
        const QString error = printer.print().error;
        EXPECT_TRUE(error.startsWith(c.errorStart)) << error.toStdString();
    }
}

TEST_F(FormDotMatrixTest, ADevicePathPrintsLikeAPort) {
    QLabel label(QStringLiteral("票款"));
    label.resize(100, 30);
    printer.setControl(&label);
    // A target that is a file path and not a port name is opened as the device.
    printer.setTarget(lpt1File());
    const QList<QImage> sheets = printSheets();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_FALSE(InkBounds(sheets.first(), inDots(QRect(0, 0, 100, 30))).isEmpty());
}

TEST_F(FormDotMatrixTest, AFileChosenInThePrinterSetUpIsAPdfNotADevice) {
    QPrinter chosen;
    chosen.setOutputFormat(QPrinter::PdfFormat);
    chosen.setOutputFileName(folder.filePath(QStringLiteral("sheet")));
    printer.usePrinter(chosen);
    // The chosen file name gets a .pdf suffix and becomes the target.
    EXPECT_EQ(printer.target(), folder.filePath(QStringLiteral("sheet.pdf")));
    QLabel label(QStringLiteral("票款"));
    printer.setControl(&label);
    const FormPrintOutcome outcome = printer.print();
    // The error text is streamed so that a failed print explains why no pdfFile came back.
    EXPECT_EQ(outcome.pdfFile, printer.target()) << outcome.error.toStdString();
}

TEST_F(FormDotMatrixTest, TheSheetNumberCanBeScannedFromItsBarCode) {
    // An empty ZBARIMG_PROGRAM means the build has no zbarimg to read the sheet.
    if (QStringLiteral(ZBARIMG_PROGRAM).isEmpty())
        GTEST_SKIP() << "zbar-tools is not installed (scripts/install-deps installs it)";
    const QString number = QStringLiteral("202401150003");
    QWidget panel;
    panel.resize(400, 100);
    QLabel barcode(&panel);
    const QImage symbol = RenderBarcode(Symbology::Code128C, number, 18, 2, kBlackColour);
    barcode.setPixmap(QPixmap::fromImage(symbol));
    // The label is exactly the symbol's size, so inDots of its geometry frames the printed bars.
    barcode.setGeometry(QRect(QPoint(6, 56), symbol.size()));
    printer.setControl(&panel);

    const QList<QImage> sheets = printSheets();
    ASSERT_EQ(sheets.size(), 1);
    const QRect printedSymbol = inDots(barcode.geometry());
    // The crop is widened by two dots on each side to allow for rounding of the scaled edges.
    EXPECT_EQ(ReadBarcodeWithZbar(sheets.first().copy(printedSymbol.adjusted(-2, -2, 2, 2))), number);
}

}  // namespace
