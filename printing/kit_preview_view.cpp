/*
 * Shows the composed page centred on a grey backdrop, outlines the selected item and turns presses
 * and drags into page-pixel signals. setPage and setFrame feed it, and a drag lives in dragStart_
 * and dragOffset_ from press through move to release.
 */
#include "printing/kit_preview_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPaperMargin = 12;

}  // namespace

KitPreviewView::KitPreviewView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0xE4, 0xE7, 0xEB));
    setPalette(shade);
}

void KitPreviewView::setPage(const QImage& page) {
    page_ = page;
    updateGeometry();
    update();
}

void KitPreviewView::setFrame(const QRect& frame) {
    frame_ = frame;
    update();
}

QPoint KitPreviewView::pageOrigin() const {
    return {(width() - page_.width()) / 2, (height() - page_.height()) / 2};
}

QSize KitPreviewView::sizeHint() const {
    return page_.size() + QSize(2 * kPaperMargin, 2 * kPaperMargin);
}

QSize KitPreviewView::minimumSizeHint() const {
    return sizeHint();
}

void KitPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPoint origin = pageOrigin();
    // The shadow is filled before the page, so only a 3-pixel strip to the right and below stays
    // visible.
    painter.fillRect(QRect(origin + QPoint(3, 3), page_.size()), QColor(0xB8, 0xBE, 0xC6));
    painter.drawImage(origin, page_);
    // The frame is skipped only when both sides are not positive, so an item flat in one direction
    // still shows as a line.
    if (frame_.isEmpty() && frame_.width() <= 0 && frame_.height() <= 0)
        return;
    painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame_.translated(origin + dragOffset_));
}

void KitPreviewView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pixel = event->position().toPoint() - pageOrigin();
    emit pagePressed(pixel);
    // The hit area is grown by 2 pixels on each side so thin items can be grabbed; the press is
    // reported even outside the page, as a negative or too-large pixel.
    if (draggable_ && frame_.adjusted(-2, -2, 2, 2).contains(pixel)) {
        dragStart_ = event->position().toPoint();
        dragOffset_ = {};
    }
}

void KitPreviewView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragStart_)
        return;
    dragOffset_ = event->position().toPoint() - *dragStart_;
    update();
}

void KitPreviewView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragStart_ || event->button() != Qt::LeftButton)
        return;
    // The page is drawn unstretched, so movement in widget pixels equals movement in page pixels.
    const QPoint movement = event->position().toPoint() - *dragStart_;
    dragStart_.reset();
    dragOffset_ = {};
    update();
    if (!movement.isNull())
        emit frameDragged(movement);
}
