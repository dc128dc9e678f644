/*
 * Composes one ticket page as a 180-dpi bitmap from text, turned text, boxes, ellipses and bar
 * codes, converting tenths of a millimetre to pixels at each call. Every drawing method first
 * makes sure a page exists, creating a default-sized one when newPage was not called, then records
 * lastBox_ so callers can outline the object. Text is rendered into its own white image and
 * pasted, while outlines are drawn in AND mode straight onto the page.
 */
#include "printing/page_image.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <algorithm>

#include "printing/barcode_drawing.h"
#include "printing/song_font.h"

namespace {

// Sizes of the page that a drawing operation creates when none has been started.
constexpr int kTextPageWidth = 2100;
constexpr int kTextPageHeight = 2960;
constexpr int kTurnedPageWidth = 1900;
constexpr int kTurnedPageHeight = 2600;

// Point sizes are applied at the screen's 96 pixels per inch, rounded like the platform does.
int pixelsFromPoints(int points) {
    // Adding half of 72 rounds half away from zero: 11 points gives (1056 + 36) / 72 = 15 pixels.
    return (points * 96 + (points >= 0 ? 36 : -36)) / 72;
}

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

TextStyle uprightStyle(int style) {
    if (style < 0 || style > 7)
        return {true, true, true};
    return {(style & 1) != 0, (style & 2) != 0, (style & 4) != 0};
}

TextStyle turnedStyle(int style) {
    // Only the italic and underline bits count; outside 0 to 7 the text is plain.
    const bool italic = style == 2 || style == 3 || style == 6 || style == 7;
    return {false, italic, style >= 4 && style <= 7};
}

QImage renderUpright(const QFont& font, const QString& text, QRgb colour) {
    const QFontMetrics metrics(font);
    // At least one pixel each way, so empty text still gets a box. Without antialiasing every
    // pixel is exactly the colour or paper, which lets direct output find its ink dots.
    QImage upright(std::max(metrics.horizontalAdvance(text), 1), std::max(metrics.height(), 1),
                   QImage::Format_RGB32);
    upright.fill(kPaperColour);
    QPainter painter(&upright);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(colour));
    painter.drawText(0, metrics.ascent(), text);
    return upright;
}

void useMaskPen(QPainter& painter, QRgb colour) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The pen ANDs with the page, and the paper-coloured brush ANDs without change, so an
    // ellipse's inside stays as it was.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.setPen(QPen(QColor::fromRgb(colour), 0));
    painter.setBrush(QColor::fromRgb(kPaperColour));
}

}  // namespace

int PageImage::pixelsFromTenths(int tenths) {
    // 0.7086 is about 180 dots per 254 tenths: 1200 tenths gives 850.3 + 0.5, so 850; negative
    // values truncate toward zero.
    return static_cast<int>(tenths * 0.7086 + 0.5);
}

void PageImage::newPage(int widthTenths, int heightTenths) {
    image_ = QImage(std::max(pixelsFromTenths(widthTenths), 1), std::max(pixelsFromTenths(heightTenths), 1),
                    QImage::Format_RGB32);
    image_.fill(kPaperColour);
}

void PageImage::ensurePage(int widthTenths, int heightTenths) {
    if (!hasPage())
        newPage(widthTenths, heightTenths);
}

void PageImage::drawText(int x, int y, QRgb colour, const QString& fontName, const QString& text, int style,
                         int size) {
    ensurePage(kTextPageWidth, kTextPageHeight);
    const TextStyle bits = uprightStyle(style);
    const QFont font = PrintFont(fontName, pixelsFromPoints(size), bits.bold, bits.italic, bits.underline);
    lastFontFamily_ = ResolvedFamily(font);
    const QImage upright = renderUpright(font, text, colour);
    const QPoint topLeft(pixelsFromTenths(x), pixelsFromTenths(y));
    QPainter(&image_).drawImage(topLeft, upright);
    lastBox_ = QRect(topLeft, upright.size());
}

