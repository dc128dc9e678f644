/*
 * Lays a live widget tree onto paged device output. walk starts at the root, and walkChildren
 * visits each child in top-then-left order; printWidget hands grids, shapes, labels and text
 * widgets to their drawers and only descends into other widgets. Every rectangle goes from root
 * screen pixels through onPaper (margins and the growth of expanded grids so far) and then mapped
 * (scale, minus the pages already filled) to dots on the current page. place is the one step that
 * turns pages, through the surface's nextPage, and its page_ and shift_ then move every later
 * element. Once a page is refused, stopped_ is set and all further drawing is skipped.
 */
#include "printing/form_walker.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <vector>

#include "printing/document_shape.h"

namespace {

// What an edit box shows at most.
constexpr int kLongestWindowText = 1024;

// std::lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

// Bit flags for the sides of a grid cell that get a line; drawCell ors them together and tests
// each one.
enum Edge { kLeftEdge = 1, kTopEdge = 2, kRightEdge = 4, kBottomEdge = 8 };

struct GridColumn {
    int section;
    int left;  // screen pixels from the grid's left
    int width;
};

// Goes through the header in visual order, so moved columns print where the screen shows them.
// left adds only shown widths, so hidden sections leave no gap and the first shown column always
// starts at 0.
std::vector<GridColumn> visibleColumns(const QHeaderView& header) {
    std::vector<GridColumn> columns;
    int left = 0;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int section = header.logicalIndex(visual);
        if (header.isSectionHidden(section))
            continue;
        columns.push_back({section, left, header.sectionSize(section)});
        left += header.sectionSize(section);
    }
    return columns;
}

// All rows of the model, fetched to the end, or only those the grid shows whole.
std::vector<int> gridRows(QTableView& grid, bool expand) {
    QAbstractItemModel& model = *grid.model();
    std::vector<int> rows;
    if (expand) {
        // fetchMore is repeated until the model reports nothing more, so a lazily filled model is
        // read to its last row before rowCount is taken.
        while (model.canFetchMore(grid.rootIndex()))
            model.fetchMore(grid.rootIndex());
        for (int row = 0; row < model.rowCount(grid.rootIndex()); ++row) {
            if (!grid.isRowHidden(row))
                rows.push_back(row);
        }
        return rows;
    }
    const int shown = grid.viewport()->height();
    // Rows start at the one at the viewport's top; rowAt gives -1 when there is none, hence the
    // floor of 0. They stop at the first row whose bottom passes the viewport, so a partly shown
    // row and rows scrolled above are left out.
    for (int row = std::max(grid.rowAt(0), 0); row < model.rowCount(grid.rootIndex()); ++row) {
        if (grid.isRowHidden(row))
            continue;
        if (grid.rowViewportPosition(row) + grid.rowHeight(row) > shown)
            break;
        rows.push_back(row);
    }
    return rows;
}

QString cellText(const QTableView& grid, const QModelIndex& index) {
    const QVariant value = index.data(Qt::DisplayRole);
    // A styled delegate formats the value in the grid's locale; any other delegate, or none, falls
    // back to the value's plain string.
    if (const auto* styled = qobject_cast<const QStyledItemDelegate*>(grid.itemDelegateForIndex(index)))
        return styled->displayText(value, grid.locale());
    return value.toString();
}

// When the model gives no alignment for the cell or header, `otherwise` is used instead.
int alignmentOf(const QVariant& alignment, int otherwise) {
    return alignment.isValid() ? alignment.toInt() : otherwise;
}

}  // namespace

// Fixes the page geometry in dots. Example: margins of 20 and scaleY 2.5 on a 2750-dot page give
// topMargin_ 50 and usableHeight_ 2750 - 100 = 2650, so pageBottom is 2700. The pen is at least 1
// dot even below scale 0.5.
FormWalker::FormWalker(FormSurface& surface, const FormLayout& layout)
    : surface_(surface),
      layout_(layout),
      topMargin_(rounded(layout.margins.top() * surface.scaleY)),
      usableHeight_(surface.pageHeight - rounded(layout.margins.top() * surface.scaleY +
                                                 surface.scaleY * layout.margins.bottom())),
      penWidth_(std::max(1, rounded(surface.scaleX))) {}

