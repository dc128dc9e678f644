#pragma once

#include <QMargins>
#include <QRect>
#include <functional>

class QFont;
class QLabel;
class QPainter;
class QTableView;
class QWidget;
class DocumentShape;

// Where a walk of a window area draws: a painter on a page in device dots, the dots per screen
// pixel each way, the page height in dots and what turns to the next page. The printer turns a
// sheet; the preview ends its page picture and begins the painter on a new one. A false from
// nextPage stops the walk. A page of only ink and paper (a dot-matrix page) gets its text without
// antialiasing and its pictures scaled without smoothing, so that no edge turns grey.
struct FormSurface {
    QPainter* painter = nullptr;
    double scaleX = 1;
    double scaleY = 1;
    int pageHeight = 0;
    std::function<bool()> nextPage;
    bool inkOnly = false;
};

// How the area is laid on the paper: margins in screen pixels, and whether data grids print
// every row of their model (moving what follows them down by their growth) or only the rows
// they show.
struct FormLayout {
    QMargins margins{1, 1, 1, 1};
    bool expandGrids = false;
};

// Draws a widget and its visible children at their screen layout, scaled to the surface, and
// starts a new page whenever an element shorter than the usable page height would cross its
// bottom margin: that element and all that follows land one page on, the element's top at the
// top margin. Children go by top, then left. Text is black on a transparent background.
class FormWalker {
  public:
    FormWalker(FormSurface& surface, const FormLayout& layout);

    // Returns false when the surface refused a new page.
    bool walk(QWidget& root);
    int pageCount() const { return page_; }

  private:
    // `origin` is the widget's top left and `area` its bounds, in screen pixels from the root's
    // top left; `paper` is a rectangle already moved onto the paper.
    void walkChildren(QWidget& parent, QPoint origin);
    void printWidget(QWidget& widget, QPoint origin);
    void printLabel(const QLabel& label, const QRect& area);
    void printText(const QWidget& widget, const QString& text, const QRect& area, int flags);
    void printShape(const DocumentShape& shape, const QRect& area);
    void printGrid(QTableView& grid, const QRect& paper);

    // Moves a rectangle of the root's layout to the paper (margins and the growth of grids so
    // far) in screen pixels.
    QRect onPaper(const QRect& inRoot) const;
    // The rectangle in device dots on the current page.
    QRect mapped(const QRect& paper) const;
    // As mapped, after starting a new page when the element would cross the bottom margin.
    QRect place(const QRect& paper);
    // The lowest dot that an element may reach on a page.
    int pageBottom() const { return topMargin_ + usableHeight_; }

    void drawText(const QFont& screenFont, const QRect& dots, const QString& text, int flags);
    QFont deviceFont(const QFont& screenFont) const;

    FormSurface& surface_;
    FormLayout layout_;
    int topMargin_;
    int usableHeight_;
    int penWidth_;
    int page_ = 1;
    int shift_ = 0;
    int growth_ = 0;
    bool stopped_ = false;
};
