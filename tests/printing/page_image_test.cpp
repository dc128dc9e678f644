/*
 * Checks the page raster that tickets are drawn on: tenths of a millimetre converted to 180 dpi
 * pixels, page creation, text, boxes, ellipses, bar codes, and a quarter turn of the finished
 * page. Each test either builds a PageImage with newPage or lets a draw call start a default page.
 * It then draws and inspects image(), lastBox() and the bar code extents. The two helpers scan
 * pixels: one gathers the distinct colours in an area, the other counts ink pixels on the whole
 * page. Many colour checks expect exactly the paper and ink colours, so drawing must add no
 * blended greys.
 */
#include "printing/page_image.h"

#include <gtest/gtest.h>

#include <QSet>

#include "printing/barcode_symbology.h"
#include "tests/support/qt_print.h"

namespace {

// Both bounds are inclusive because QRect's right() and bottom() name the last column and row
// inside the rectangle, so a one-pixel rect yields exactly one colour.
QSet<QRgb> coloursIn(const QImage& image, const QRect& area) {
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours;
}

// Counts pixels exactly equal to kInkColour across the whole image; tests compare two counts to
// see whether drawing covered ink.
int inkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == kInkColour ? 1 : 0;
    }
    return count;
}

TEST(PageImage, TenthsOfAMillimetreBecomePixelsAt180Dpi) {
    // Each pair is tenths in, pixels out, rounded to nearest: 300 tenths is 30 mm, 1.181 inch,
    // 212.6 pixels, giving 213; 1 tenth gives 0.71, which rounds up to 1.
    const std::pair<int, int> cases[] = {{0, 0},     {1, 1},      {10, 7},     {100, 71},
                                         {300, 213}, {1200, 850}, {2100, 1488}};
    for (auto [tenths, pixels] : cases)
        EXPECT_EQ(PageImage::pixelsFromTenths(tenths), pixels) << tenths;
}

TEST(PageImage, NewPageIsWhiteAndDrawingWithoutOneStartsADefaultPage) {
    PageImage page;
    // 1200 by 300 tenths becomes 850 by 213 pixels, with the same rounding as the table above.
    page.newPage(1200, 300);
    EXPECT_EQ(page.image().size(), QSize(850, 213));
    EXPECT_EQ(coloursIn(page.image(), page.image().rect()), QSet<QRgb>{kPaperColour});

    // No newPage here: text and bar code each begin a page of their own default size, and the two
    // defaults differ.
    PageImage forText;
    forText.drawText(0, 0, kInkColour, QStringLiteral("宋体"), QStringLiteral("票"), 0, 9);
    EXPECT_EQ(forText.image().size(), QSize(1488, 2097));
    PageImage forBarcode;
    forBarcode.drawBarcode(0, 0, 20, 1, kInkColour, QStringLiteral("1"), Symbology::Code39);
    EXPECT_EQ(forBarcode.image().size(), QSize(1346, 1842));
}

TEST(PageImage, SongNamesResolveToUMingAndTextHasNoGreys) {
    // Both Song names and an empty name must end on the same family.
    for (const QString& name : {QStringLiteral("宋体"), QStringLiteral("SimSun"), QString()}) {
        PageImage page;
        page.newPage(1200, 300);
        page.drawText(100, 50, kInkColour, name, QStringLiteral("深圳 全票 75元"), 1, 12);
        EXPECT_EQ(page.lastFontFamily(), u"AR PL UMing CN") << name.toStdString();
        const QRect box = page.lastBox();
        // 100 and 50 tenths convert to 71 and 35 pixels, and the anchor is the box's top left.
        EXPECT_EQ(box.topLeft(), QPoint(71, 35));
        EXPECT_GT(box.width(), box.height());
        // Exactly two colours on the whole page shows the text is drawn without anti-aliasing.
        EXPECT_EQ(coloursIn(page.image(), page.image().rect()), (QSet<QRgb>{kPaperColour, kInkColour}));
    }
    PageImage other;
    other.newPage(1200, 300);
    // A family that is not a Song name is kept as given.
    other.drawText(0, 0, kInkColour, QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("青禾"), 0, 12);
    EXPECT_EQ(other.lastFontFamily(), u"WenQuanYi Zen Hei");
}