bool FormWalker::walk(QWidget& root) {
    // Transparent mode keeps drawn text from filling its box with a background.
    surface_.painter->setBackgroundMode(Qt::TransparentMode);
    // On ink-only pages both antialias hints go off, so lines and text get no grey edge dots.
    if (surface_.inkOnly)
        surface_.painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, false);
    printWidget(root, QPoint(0, 0));
    return !stopped_;
}

void FormWalker::walkChildren(QWidget& parent, QPoint origin) {
    std::vector<QWidget*> children;
    for (QObject* object : parent.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !child->isWindow() && !child->isHidden())
            children.push_back(child);
    }
    // Sorts by top, then left; stable_sort keeps children at the same position in their order in
    // the children list.
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (QWidget* child : children) {
        // Checked before each child, so nothing more is drawn once a page was refused.
        if (stopped_)
            return;
        printWidget(*child, origin + child->pos());
    }
}

void FormWalker::printWidget(QWidget& widget, QPoint origin) {
    const QRect area(origin, widget.size());
    constexpr int oneLine = Qt::AlignVCenter | Qt::TextSingleLine;
    // Only grids get the area moved onto the paper here, because printGrid lays out its rows from
    // that rectangle. The first matching type wins and its own children are never walked; only
    // widgets of none of these types are descended into.
    if (auto* grid = qobject_cast<QTableView*>(&widget)) {
        printGrid(*grid, onPaper(area));
    } else if (const auto* shape = qobject_cast<const DocumentShape*>(&widget)) {
        printShape(*shape, area);
    } else if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        printLabel(*label, area);
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        printText(widget, edit->displayText(), area,
                  (edit->alignment() & Qt::AlignHorizontal_Mask) | oneLine);
    } else if (const auto* spinBox = qobject_cast<const QAbstractSpinBox*>(&widget)) {
        printText(widget, spinBox->text(), area, (spinBox->alignment() & Qt::AlignHorizontal_Mask) | oneLine);
    } else if (const auto* comboBox = qobject_cast<const QComboBox*>(&widget)) {
        // A combo box without a line edit prints left-aligned. Every one-line box keeps only the
        // horizontal bits of its alignment and is centred vertically.
        const int alignment = comboBox->lineEdit() ? comboBox->lineEdit()->alignment() : Qt::AlignLeft;
        printText(widget, comboBox->currentText(), area, (alignment & Qt::AlignHorizontal_Mask) | oneLine);
    } else if (const auto* textEdit = qobject_cast<const QTextEdit*>(&widget)) {
        printText(widget, textEdit->toPlainText(), area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    } else if (const auto* plainEdit = qobject_cast<const QPlainTextEdit*>(&widget)) {
        printText(widget, plainEdit->toPlainText(), area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    } else {
        walkChildren(widget, origin);
    }
}

void FormWalker::printLabel(const QLabel& label, const QRect& area) {
    // Placing the whole label first settles its page, so its picture or text is not split across a
    // break.
    const QRect bounds = place(onPaper(area));
    if (stopped_)
        return;
    // A label with a pixmap prints only the picture, stretched to the label's bounds, with
    // smoothing off on ink-only pages.
    const QPixmap picture = label.pixmap();
    if (!picture.isNull()) {
        surface_.painter->setRenderHint(QPainter::SmoothPixmapTransform, !surface_.inkOnly);
        surface_.painter->drawPixmap(bounds, picture);
        return;
    }
    QString text = label.text();
    // Rich text, whether declared or detected under AutoText, is reduced to plain text, so only
    // the words print.
    if (label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    int flags = static_cast<int>(label.alignment());
    if (label.wordWrap())
        flags |= Qt::TextWordWrap;
    // With a buddy, an ampersand marks a mnemonic instead of printing.
    if (label.buddy() != nullptr)
        flags |= Qt::TextShowMnemonic;
    // The text box is the contents rectangle, inset further by the label's margin on each side.
    const QRect contents =
        label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    // mapped rather than place: the page was already decided for the whole label, and neither the
    // page nor the growth has changed since.
    drawText(label.font(), mapped(onPaper(contents.translated(area.topLeft()))), text, flags);
}

void FormWalker::printText(const QWidget& widget, const QString& text, const QRect& area, int flags) {
    // Only the first 1024 characters are drawn.
    drawText(widget.font(), place(onPaper(area)), text.left(kLongestWindowText), flags);
}

void FormWalker::printShape(const DocumentShape& shape, const QRect& area) {
    const QRect bounds = place(onPaper(area));
    // The shape's pen width is scaled by the vertical scale alone: 1.5 pixels at scale 2.5 gives a
    // 4-dot pen.
    if (!stopped_)
        shape.draw(*surface_.painter, bounds, rounded(shape.pen().widthF() * surface_.scaleY));
}

void FormWalker::printGrid(QTableView& grid, const QRect& paper) {
    // A grid without a model prints nothing and adds no growth.
    if (grid.model() == nullptr)
        return;
    const QAbstractItemModel& model = *grid.model();
    const QHeaderView& header = *grid.horizontalHeader();
    const std::vector<GridColumn> columns = visibleColumns(header);
    // Even without grid lines some edges are drawn: the outer sides of the first and last columns,
    // the header's top and bottom, and the bottom of each row that closes a page.
    const bool lines = grid.showGrid();
    const int sideEdges = lines ? kLeftEdge | kRightEdge : 0;
    QPainter& painter = *surface_.painter;

    // Draws one cell of a row already placed on the page: its edges and its text, inset from the
    // edges it has.
    const auto drawCell = [&](const QRect& row, const GridColumn& column, size_t position, int edges,
                              const QFont& font, const QString& text, int alignment) {
        // The first and last columns always close the table's outer sides, whatever `edges` says.
        if (position == 0)
            edges |= kLeftEdge;
        if (position + 1 == columns.size())
            edges |= kRightEdge;
        // Horizontal positions are scaled straight from the grid's paper rectangle; only the
        // vertical position comes from the placed row.
        const int left = rounded((paper.left() + column.left) * surface_.scaleX);
        const int right = rounded((paper.left() + column.left + column.width) * surface_.scaleX);
        const QRect cell(left, row.top(), right - left, row.height());
        const int top = cell.top();
        const int bottom = cell.top() + cell.height();
        painter.setPen(QPen(Qt::black, penWidth_));
        if (edges & kTopEdge)
            painter.drawLine(left, top, right, top);
        if (edges & kBottomEdge)
            painter.drawLine(left, bottom, right, bottom);
        if (edges & kLeftEdge)
            painter.drawLine(left, top, left, bottom);
        if (edges & kRightEdge)
            painter.drawLine(right, top, right, bottom);
        const QFont dots = deviceFont(font);
        // Text is inset by a quarter of the device font's W advance, only on sides that have a
        // line.
        const int inset = QFontMetrics(dots, painter.device()).horizontalAdvance(u'W') / 4;
        const QRect inside =
            cell.adjusted(edges & kLeftEdge ? inset : 0, 0, edges & kRightEdge ? -inset : 0, 0);
        // Clipping to the cell cuts long text at the column edge. It is switched off again
        // afterwards so that later widgets draw unclipped.
        painter.setClipRect(cell);
        drawText(font, inside, text, alignment | Qt::TextSingleLine);
        painter.setClipping(false);
    };

    int top = paper.top();
    const int width = columns.empty() ? 0 : columns.back().left + columns.back().width;
    if (!header.isHidden()) {
        std::vector<QFont> fonts;
        // The header's height is that of the tallest font among the columns plus 4 pixels; a model
        // header font overrides the header's own. Without columns, the header font's height is
        // used.
        int height = columns.empty() ? QFontMetrics(header.font()).height() : 0;
        for (const GridColumn& column : columns) {
            const QVariant font = model.headerData(column.section, Qt::Horizontal, Qt::FontRole);
            fonts.push_back(font.isValid() ? font.value<QFont>() : header.font());
            height = std::max(height, QFontMetrics(fonts.back()).height());
        }
        height += 4;
        const QRect row = place(QRect(paper.left(), top, width, height));
        for (size_t i = 0; i < columns.size() && !stopped_; ++i) {
            const int section = columns[i].section;
            drawCell(row, columns[i], i, kTopEdge | kBottomEdge | sideEdges, fonts[i],
                     model.headerData(section, Qt::Horizontal).toString(),
                     alignmentOf(model.headerData(section, Qt::Horizontal, Qt::TextAlignmentRole),
                                 header.defaultAlignment()));
        }
        top += height;
    }

    // Rows use the grid's font height plus 4 pixels with lines, or 3 without, rather than the
    // grid's screen row heights.
    const int rowHeight = grid.fontMetrics().height() + (lines ? 4 : 3);
    const int rowEdges = lines ? kLeftEdge | kTopEdge | kRightEdge | kBottomEdge : 0;
    const std::vector<int> rows = gridRows(grid, layout_.expandGrids);
    for (size_t r = 0; r < rows.size() && !stopped_; ++r) {
        const QRect rowOnPaper(paper.left(), top, width, rowHeight);
        const QRect row = place(rowOnPaper);
        const QRect next = mapped(rowOnPaper.translated(0, rowHeight));
        // A row gets a bottom edge when it is the last row, or when the following row, mapped on
        // this page, would pass pageBottom. Example: with pageBottom 2700 and 60-dot rows, the row
        // after a row at 2600 ends at 2720, so the row at 2600 closes the page.
        const bool closesPage = r + 1 == rows.size() || next.top() + next.height() > pageBottom();
        for (size_t i = 0; i < columns.size(); ++i) {
            const QModelIndex index = model.index(rows[r], columns[i].section, grid.rootIndex());
            drawCell(row, columns[i], i, rowEdges | (closesPage ? kBottomEdge : 0), grid.font(),
                     cellText(grid, index),
                     alignmentOf(index.data(Qt::TextAlignmentRole), Qt::AlignLeft | Qt::AlignVCenter));
        }
        top += rowHeight;
    }
    // Adds to growth_ how much taller, or shorter, the printout is than the grid on screen.
    // Everything walked later moves with it, including widgets beside the grid further right.
    // Example: a 200-pixel grid that prints a 20-pixel header and 30 rows of 20 adds 420.
    if (layout_.expandGrids)
        growth_ += top - paper.top() - paper.height();
}

QRect FormWalker::onPaper(const QRect& inRoot) const {
    return inRoot.translated(layout_.margins.left(), layout_.margins.top() + growth_);
}

QRect FormWalker::mapped(const QRect& paper) const {
    // Each edge is rounded on its own and sizes are taken as differences, so rectangles that touch
    // on screen also touch in dots.
    const int left = rounded(paper.left() * surface_.scaleX);
    const int top = rounded(paper.top() * surface_.scaleY);
    const int right = rounded((paper.left() + paper.width()) * surface_.scaleX);
    const int bottom = rounded((paper.top() + paper.height()) * surface_.scaleY);
    // Example: an element at 2680 that is 60 dots high, with pageBottom 2700 and usable height
    // 2650, makes place add 20 to shift_ and move to page 2. down is then 20 - 2650 = -2630, so
    // the element's top lands at 50, the top margin.
    const int down = shift_ - (page_ - 1) * usableHeight_;
    return {left, top + down, right - left, bottom - top};
}

QRect FormWalker::place(const QRect& paper) {
    QRect dots = mapped(paper);
    // An element as tall as the usable height, or taller, is never moved and crosses the bottom
    // margin.
    if (dots.top() + dots.height() > pageBottom() && dots.height() < usableHeight_) {
        shift_ += pageBottom() - dots.top();
        ++page_;
        // A refused page still yields the rectangle on the new page; stopped_ makes the callers
        // draw nothing.
        if (!surface_.nextPage())
            stopped_ = true;
        dots = mapped(paper);
    }
    return dots;
}

void FormWalker::drawText(const QFont& screenFont, const QRect& dots, const QString& text, int flags) {
    if (stopped_)
        return;
    QPainter& painter = *surface_.painter;
    painter.setFont(deviceFont(screenFont));
    painter.setPen(Qt::black);
    QRect bounds = dots;
    // Right-aligned text is pulled in 2 screen pixels from the right edge.
    if (flags & Qt::AlignRight)
        bounds.setRight(bounds.right() - rounded(2 * surface_.scaleX));
    painter.drawText(bounds, flags | Qt::TextExpandTabs, text);
}

QFont FormWalker::deviceFont(const QFont& screenFont) const {
    QFont font = screenFont;
    // QFontInfo gives the pixel size the screen font really renders at, even for a font set in
    // points. That size times the vertical scale becomes the device size, at least 1.
    font.setPixelSize(std::max(1, rounded(QFontInfo(screenFont).pixelSize() * surface_.scaleY)));
    if (surface_.inkOnly)
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    return font;
}
