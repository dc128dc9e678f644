/*
 * Tests FormPreviewWindow against a FormPrinter that uses shared printer settings and shows a
 * DocumentPanel, backed by a FakePrinterSystem. The tests check that pages stack one below another
 * at zoom 1 and form a grid when zoomed out, and that zoom stops at its limits. They check that
 * picking a paper renders at once, while edits to the fields wait for the render timer. They also
 * check that printing, printer set-up and the fixed-window setting act on the printer and the
 * window.
 */
#include "printing/form_preview_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "tests/printing/fake_print_services.h"
#include "tests/printing/form_test_helpers.h"
#include "tests/support/qt_print.h"

namespace {

class FormPreviewTest : public testing::Test {
  protected:
    FormPreviewTest() : printer(&printers) {
        printer.useSharedPrinterSettings();
        printer.setControl(&document.panel);
    }

    void choosePaper(FormPreviewWindow& window, PaperSize paper) {
        // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so it is
        // emitted by hand to make the window react as it would to a user.
        window.paperList()->setCurrentIndex(static_cast<int>(paper));
        emit window.paperList()->activated(static_cast<int>(paper));
    }

    FakePrinterSystem printers;
    DocumentPanel document{200};
    FormPrinter printer;
};

TEST_F(FormPreviewTest, ShowsEveryPageOneBelowTheOther) {
    FormPreviewWindow window(printer);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("打印预览"));
    EXPECT_EQ(window.geometry(), window.screen()->geometry());
    const QList<QImage> pages = printer.pagePictures();
    ASSERT_EQ(window.pageViews().size(), pages.size());
    // Pages start 10 pixels from the left and top, and each next page sits its own height plus 20
    // pixels lower.
    int expectedTop = 10;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QWidget* view = window.pageViews()[i];
        EXPECT_EQ(view->objectName(), QStringLiteral("page%1").arg(i + 1));
        EXPECT_EQ(view->geometry(), QRect(QPoint(10, expectedTop), pages[i].size()));
        EXPECT_EQ(window.pagePictures()[i], pages[i]);
        // grab() renders the view, and converting it to RGB32 lets it be compared pixel for pixel
        // with the page picture.
        EXPECT_EQ(view->grab().toImage().convertToFormat(QImage::Format_RGB32), pages[i]);
        expectedTop += pages[i].height() + 20;
    }
    EXPECT_EQ(window.paperList()->currentText(), QStringLiteral("Custom"));
    // Paper sizes are in tenths of a millimetre: 1800 × 1400 is 180 × 140 mm.
    EXPECT_EQ(window.paperWidthField()->value(), 1800);
    EXPECT_EQ(window.paperHeightField()->value(), 1400);
    EXPECT_TRUE(window.paperWidthField()->isEnabled());
    EXPECT_EQ(window.leftMarginField()->value(), 1);
    EXPECT_EQ(window.topMarginField()->value(), 1);
    EXPECT_EQ(window.paperWidthField()->singleStep(), 100);
    EXPECT_EQ(window.leftMarginField()->singleStep(), 10);
    EXPECT_EQ(window.paperWidthField()->maximum(), 10000);
    for (const auto& [button, hint] : {std::pair{window.printButton(), "打印"},
                                       {window.printerSetUpButton(), "打印机设置"},
                                       {window.zoomInButton(), "放大显示"},
                                       {window.zoomOutButton(), "缩小显示"},
                                       {window.closeButton(), "关闭"}})
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint));
}

TEST_F(FormPreviewTest, ZoomArrangesPagesInAGridAndStopsAtItsLimits) {
    FormPreviewWindow window(printer);
    window.show();
    const QSize page = window.pagePictures().first().size();
    window.zoomOutButton()->click();
    window.zoomOutButton()->click();
    // Each zoom-out divides by 1.5, so two steps give 1/2.25, about 0.444.
    EXPECT_DOUBLE_EQ(window.zoom(), 1 / 1.5 / 1.5);
    const QSize small = window.pageViews().first()->size();
    EXPECT_EQ(small, QSize(qRound(page.width() / 2.25), qRound(page.height() / 2.25)));
    // The test needs more than one column, or the grid layout below would go unchecked.
    const int columns = std::max(1, window.scrollArea()->viewport()->width() / (small.width() + 20));
    ASSERT_GT(columns, 1);
    for (qsizetype i = 0; i < window.pageViews().size(); ++i) {
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        // Grid cells are the page size plus 10 pixels, after a 10-pixel edge, so the second column
        // starts at width + 20.
        EXPECT_EQ(window.pageViews()[i]->pos(),
                  QPoint((small.width() + 10) * column + 10, (small.height() + 10) * row + 10));
    }

    while (window.zoomOutButton()->isEnabled())
        window.zoomOutButton()->click();
    EXPECT_LE(window.zoom(), PreviewZoom::kSmallest);
    // Zoom ends at or below kSmallest but less than one kStep under it, so the button turns off
    // after the first step that crosses the limit.
    EXPECT_GT(window.zoom(), PreviewZoom::kSmallest / PreviewZoom::kStep);
    EXPECT_TRUE(window.zoomInButton()->isEnabled());
    while (window.zoomInButton()->isEnabled())
        window.zoomInButton()->click();
    EXPECT_LE(window.pageViews().first()->width(), PreviewZoom::kLargestPicture);
    // Zooming in stops at the last step that keeps the first page no wider than kLargestPicture.
    EXPECT_GT(window.pageViews().first()->width() * PreviewZoom::kStep, PreviewZoom::kLargestPicture);
    EXPECT_TRUE(window.zoomOutButton()->isEnabled());
}

