/*
 * Checks FormPrinter, which turns a panel of widgets into page images (pagePictures) and prints
 * them to a PDF or a named target (print), working over a FakePrinterSystem. The fixture builds a
 * 200-row DocumentPanel and makes it the printer's control. Tests then read the rendered pages
 * back with two helpers: Lines finds ruled lines and InkBounds finds the box around dark pixels.
 * The measured positions are compared with the panel's geometry and the printer's margins.
 * Settings such as setControl, setMargins, setExpandGrids and setShowGrid are changed before each
 * pagePictures or print call, and every call reflects the settings current at that moment. The PDF
 * tests render the produced file back into images and compare them with the preview.
 */
#include "printing/form_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "printing/document_shape.h"
#include "tests/printing/fake_print_services.h"
#include "tests/printing/form_test_helpers.h"
#include "tests/support/qt_print.h"

namespace {

class FormPrinterTest : public testing::Test {
  protected:
    // The printer gets the fake printer system, so nothing reaches a real printer, and every test
    // starts from this 200-row panel unless it sets another control.
    FormPrinterTest() : printer(&printers) {
        printer.useSharedPrinterSettings();
        printer.setControl(&document.panel);
    }

    // Row lines of the grid on one page.
    QList<int> gridLines(const QImage& page) const {
        const int left = printer.margins().left();
        // Scans from two pixels inside the grid's left edge to two pixels inside its right edge,
        // so the edge pixels of the grid do not count; Lines only reports a row where about 90% of
        // that span is dark, so cell text never passes for a line.
        return Lines(page, Qt::Horizontal, left + 2, left + DocumentPanel::kGridWidth - 2);
    }

