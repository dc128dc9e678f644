#pragma once

#include <QBrush>
#include <QPen>
#include <QWidget>

// A box, rounded box, ellipse or line on a document panel: it paints itself on screen and the
// form printer prints it with the same drawing. Squares, rounded squares and circles use the
// smaller side of the widget and sit in its centre.
class DocumentShape : public QWidget {
    Q_OBJECT
  public:
    enum class Kind {
        Rectangle,
        Square,
        RoundedRectangle,
        RoundedSquare,
        Ellipse,
        Circle,
        HorizontalLine,
        VerticalLine,
    };

    explicit DocumentShape(Kind kind = Kind::Rectangle, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    QPen pen() const { return pen_; }
    void setPen(const QPen& pen);
    QBrush brush() const { return brush_; }
    void setBrush(const QBrush& brush);

    // Draws the shape into `bounds` with the pen `penWidth` wide; the stroke stays inside the
    // bounds. Leaves the painter's pen and brush as they were.
    void draw(QPainter& painter, const QRect& bounds, int penWidth) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Kind kind_;
    QPen pen_{Qt::black, 1};
    QBrush brush_{Qt::white};
};