TEST(PageImage, TextSizeIsInPointsOnA96DpiScreen) {
    PageImage page;
    page.newPage(1200, 300);
    // 12 points at 96 dpi is 16 pixels; the line height follows the font's ascent and descent.
    page.drawText(0, 0, kInkColour, QStringLiteral("宋体"), QStringLiteral("票票"), 0, 12);
    // Two glyphs of 16 pixels each give about 32; one pixel either way allows for rounding in the
    // font metrics.
    EXPECT_NEAR(page.lastBox().width(), 32, 1);
    EXPECT_GE(page.lastBox().height(), 16);
}

TEST(PageImage, TextBackgroundIsOpaqueWhite) {
    PageImage page;
    page.newPage(400, 200);
    page.drawBox(0, 0, 399, 199, kInkColour);
    // The outline runs along the page's edges, so pixel 0,0 is ink before the text goes down.
    const int before = inkPixels(page.image());
    page.drawText(0, 0, kInkColour, QStringLiteral("宋体"), QStringLiteral(" "), 0, 12);
    // The blank covers the box's top left corner with white.
    EXPECT_LT(inkPixels(page.image()), before);
    EXPECT_EQ(page.image().pixel(0, 0), kPaperColour);
}

TEST(PageImage, TurnedTextIsAnExactQuarterTurnAndSwapsItsBox) {
    const QString text = QStringLiteral("开往深圳");
    PageImage clockwise;
    clockwise.newPage(1000, 1000);
    clockwise.drawRotatedText(500, 500, kInkColour, QStringLiteral("宋体"), text, 0, 10, 90);
    const QRect down = clockwise.lastBox();
    PageImage counter;
    counter.newPage(1000, 1000);
    counter.drawRotatedText(500, 500, kInkColour, QStringLiteral("宋体"), text, 0, 10, -90);
    const QRect up = counter.lastBox();

    // 500 tenths is 354 pixels, the anchor for both turns.
    const int x = PageImage::pixelsFromTenths(500);
    EXPECT_GT(down.height(), down.width());
    // Clockwise text lies left of the anchor and runs down from it. Counter-clockwise text starts
    // at the anchor and runs up, so its box ends at the anchor row.
    EXPECT_EQ(down.topLeft(), QPoint(x - down.width(), x));
    EXPECT_EQ(up.topLeft(), QPoint(x, x - up.height()));
    EXPECT_EQ(down.size(), up.size());
    // Reading downwards and reading upwards are a half turn of each other, pixel for pixel.
    const QImage downPixels = clockwise.image().copy(down);
    EXPECT_EQ(downPixels.transformed(QTransform().rotate(180)), counter.image().copy(up));
    // Only paper and ink appear inside the turned box, so the rotation adds no blended pixels.
    EXPECT_EQ(coloursIn(clockwise.image(), down), (QSet<QRgb>{kPaperColour, kInkColour}));
}

TEST(PageImage, BoxIsClippedToTheLastRowAndColumn) {
    PageImage page;
    page.newPage(100, 100);  // 71 × 71 pixels
    // The corners are given far then near. 500 tenths is 354 pixels, past the 71-pixel page, so it
    // is clipped to the last pixel, 70; 10 tenths is 7.
    page.drawBox(500, 500, 10, 10, kInkColour);
    // The box's size is the far corner minus the near one, 70 − 7 = 63. QRect's own right and
    // bottom are therefore 69, one short of the outline drawn on column and row 70.
    EXPECT_EQ(page.lastBox(), QRect(QPoint(7, 7), QSize(63, 63)));
    for (QPoint corner : {QPoint(7, 7), QPoint(70, 7), QPoint(7, 70), QPoint(70, 70), QPoint(40, 70)}) {
        EXPECT_EQ(page.image().pixel(corner), kInkColour) << corner.x() << "," << corner.y();
    }
    // Only the outline is drawn; the middle stays paper.
    EXPECT_EQ(page.image().pixel(40, 40), kPaperColour);
}