    // Members are built in declaration order, so printers and document already exist when
    // printer's constructor takes &printers and its body uses document.panel; reordering these
    // three would hand the printer unbuilt objects.
    FakePrinterSystem printers;
    DocumentPanel document{200};
    FormPrinter printer;
};

TEST_F(FormPrinterTest, LongGridBreaksIntoPagesWithoutCuttingARow) {
    const QList<QImage> pages = printer.pagePictures();
    const QSize page = printer.pagePictureSize();
    EXPECT_EQ(page, QSize(680, 529));  // 180 × 140 mm at 96 dots per inch
    const int top = printer.margins().top();
    const int bottom = page.height() - printer.margins().bottom();
    // Both heights mirror the printer's rule: one line of the font plus 4 pixels for the lines
    // around it.
    const int rowHeight = document.rowHeight();
    const int titleHeight = document.grid.horizontalHeader()->fontMetrics().height() + 4;

    // Whole rows to a page: on the first below the title row, then from the top margin down.
    QList<int> rowsOnPage{(bottom - (top + DocumentPanel::kGridTop + titleHeight)) / rowHeight};
    // Each later page takes the rows that fit between the margins, or what is left. For example,
    // if the first page held 20 rows and later pages 26: left goes 180, 154, …, 24, and rowsOnPage
    // becomes 20, six times 26, then 24, which is 8 entries totalling 200.
    for (int left = 200 - rowsOnPage.first(); left > 0; left -= rowsOnPage.last())
        rowsOnPage.append(std::min(left, (bottom - top) / rowHeight));
    // The total, ten pixels below the grid, goes on when it does not fit below the last row.
    const int lastRowEnd = (rowsOnPage.size() == 1 ? top + DocumentPanel::kGridTop + titleHeight : top) +
                           rowsOnPage.last() * rowHeight;
    // When all rows fit on one page, the last row ends below the grid top and title row; otherwise
    // a page restarts at the top margin. The total needs kTotalGap plus its own height below that
    // point, or it moves to an extra page.
    const bool totalOnItsOwnPage = lastRowEnd + DocumentPanel::kTotalGap + document.total.height() > bottom;
    ASSERT_EQ(pages.size(), rowsOnPage.size() + (totalOnItsOwnPage ? 1 : 0));

    for (qsizetype i = 0; i < rowsOnPage.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_EQ(pages[i].size(), page);
        const QList<int> lines = gridLines(pages[i]);
        // The first page has the grid's top line, the title row's bottom line and one line under
        // each row; a later page has its top line and one per row.
        ASSERT_EQ(lines.size(), rowsOnPage[i] + (i == 0 ? 2 : 1)) << "no row is cut or left out";
        if (i == 0) {
            EXPECT_EQ(lines[0], top + DocumentPanel::kGridTop);
            EXPECT_EQ(lines[1] - lines[0], titleHeight);
        } else {
            EXPECT_EQ(lines.first(), top) << "a page goes on at its top margin";
        }
        // Every gap after the title row must be exactly one row height, so a half-printed row
        // would show up as a short gap.
        for (qsizetype l = i == 0 ? 2 : 1; l < lines.size(); ++l)
            EXPECT_EQ(lines[l] - lines[l - 1], rowHeight);
        EXPECT_LE(lines.last(), bottom);
    }

    // The total follows the grid's printed end, as far below it as on screen, or starts a page.
    const int totalTop = totalOnItsOwnPage ? top : lastRowEnd + DocumentPanel::kTotalGap;
    // Looks for the total only in its own band, so ink from the grid above cannot make this pass.
    const QRect total = InkBounds(pages.last(), QRect(0, totalTop, page.width(), document.total.height()));
    ASSERT_FALSE(total.isEmpty());
    // Nothing may print below the total on the last page, which catches a total drawn twice or
    // lower than expected.
    EXPECT_TRUE(InkBounds(pages.last(), QRect(0, totalTop + document.total.height(), page.width(),
                                              bottom - totalTop - document.total.height()))
                    .isEmpty());
}

TEST_F(FormPrinterTest, WithoutExpansionAGridPrintsTheRowsItShows) {
    // Turning expansion off makes the printer use the grid as it is on screen. The panel is shown
    // so the viewport has its real height.
    printer.setExpandGrids(false);
    document.panel.show();
    const QList<QImage> pages = printer.pagePictures();
    ASSERT_EQ(pages.size(), 1);
    const QList<int> lines = gridLines(pages.first());
    // Integer division drops a partly visible last row, which the printer must leave out as well.
    const int shown = document.grid.viewport()->height() / document.grid.rowHeight(0);
    EXPECT_EQ(lines.size(), 2 + shown) << "title row and the whole rows in view";
    // The total stays where it is on screen.
    const int top = printer.margins().top() + document.total.y();
    const QRect total = InkBounds(pages.first(), QRect(0, top, 680, document.total.height()));
    EXPECT_FALSE(total.isEmpty());
}

TEST_F(FormPrinterTest, GridsFollowTheirColumnsAndLineStyle) {
    // Columns of 100, 150 (hidden) and 60 pixels, the last moved to the front.
    DocumentPanel small(5);
    small.grid.setColumnWidth(0, 100);
    small.grid.setColumnWidth(2, 60);
    small.grid.hideColumn(1);
    small.grid.horizontalHeader()->moveSection(2, 0);
    // This test's own panel replaces the fixture's. With zero margins, page pixels equal panel
    // pixels, so 160 is the grid's right edge: 60 for the moved column plus 100, and the hidden
    // column takes no room.
    printer.setControl(&small.panel);
    printer.setMargins(QMargins(0, 0, 0, 0));
    const int titleHeight = small.grid.horizontalHeader()->fontMetrics().height() + 4;
    const int top = DocumentPanel::kGridTop;

    struct Case {
        bool showGrid;
        int rowHeight;
        QList<int> rows;     // where lines run across the grid
        QList<int> columns;  // where lines run down the whole grid
    };
    // With lines, each row is one pixel taller than without, so the expected end differs between
    // the cases.
    const int lined = small.grid.fontMetrics().height() + 4;
    const int plain = small.grid.fontMetrics().height() + 3;
    // With lines there is a horizontal line at the top, under the title and under each of the 5
    // rows (7 lines), and a vertical line at 0, 60 and 160. Without lines only the outer frame
    // stays: 3 horizontal lines and the two side lines.
    const Case cases[] = {
        {true,
         lined,
         {top, top + titleHeight, top + titleHeight + lined, top + titleHeight + 5 * lined},
         {0, 60, 160}},
        {false, plain, {top, top + titleHeight, top + titleHeight + 5 * plain}, {0, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showGrid ? "row and column lines" : "no lines");
        small.grid.setShowGrid(c.showGrid);
        const QImage page = printer.pagePictures().first();
        // Stays inside the 160-pixel-wide grid; columns are scanned from one pixel below the top
        // line to one pixel above the end line, so the horizontal lines do not count as vertical
        // ink.
        const QList<int> rows = Lines(page, Qt::Horizontal, 2, 158);
        const int end = top + titleHeight + 5 * c.rowHeight;
        EXPECT_EQ(Lines(page, Qt::Vertical, top + 1, end - 1), c.columns);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.last(), end) << "the last row closes the grid";
        for (int line : c.rows)
            EXPECT_TRUE(rows.contains(line)) << line;
        EXPECT_EQ(rows.size(), c.showGrid ? 2 + 5 : 3);
    }
}

TEST_F(FormPrinterTest, LabelsKeepTheirAlignment) {
    struct Case {
        Qt::Alignment alignment;
        const char* name;
    };
    const Case cases[] = {
        {Qt::AlignLeft | Qt::AlignTop, "left top"},
        {Qt::AlignRight | Qt::AlignBottom, "right bottom"},
        {Qt::AlignCenter, "centre"},
        {Qt::AlignLeft | Qt::AlignBottom, "left bottom"},
    };
    QWidget panel;
    panel.resize(400, 200);
    QLabel label(QStringLiteral("始发站"), &panel);
    const QRect box(50, 40, 300, 100);
    label.setGeometry(box);
    printer.setControl(&panel);
    // With margins in place, the label's box on the page is its panel box shifted by the left and
    // top margins.
    const QPoint margin(printer.margins().left(), printer.margins().top());
    const QRect onPage = box.translated(margin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label.setAlignment(c.alignment);
        const QList<QImage> pages = printer.pagePictures();
        ASSERT_EQ(pages.size(), 1);
        const QRect ink = InkBounds(pages.first(), onPage);
        ASSERT_FALSE(ink.isEmpty());
        // Glyph ink never fills its whole line box, so edges may differ by up to half a line
        // height; only the horizontal centre gets a tight 2-pixel tolerance.
        const int slack = label.fontMetrics().height() / 2;
        if (c.alignment & Qt::AlignLeft) {
            EXPECT_NEAR(ink.left(), onPage.left(), slack);
        }
        if (c.alignment & Qt::AlignRight) {
            EXPECT_NEAR(ink.right(), onPage.right() - 2, slack);
        }
        if (c.alignment & Qt::AlignHCenter) {
            EXPECT_NEAR(ink.center().x(), onPage.center().x(), 2);
        }
        if (c.alignment & Qt::AlignTop) {
            EXPECT_NEAR(ink.top(), onPage.top(), slack);
        }
        if (c.alignment & Qt::AlignBottom) {
            EXPECT_NEAR(ink.bottom(), onPage.bottom(), slack);
        }
        if (c.alignment & Qt::AlignVCenter) {
            EXPECT_NEAR(ink.center().y(), onPage.center().y(), slack);
        }
    }
}

TEST_F(FormPrinterTest, WrappingLabelsBreakLinesAndOthersDoNot) {
    QWidget panel;
    panel.resize(400, 200);
    QLabel label(QStringLiteral("行车路单 青禾汽车站 至 东山客运站 途经 西岭 北岗 南湾"), &panel);
    label.setGeometry(10, 10, 120, 150);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    printer.setControl(&panel);
    const QRect area(0, 0, 400, 200);
    // The unwrapped height is one text line, and it serves as the unit for the wrapped case.
    const int oneLine = InkBounds(printer.pagePictures().first(), area).height();
    label.setWordWrap(true);
    const QRect wrapped = InkBounds(printer.pagePictures().first(), area);
    // Wrapped text must run to at least three lines and stay inside the label's right edge at 10 +
    // 120, plus one pixel.
    EXPECT_GT(wrapped.height(), 2 * oneLine);
    EXPECT_LE(wrapped.right(), 1 + 10 + 120);
}

TEST_F(FormPrinterTest, PrintsShapesPicturesAndEditTextsAndSkipsHiddenControls) {
    QWidget panel;
    panel.resize(400, 300);
    DocumentShape box(DocumentShape::Kind::Rectangle, &panel);
    box.setGeometry(20, 20, 100, 60);
    box.setPen(QPen(Qt::black, 2));
    box.setBrush(Qt::NoBrush);
    QPixmap red(10, 10);
    red.fill(Qt::red);
    QLabel picture(&panel);
    picture.setPixmap(red);
    picture.setGeometry(200, 20, 80, 40);
    QLabel hidden(QStringLiteral("不打印"), &panel);
    hidden.setGeometry(20, 120, 200, 40);
    hidden.hide();
    QWidget hiddenPanel(&panel);
    hiddenPanel.setGeometry(20, 170, 200, 40);
    QLabel insideHidden(QStringLiteral("也不打印"), &hiddenPanel);
    insideHidden.setGeometry(0, 0, 200, 40);
    hiddenPanel.hide();
    QLineEdit edit(QStringLiteral("12.50"), &panel);
    edit.setAlignment(Qt::AlignRight);
    edit.setGeometry(200, 120, 150, 30);
    printer.setControl(&panel);
    // Zero margins let the pixel checks below use the panel coordinates directly.
    printer.setMargins(QMargins(0, 0, 0, 0));

    const QImage page = printer.pagePictures().first();
    // The box's outline, two pixels wide, just inside its bounds; white inside.
    EXPECT_LT(Grey(page.pixel(20, 50)), 64);
    // Columns 20 and 21 are the two-pixel left outline; y 79 is the bottom row of the box, since
    // 20 + 60 - 1 = 79; (70, 50) is inside the unfilled box and (19, 50) just outside it.
    EXPECT_LT(Grey(page.pixel(21, 50)), 64);
    EXPECT_LT(Grey(page.pixel(70, 79)), 64);
    EXPECT_EQ(page.pixel(70, 50), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(19, 50), qRgb(255, 255, 255));
    // The picture stretched over its bounds.
    EXPECT_EQ(page.pixel(201, 21), qRgb(255, 0, 0));
    // A 10×10 pixmap scaled to 80×40 covers x 200–279 and y 20–59, so (278, 58) is still red and
    // (281, 40) is past its right edge.
    EXPECT_EQ(page.pixel(278, 58), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(281, 40), qRgb(255, 255, 255));
    // Nothing of the hidden label or of the hidden panel's children.
    EXPECT_TRUE(InkBounds(page, QRect(20, 120, 170, 90)).isEmpty());
    // The edit's text, black, on the right of its box.
    const QRect text = InkBounds(page, QRect(200, 120, 150, 30));
    // The search area is 170 wide and 90 tall, so it covers the hidden label and the hidden panel
    // but stops before the edit at x 200.
    ASSERT_FALSE(text.isEmpty());
    // The edit's box starts at 200 and is 150 wide, so ink left of 275 would mean the text was not
    // right-aligned.
    EXPECT_GT(text.left(), 275);
}

TEST_F(FormPrinterTest, ShapesOnScreenAndOnPaperMatch) {
    QWidget panel;
    panel.resize(300, 200);
    // A white filled background leaves only the shape's outline dark in the screen grab, so the
    // two ink boxes can be compared directly.
    panel.setAutoFillBackground(true);
    panel.setPalette(QPalette(Qt::white));
    DocumentShape circle(DocumentShape::Kind::Circle, &panel);
    circle.setGeometry(10, 10, 160, 100);
    circle.setBrush(Qt::NoBrush);
    printer.setControl(&panel);
    printer.setMargins(QMargins(0, 0, 0, 0));
    const QImage screen = panel.grab().toImage();
    const QImage paper = printer.pagePictures().first();
    const QRect area(0, 0, 300, 200);
    EXPECT_EQ(InkBounds(screen, area), InkBounds(paper, area));
    // The circle's diameter is the smaller side, 100. Centred in the 160-wide box, it starts at 10
    // + (160 - 100) / 2 = 40.
    EXPECT_EQ(InkBounds(paper, area), QRect(40, 10, 100, 100)) << "a circle uses the smaller side, centred";
}

class FormPrintToPdfTest : public FormPrinterTest {
  protected:
    // The PDF's pages at screen resolution.
    QList<QImage> pdfPages(const QString& pdf) {
        QProcess render;
        // Renders every PDF page at 96 dots per inch, the resolution of the preview images, as PNG
        // files named from the prefix folder/page.
        render.start(QStringLiteral(PDFTOPPM_PROGRAM),
                     {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), pdf,
                      folder.filePath(QStringLiteral("page"))});
        EXPECT_TRUE(render.waitForFinished(60000));
        QList<QImage> pages;
        const QStringList files =
            QDir(folder.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
        // Files are read in name order and converted to RGB32, so pixel reads work the same way as
        // on the preview images.
        for (const QString& file : files)
            pages.append(QImage(folder.filePath(file)).convertToFormat(QImage::Format_RGB32));
        return pages;
    }