void PageImage::drawRotatedText(int x, int y, QRgb colour, const QString& fontName, const QString& text,
                                int style, int size, int angle) {
    ensurePage(kTurnedPageWidth, kTurnedPageHeight);
    const TextStyle bits = turnedStyle(style);
    // Pixel size is twice `size`, the full cell height.
    const QFont font = PrintFont(fontName, 2 * size, false, bits.italic, bits.underline);
    lastFontFamily_ = ResolvedFamily(font);
    const QImage upright = renderUpright(font, text, colour);
    const QImage turned = upright.transformed(QTransform().rotate(angle > 0 ? 90 : -90));
    const int px = pixelsFromTenths(x);
    const int py = pixelsFromTenths(y);
    // Places the turned image so the text's own top left corner lands on (x, y): a clockwise turn
    // moves that corner to the image's top right, a counter-clockwise one to its bottom left.
    const QPoint topLeft = angle > 0 ? QPoint(px - upright.height(), py) : QPoint(px, py - upright.width());
    QPainter(&image_).drawImage(topLeft, turned);
    lastBox_ = QRect(topLeft, turned.size());
}

QRect PageImage::clippedBox(int x1, int y1, int x2, int y2) const {
    int left = pixelsFromTenths(std::min(x1, x2));
    int top = pixelsFromTenths(std::min(y1, y2));
    // Only the far corner is clipped, to the last column and row; the size is right minus left, so
    // QRect::right() falls one pixel short of it.
    const int right = std::min(pixelsFromTenths(std::max(x1, x2)), image_.width() - 1);
    const int bottom = std::min(pixelsFromTenths(std::max(y1, y2)), image_.height() - 1);
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

void PageImage::drawBox(int x1, int y1, int x2, int y2, QRgb colour) {
    ensurePage(kTextPageWidth, kTextPageHeight);
    const QRect box = clippedBox(x1, y1, x2, y2);
    // Corners come from left + width, not right(), so the lines reach the clipped far pixel.
    const QPoint topRight(box.left() + box.width(), box.top());
    const QPoint bottomRight(box.left() + box.width(), box.top() + box.height());
    const QPoint bottomLeft(box.left(), box.top() + box.height());
    QPainter painter(&image_);
    useMaskPen(painter, colour);
    painter.drawLine(box.topLeft(), topRight);
    painter.drawLine(topRight, bottomRight);
    painter.drawLine(bottomRight, bottomLeft);
    painter.drawLine(bottomLeft, box.topLeft());
    lastBox_ = box;
}

void PageImage::drawEllipse(int x1, int y1, int x2, int y2, QRgb colour) {
    ensurePage(kTextPageWidth, kTextPageHeight);
    const QRect box = clippedBox(x1, y1, x2, y2);
    QPainter painter(&image_);
    useMaskPen(painter, colour);
    painter.drawEllipse(box);
    lastBox_ = box;
}

void PageImage::drawBarcode(int x, int y, int barHeight, int moduleWidth, QRgb colour, const QString& text,
                            Symbology symbology) {
    ensurePage(kTurnedPageWidth, kTurnedPageHeight);
    const int px = pixelsFromTenths(x);
    const int py = pixelsFromTenths(y);
    const int height = EffectiveBarHeight(barHeight);
    // The painter returns the width it used, quiet zones included, which becomes the box width.
    barcodeWidth_ = PaintBarcodeModules(image_, px, py, height, EffectiveModuleWidth(moduleWidth), colour,
                                        BarcodeModules(symbology, text));
    barcodeBottom_ = py + height;
    lastBox_ = QRect(px, py, barcodeWidth_, barHeight);
}

QImage PageImage::turnedClockwise() const {
    // With y pointing down, a positive angle turns clockwise.
    return image_.transformed(QTransform().rotate(90));
}
