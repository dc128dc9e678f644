/*
 * Paints one outline shape, either for the widget itself or into any painter and rectangle the
 * printer supplies. Each setter stores its value and schedules a repaint. On screen the shape uses
 * the widget's own pen width; a printer passes a scaled width.
 */
#include "printing/document_shape.h"

#include <QPainter>
#include <algorithm>

DocumentShape::DocumentShape(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {}

void DocumentShape::setKind(Kind kind) {
    kind_ = kind;
    update();
}

void DocumentShape::setPen(const QPen& pen) {
    pen_ = pen;
    update();
}

void DocumentShape::setBrush(const QBrush& brush) {
    brush_ = brush;
    update();
}

void DocumentShape::draw(QPainter& painter, const QRect& bounds, int penWidth) const {
    // A pen of width 0 still draws one dot wide.
    const double stroke = std::max(penWidth, 1);
    // Insetting by half the stroke keeps the line inside the bounds. Example: bounds 100×40 with
    // pen 4 give a 96×36 box; a square kind then becomes 36×36 centred in it.
    QRectF box = QRectF(bounds).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const bool square = kind_ == Kind::Square || kind_ == Kind::RoundedSquare || kind_ == Kind::Circle;
    if (square) {
        const double side = std::min(box.width(), box.height());
        box = QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    }
    painter.save();
    QPen pen = pen_;
    pen.setWidth(penWidth);
    painter.setPen(pen);
    painter.setBrush(brush_);
    // Only the axis-aligned rectangle and square are drawn without antialiasing; rounded,
    // elliptical and line kinds are smoothed.
    painter.setRenderHint(QPainter::Antialiasing, kind_ != Kind::Rectangle && kind_ != Kind::Square);
    switch (kind_) {
        case Kind::Rectangle:
        case Kind::Square:
            painter.drawRect(box);
            break;
        case Kind::RoundedRectangle:
        case Kind::RoundedSquare: {
            // Corner arcs a quarter of the smaller side across.
            const double radius = std::min(box.width(), box.height()) / 8;
            painter.drawRoundedRect(box, radius, radius);
            break;
        }
        case Kind::Ellipse:
        case Kind::Circle:
            painter.drawEllipse(box);
            break;
        case Kind::HorizontalLine:
            // Lines run through the middle of the box, across its full width or height.
            painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
            break;
        case Kind::VerticalLine:
            painter.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
            break;
    }
    painter.restore();
}

void DocumentShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The on-screen width is the stored pen's own width.
    draw(painter, rect(), pen_.width());
}