    QString pdfInfo(const QString& pdf) {
        QProcess info;
        info.start(QStringLiteral(PDFINFO_PROGRAM), {pdf});
        EXPECT_TRUE(info.waitForFinished(60000));
        return QString::fromUtf8(info.readAllStandardOutput());
    }

    void SetUp() override {
        // Both tool paths are fixed when the test is built; if either is empty, the test is
        // skipped instead of failing.
        if (QStringLiteral(PDFTOPPM_PROGRAM).isEmpty() || QStringLiteral(PDFINFO_PROGRAM).isEmpty())
            GTEST_SKIP() << "poppler-utils is not installed (scripts/install-deps installs it)";
    }

    // Holds the PDFs and the rendered PNGs; QTemporaryDir removes the folder and its contents when
    // the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(FormPrintToPdfTest, PrintedPagesAreThePreviewedPages) {
    const QString pdf = folder.filePath(QStringLiteral("form.pdf"));
    printer.setTarget(pdf);
    const FormPrintOutcome outcome = printer.print();
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.pdfFile, pdf);
    // The document title written into the PDF is checked from pdfinfo's output.
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Title:\\s+PzPrintDoc"))));

    const QList<QImage> previewed = printer.pagePictures();
    const QList<QImage> printed = pdfPages(pdf);
    ASSERT_EQ(printed.size(), previewed.size());
    for (qsizetype i = 0; i < printed.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // The rasteriser may round page sizes by one pixel, so sizes and grid lines are compared
        // within 1 pixel and the ink box within 2.
        EXPECT_NEAR(printed[i].width(), previewed[i].width(), 1);
        EXPECT_NEAR(printed[i].height(), previewed[i].height(), 1);
        const QList<int> onPaper = gridLines(printed[i]);
        const QList<int> onScreen = gridLines(previewed[i]);
        ASSERT_EQ(onPaper.size(), onScreen.size());
        for (qsizetype l = 0; l < onPaper.size(); ++l)
            EXPECT_NEAR(onPaper[l], onScreen[l], 1);
        // The text is where the preview shows it.
        const QRect area(0, 0, previewed[i].width() - 1, previewed[i].height() - 1);
        const QRect paperInk = InkBounds(printed[i], area);
        const QRect screenInk = InkBounds(previewed[i], area);
        EXPECT_NEAR(paperInk.left(), screenInk.left(), 2);
        EXPECT_NEAR(paperInk.top(), screenInk.top(), 2);
        EXPECT_NEAR(paperInk.right(), screenInk.right(), 2);
        EXPECT_NEAR(paperInk.bottom(), screenInk.bottom(), 2);
    }
}

