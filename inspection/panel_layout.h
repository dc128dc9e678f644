#pragma once

#include <QList>
#include <QRect>

class QWidget;

// The elements of a printed document laid out on a panel at fixed places in screen pixels, each
// with the pixel size of its Song type. The whole panel can be drawn larger for printing and back.
class PanelLayout {
  public:
    // Places `widget` at `place`; `fontPixels` 0 leaves its font alone.
    void add(QWidget* widget, const QRect& place, int fontPixels = 0, bool bold = false);
    // Places every element, its type and the panel of `size` at `percent` of their own sizes.
    void apply(QWidget& panel, const QSize& size, int percent) const;

  private:
    struct Element {
        QWidget* widget;
        QRect place;
        int fontPixels;
        bool bold;
    };
    QList<Element> elements_;
};