TEST_F(FormPreviewTest, ChoosingAPaperRendersAtOnce) {
    FormPreviewWindow window(printer);
    const qsizetype customPages = window.pageViews().size();
    window.zoomInButton()->click();
    choosePaper(window, PaperSize::A4);
    EXPECT_EQ(printer.paperSize(), PaperSize::A4);
    EXPECT_EQ(window.paperWidthField()->value(), 2100);
    EXPECT_EQ(window.paperHeightField()->value(), 2970);
    EXPECT_FALSE(window.paperWidthField()->isEnabled());
    EXPECT_FALSE(window.paperHeightField()->isEnabled());
    // Choosing a paper puts the zoom back to 1, undoing the earlier zoom-in.
    EXPECT_DOUBLE_EQ(window.zoom(), 1);
    // A4 at 96 dpi is 210 mm → 793.7 → 794 by 297 mm → 1122.5 → 1123 pixels.
    EXPECT_EQ(window.pagePictures().first().size(), QSize(794, 1123));
    // The taller paper holds more rows per page, so fewer pages are needed.
    EXPECT_LT(window.pageViews().size(), customPages);
    EXPECT_FALSE(window.renderPending());
}

TEST_F(FormPreviewTest, EditsRenderAgainOnlyWhenTheTimerRunsOut) {
    FormPreviewWindow window(printer);
    const QList<QImage> before = window.pagePictures();
    window.paperHeightField()->setValue(2000);
    window.leftMarginField()->setValue(50);
    EXPECT_EQ(printer.paperHeight(), 2000);
    EXPECT_EQ(printer.margins().left(), 50);
    // The edits reach the printer at once but only schedule a render, so the pictures stay as they
    // were until renderPages runs.
    EXPECT_TRUE(window.renderPending());
    EXPECT_EQ(window.pagePictures(), before);

    // Calling renderPages directly stands in for the timer running out.
    window.renderPages();
    EXPECT_FALSE(window.renderPending());
    const QImage first = window.pagePictures().first();
    // 200 mm at 96 dpi is 755.9 pixels, rounded to 756.
    EXPECT_EQ(first.height(), 756);  // 200 mm
    const QList<int> lines = Lines(first, Qt::Horizontal, 52, 50 + DocumentPanel::kGridWidth - 2);
    EXPECT_FALSE(lines.isEmpty()) << "the grid starts at the new left margin";
    EXPECT_LT(window.pageViews().size(), before.size());
}

TEST_F(FormPreviewTest, PrintButtonPrintsAndCloses) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("preview.pdf"));
    printer.setTarget(pdf);
    FormPreviewWindow window(printer);
    window.show();
    window.printButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(window.printOutcome().has_value());
    EXPECT_TRUE(window.printOutcome()->ok()) << window.printOutcome()->error.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(FormPreviewTest, AcceptedPrinterSetUpTurnsThePaperToDefault) {
    FormPreviewWindow window(printer);
    bool dialogSeen = false;
    // The printer set-up dialog runs modally, so a zero-delay callback queued beforehand finds it
    // and accepts it once the dialog's event loop is running; click() returns after that.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        dialogSeen = dialog != nullptr;
        if (dialog != nullptr)
            dialog->accept();
    });
    window.printerSetUpButton()->click();
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(printer.paperSize(), PaperSize::Default);
    EXPECT_EQ(window.paperList()->currentText(), QStringLiteral("Default"));
    EXPECT_FALSE(window.paperWidthField()->isEnabled());
    EXPECT_EQ(window.pagePictures().first().size(), printer.pagePictureSize());
}

TEST_F(FormPreviewTest, AFixedPreviewHasNoTitleBar) {
    FormPreviewWindow fixed(printer);
    // By default the preview is fixed: it has no frame and shows its own caption label in place of
    // a title bar.
    EXPECT_TRUE(fixed.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_NE(fixed.findChild<QLabel*>(QStringLiteral("caption")), nullptr);
    printer.setFixedPreview(false);
    FormPreviewWindow movable(printer);
    EXPECT_FALSE(movable.windowFlags() & Qt::FramelessWindowHint);
    // Nothing has been printed yet, so there is no outcome.
    EXPECT_FALSE(movable.printOutcome().has_value());
}

}  // namespace