TEST_F(FormPrintToPdfTest, WithoutAPrinterItPrintsToAPdfInTheGivenFolder) {
    // With no target set, print writes into this folder. The subfolder does not exist yet in the
    // fresh temporary folder, so print has to create it.
    printer.setPdfFolder(folder.filePath(QStringLiteral("prints")));
    const FormPrintOutcome first = printer.print();
    const FormPrintOutcome second = printer.print();
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_TRUE(first.pdfFile.startsWith(folder.filePath(QStringLiteral("prints/PzPrintDoc-"))));
    EXPECT_TRUE(QFile::exists(first.pdfFile));
    EXPECT_TRUE(QFile::exists(second.pdfFile));
    // Two prints in a row must not reuse a file name, or the second would overwrite the first.
    EXPECT_NE(first.pdfFile, second.pdfFile);
}

TEST_F(FormPrinterTest, FailuresAreTold) {
    struct Case {
        const char* name;
        std::function<void(FormPrinter&)> setUp;
        QString error;
    };
    const Case cases[] = {
        {"no printer, nowhere for a file", [](FormPrinter&) {},
         QStringLiteral("打印失败：系统没有安装打印机")},
        {"printer not installed", [](FormPrinter& p) { p.setTarget(QStringLiteral("EPSON")); },
         QStringLiteral("打印失败：找不到打印机“EPSON”")},
        {"nothing to print", [](FormPrinter& p) { p.setControl(nullptr); },
         QStringLiteral("打印失败：没有指定要打印的窗口区域")},
        {"file cannot be written",
         [](FormPrinter& p) { p.setTarget(QStringLiteral("/nonexistent-folder/form.pdf")); },
         QStringLiteral("打印失败：无法在“/nonexistent-folder/form.pdf”上开始打印作业")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a new printer, so a target set in one case cannot leak into the next. The
        // fixture's printer is not used here.
        FormPrinter fresh(&printers);
        fresh.setControl(&document.panel);
        c.setUp(fresh);
        // Only the error text is compared. The fake system has no printers, so without a target or
        // a PDF folder print has nowhere to go.
        EXPECT_EQ(fresh.print().error, c.error);
    }
}

TEST(FormPrinterPaper, ListedSizesCustomAndDefault) {
    FakePrinterSystem printers;
    FormPrinter printer(&printers);
    printer.setPaperSize(PaperSize::A4Turned);
    // Paper sizes are in tenths of a millimetre: a turned A4 is 297 × 210 mm.
    EXPECT_EQ(QSize(printer.paperWidth(), printer.paperHeight()), QSize(2970, 2100));
    printer.setPaperWidth(1000);
    EXPECT_EQ(printer.paperWidth(), 2970) << "only a custom paper takes a width";
    printer.setPaperSize(PaperSize::Custom);
    printer.setPaperWidth(1000);
    printer.setPaperHeight(500);
    // 100 × 50 mm at 96 dots per inch is 377.95 × 188.98 pixels, rounded to 378 × 189.
    EXPECT_EQ(printer.pagePictureSize(), QSize(378, 189));
    printer.setPaperSize(PaperSize::Default);
    EXPECT_EQ(QSize(printer.paperWidth(), printer.paperHeight()), QSize(2100, 2970))
        << "without a printer the default paper is A4";
}

}  // namespace