TEST(PageImage, PenMasksWhatIsAlreadyThere) {
    PageImage page;
    page.newPage(100, 100);
    // 90 tenths is 64 pixels, so this outline spans 7 to 64.
    page.drawBox(10, 10, 90, 90, kBlackColour);
    // Ink AND black stays black: a red line never paints over a black one.
    page.drawBox(10, 10, 90, 90, kInkColour);
    EXPECT_EQ(page.image().pixel(7, 7), kBlackColour);
    // On paper the mask leaves the ink colour itself: white AND ink is ink.
    page.drawBox(20, 20, 80, 80, kInkColour);
    EXPECT_EQ(page.image().pixel(14, 14), kInkColour);
}

TEST(PageImage, EllipseLeavesItsInsideAsItWas) {
    PageImage page;
    page.newPage(200, 200);
    page.drawBox(90, 90, 110, 110, kInkColour);
    // The earlier box lies at 64 to 78 pixels, inside this 20-pixel square, which the ellipse's
    // outline does not reach.
    const QImage before = page.image().copy(60, 60, 20, 20);
    page.drawEllipse(10, 10, 190, 190, kInkColour);
    EXPECT_EQ(page.image().copy(60, 60, 20, 20), before);
    // 10 and 190 tenths give 7 and 135 pixels, so the box is 135 − 7 = 128 wide and high.
    EXPECT_EQ(page.lastBox(), QRect(QPoint(7, 7), QSize(128, 128)));
    // The ellipse's leftmost point is at column 7 on the middle row, (7 + 135) / 2 = 71.
    EXPECT_EQ(page.image().pixel(7, 71), kInkColour);
}

TEST(PageImage, BarsAreRaisedToNinePixelsButTheBoxKeepsTheHeightAsked) {
    PageImage page;
    page.newPage(1200, 300);
    // Height 5 is below nine pixels, and module width 0 still draws one-pixel modules.
    page.drawBarcode(100, 100, 5, 0, kInkColour, QStringLiteral("1234"), Symbology::Code128C);
    const int x = PageImage::pixelsFromTenths(100);
    const int modules = static_cast<int>(BarcodeModules(Symbology::Code128C, u"1234").size());
    // lastBox reports the asked height of 5, while barcodeBottom reports the nine rows actually
    // inked.
    EXPECT_EQ(page.lastBox(), QRect(x, x, modules, 5));
    EXPECT_EQ(page.barcodeWidth(), modules);
    EXPECT_EQ(page.barcodeBottom(), x + 9);
    // Start C begins with a two-module bar: ink down to the ninth row, paper below.
    EXPECT_EQ(page.image().pixel(x + 1, x + 8), kInkColour);
    EXPECT_EQ(page.image().pixel(x + 1, x + 9), kPaperColour);
    EXPECT_EQ(page.image().pixel(x + 2, x + 4), kPaperColour);
}

TEST(PageImage, ModuleWidthWidensEveryModule) {
    PageImage narrow;
    narrow.newPage(1200, 300);
    narrow.drawBarcode(0, 0, 20, 1, kInkColour, QStringLiteral("12345678"), Symbology::Ean8);
    PageImage wide;
    wide.newPage(1200, 300);
    wide.drawBarcode(0, 0, 20, 3, kInkColour, QStringLiteral("12345678"), Symbology::Ean8);
    // Each module is three pixels wide. The whole symbol is therefore three times as wide and
    // equals the narrow one stretched sideways.
    EXPECT_EQ(wide.barcodeWidth(), 3 * narrow.barcodeWidth());
    EXPECT_EQ(wide.image().copy(0, 0, wide.barcodeWidth(), 20),
              narrow.image().copy(0, 0, narrow.barcodeWidth(), 20).scaled(wide.barcodeWidth(), 20));
}

TEST(PageImage, TurnedClockwiseSwapsWidthAndHeight) {
    PageImage page;
    // 300 by 100 tenths is 213 by 71 pixels, so the turned image is 71 by 213.
    page.newPage(300, 100);
    page.drawBox(0, 0, 10, 10, kInkColour);
    const QImage turned = page.turnedClockwise();
    EXPECT_EQ(turned.size(), QSize(page.image().height(), page.image().width()));
    // The top left corner goes to the top right.
    EXPECT_EQ(turned.pixel(turned.width() - 1, 0), kInkColour);
}

}  // namespace
