#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <optional>

// The design window's half-size picture of the ticket: the page image centred and unstretched, the
// selected item outlined by a red dotted frame. A press on the page reports the pixel pressed;
// while dragging is allowed, the frame follows the mouse from a press inside it and its movement is
// reported on release.
class KitPreviewView : public QWidget {
    Q_OBJECT
  public:
    explicit KitPreviewView(QWidget* parent = nullptr);

    void setPage(const QImage& page);
    // The selected item's box in page pixels; an empty box shows no frame.
    void setFrame(const QRect& frame);
    QRect frame() const { return frame_; }
    void setDraggable(bool draggable) { draggable_ = draggable; }
    // Where the page's top left corner is drawn.
    QPoint pageOrigin() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void pagePressed(QPoint pagePixel);
    void frameDragged(QPoint movement);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage page_;
    QRect frame_;
    bool draggable_ = false;
    std::optional<QPoint> dragStart_;
    QPoint dragOffset_;
};
