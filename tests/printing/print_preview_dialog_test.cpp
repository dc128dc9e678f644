/*
 * Checks the preview dialog built over a PrintEngine: it shows the engine's current page picture,
 * scales it in zoom steps within limits on both the factor and the picture width, prints through
 * the engine's output target and closes, and disables printing and zooming when there is no page.
 * Each test composes its page on the fixture's engine first and then builds the dialog over it.
 */
#include "printing/print_preview_dialog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include "printing/print_engine.h"
#include "tests/printing/fake_print_services.h"

namespace {

class PreviewTest : public testing::Test {
  protected:
    // The engine reports errors through the callback, which collects them in errors for the tests
    // to check. The services hold only a pointer to printers, so printers is declared before
    // engine and therefore outlives it.
    PreviewTest() {
        PrintEngineServices services;
        services.printers = &printers;
        engine = std::make_unique<PrintEngine>([this](const QString& text) { errors << text; },
                                               std::move(services));
    }

    FakePrinterSystem printers;
    QStringList errors;
    std::unique_ptr<PrintEngine> engine;
};

TEST_F(PreviewTest, ShowsThePageAndZoomsInStepsOfOneAndAHalf) {
    engine->newPage(1200, 300);
    engine->drawBox(10, 10, 1190, 290, kInkColour);
    PrintPreviewDialog form(*engine);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("打印预览"));
    EXPECT_EQ(form.pageLabel()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              engine->pageImage());
    // One step multiplies by 1.5. For a picture of about 850 × 213, one step up gives 1275 × 320,
    // and two steps down from there give 850 / 1.5 ≈ 567 by 213 / 1.5 = 142.
    form.zoomInButton()->click();
    EXPECT_EQ(form.pageLabel()->pixmap().size(), QSize(1275, 320));
    form.zoomOutButton()->click();
    form.zoomOutButton()->click();
    EXPECT_EQ(form.pageLabel()->pixmap().size(), QSize(567, 142));
}

TEST_F(PreviewTest, ZoomStopsAtItsLimits) {
    engine->newPage(20, 20);  // 14 × 14 pixels, so zooming in reaches the factor limit
    PrintPreviewDialog form(*engine);
    while (form.zoomInButton()->isEnabled())
        form.zoomInButton()->click();
    // Zooming in stops at the first factor that reaches kLargest, so the factor lands within one
    // step above it.
    EXPECT_GE(form.zoom(), PreviewZoom::kLargest);
    EXPECT_LT(form.zoom(), PreviewZoom::kLargest * PreviewZoom::kStep);
    while (form.zoomOutButton()->isEnabled())
        form.zoomOutButton()->click();
    EXPECT_LE(form.zoom(), PreviewZoom::kSmallest);
    // Even at the smallest factor, the scaled picture keeps at least one pixel per side.
    EXPECT_EQ(form.pageLabel()->pixmap().size(), QSize(1, 1));
}

TEST_F(PreviewTest, LargePagesStopZoomingBeforeThePictureGetsHuge) {
    engine->newPage(1200, 300);
    PrintPreviewDialog form(*engine);
    while (form.zoomInButton()->isEnabled())
        form.zoomInButton()->click();
    EXPECT_LE(form.pageLabel()->pixmap().width(), PreviewZoom::kLargestPicture);
    // On this wide page, the cap on picture width disables zooming in before the factor limit
    // does.
    EXPECT_LT(form.zoom(), PreviewZoom::kLargest);
}

TEST_F(PreviewTest, PrintButtonPrintsThroughTheDriverAndCloses) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("preview.pdf"));
    engine->setOutputTarget(pdf);
    engine->newPage(1200, 300);
    PrintPreviewDialog form(*engine);
    form.show();
    form.printButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(PreviewTest, WithoutAPageNothingCanBePrinted) {
    PrintPreviewDialog form(*engine);
    EXPECT_FALSE(form.printButton()->isEnabled());
    EXPECT_FALSE(form.zoomInButton()->isEnabled());
    EXPECT_EQ(form.pageLabel()->text(), QStringLiteral("没有可预览的页面"));
}

}  // namespace
