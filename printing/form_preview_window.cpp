/*
 * Shows a form printer's pages as pictures in a scrolled, full-screen dialog and lets the user
 * change paper, margins, zoom and printer before printing. Paper and margin widgets write straight
 * into the FormPrinter; pages are then rebuilt from it, either at once or through a single-shot
 * timer. Rebuilding always returns to zoom 1 with pages stacked in one column. Zooming lays the
 * same pictures out in a grid at the zoomed size. Printing stores the printer's outcome and closes
 * the dialog as accepted.
 */
#include "printing/form_preview_window.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Upper limit of every size and margin field.
constexpr int kLargestField = 10000;
// Paper fields hold tenths of a millimetre, so one step is 10 mm.
constexpr int kPaperStep = 100;
constexpr int kMarginStep = 10;

QToolButton* toolButton(const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(hint);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Fields start at 1, so a size or margin can never be entered as zero.
QSpinBox* numberField(int step, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setRange(1, kLargestField);
    field->setSingleStep(step);
    field->setAlignment(Qt::AlignRight);
    return field;
}

// A page picture stretched over the widget; only the part on screen is ever scaled, so a large
// zoom of many pages costs no memory.
class PageView : public QWidget {
  public:
    PageView(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
        // The picture covers the whole widget, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretches the picture to the widget, which is how zoom works without scaled copies.
        painter.drawImage(rect(), picture_);
    }

  private:
    QImage picture_;
};

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

// Every child except the page area is created with this dialog as parent. The page area is handed
// to the scroll area, which takes ownership of it.
FormPreviewWindow::FormPreviewWindow(FormPrinter& printer, QWidget* parent)
    : QDialog(parent),
      printer_(printer),
      printButton_(toolButton(QStringLiteral("打印"), this)),
      printerSetUpButton_(toolButton(QStringLiteral("打印机设置"), this)),
      zoomInButton_(toolButton(QStringLiteral("放大显示"), this)),
      zoomOutButton_(toolButton(QStringLiteral("缩小显示"), this)),
      closeButton_(toolButton(QStringLiteral("关闭"), this)),
      paperList_(new QComboBox(this)),
      widthField_(numberField(kPaperStep, this)),
      heightField_(numberField(kPaperStep, this)),
      leftMarginField_(numberField(kMarginStep, this)),
      topMarginField_(numberField(kMarginStep, this)),
      pageCount_(new QLabel(this)),
      scrollArea_(new QScrollArea(this)),
      pageArea_(new QWidget) {
    setWindowTitle(QStringLiteral("打印预览"));
    if (printer_.fixedPreview())
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    // Covers the whole screen of the parent, or the primary screen when there is none.
    setGeometry(screen->geometry());

    // The list order must match the PaperSize values, since showPaper and choosePaper convert
    // between index and enum.
    paperList_->addItems(PaperSizeNames());
    scrollArea_->setWidget(pageArea_);
    scrollArea_->setBackgroundRole(QPalette::Dark);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    pageArea_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (printer_.fixedPreview()) {
        // Without a title bar the window names itself.
        auto* caption = new QLabel(windowTitle(), this);
        caption->setObjectName(QStringLiteral("caption"));
        caption->setContentsMargins(10, 4, 10, 4);
        caption->setAutoFillBackground(true);
        caption->setBackgroundRole(QPalette::Highlight);
        caption->setForegroundRole(QPalette::HighlightedText);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        layout->addWidget(caption);
    }
    layout->addWidget(buildToolBar());
    layout->addWidget(scrollArea_, 1);

    renderTimer_.setSingleShot(true);
    renderTimer_.setInterval(kRenderDelayMillis);
    connect(&renderTimer_, &QTimer::timeout, this, &FormPreviewWindow::renderPages);
    connect(printButton_, &QToolButton::clicked, this, &FormPreviewWindow::print);
    connect(printerSetUpButton_, &QToolButton::clicked, this, &FormPreviewWindow::setUpPrinter);
    connect(zoomInButton_, &QToolButton::clicked, this, &FormPreviewWindow::zoomIn);
    connect(zoomOutButton_, &QToolButton::clicked, this, &FormPreviewWindow::zoomOut);
    connect(closeButton_, &QToolButton::clicked, this, &QDialog::reject);
    // `activated` fires only on a user choice, not when showPaper sets the index.
    connect(paperList_, &QComboBox::activated, this, &FormPreviewWindow::choosePaper);
    connect(widthField_, &QSpinBox::valueChanged, this, &FormPreviewWindow::editPaperSize);
    connect(heightField_, &QSpinBox::valueChanged, this, &FormPreviewWindow::editPaperSize);
    connect(leftMarginField_, &QSpinBox::valueChanged, this, &FormPreviewWindow::editMargins);
    connect(topMarginField_, &QSpinBox::valueChanged, this, &FormPreviewWindow::editMargins);

    // Re-applies the current paper so its width and height are refreshed before they are shown,
    // for example from the printer's default page. A custom paper keeps its values.
    printer_.setPaperSize(printer_.paperSize());
    showPaper();
    renderPages();
}

QWidget* FormPreviewWindow::buildToolBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    const auto caption = [bar](const QString& text) { return new QLabel(text, bar); };
    row->addWidget(printButton_);
    row->addWidget(printerSetUpButton_);
    row->addWidget(separator(bar));
    row->addWidget(zoomInButton_);
    row->addWidget(zoomOutButton_);
    row->addWidget(separator(bar));
    row->addWidget(caption(QStringLiteral("纸张类型")));
    row->addWidget(paperList_);
    row->addWidget(caption(QStringLiteral("宽")));
    row->addWidget(widthField_);
    row->addWidget(caption(QStringLiteral("高")));
    row->addWidget(heightField_);
    row->addWidget(caption(QStringLiteral("(0.1毫米)")));
    row->addWidget(separator(bar));
    row->addWidget(caption(QStringLiteral("左边距")));
    row->addWidget(leftMarginField_);
    row->addWidget(caption(QStringLiteral("上边距")));
    row->addWidget(topMarginField_);
    // The stretch pushes the page count and the close button to the right end.
    row->addStretch();
    row->addWidget(pageCount_);
    row->addWidget(separator(bar));
    row->addWidget(closeButton_);
    return bar;
}

void FormPreviewWindow::showPaper() {
    // Setting the fields would otherwise emit valueChanged and start a delayed render for values
    // that came from the printer. The blockers release when the method returns.
    const QSignalBlocker blockList(paperList_);
    const QSignalBlocker blockWidth(widthField_);
    const QSignalBlocker blockHeight(heightField_);
    const QSignalBlocker blockLeft(leftMarginField_);
    const QSignalBlocker blockTop(topMarginField_);
    paperList_->setCurrentIndex(static_cast<int>(printer_.paperSize()));
    widthField_->setValue(printer_.paperWidth());
    heightField_->setValue(printer_.paperHeight());
    leftMarginField_->setValue(printer_.margins().left());
    topMarginField_->setValue(printer_.margins().top());
    const bool custom = printer_.paperSize() == PaperSize::Custom;
    // Width and height are editable only for a custom paper; the printer ignores them for any
    // other paper too.
    widthField_->setEnabled(custom);
    heightField_->setEnabled(custom);
}

void FormPreviewWindow::choosePaper(int index) {
    // A choice renders immediately; only typed sizes and margins wait for the timer.
    printer_.setPaperSize(static_cast<PaperSize>(index));
    showPaper();
    renderPages();
}

void FormPreviewWindow::editPaperSize() {
    // Both fields are written, whichever one changed.
    printer_.setPaperWidth(widthField_->value());
    printer_.setPaperHeight(heightField_->value());
    // Restarting the single-shot timer on each edit means only the last of a burst of edits
    // triggers a render.
    renderTimer_.start();
}

void FormPreviewWindow::editMargins() {
    // Only left and top are editable; right and bottom keep the printer's values.
    QMargins margins = printer_.margins();
    margins.setLeft(leftMarginField_->value());
    margins.setTop(topMarginField_->value());
    printer_.setMargins(margins);
    renderTimer_.start();
}

void FormPreviewWindow::renderPages() {
    // Stops any pending delayed render so the same state is not rendered twice.
    renderTimer_.stop();
    qDeleteAll(pageViews_);
    pageViews_.clear();
    // Fresh pictures are at zoom 1, so any zoom is dropped with the old views.
    zoom_.reset();
    pictures_ = printer_.pagePictures();
    QList<QPoint> positions;
    // Trace: with page heights h1 and h2, the first page gets y 10 and the second 10 + h1 + 20.
    // Every page has x 10.
    int lowest = -10;  // the first page sits 10 pixels down, the others 20 below the one before
    for (const QImage& picture : std::as_const(pictures_)) {
        positions.append(QPoint(10, lowest + 20));
        lowest += 20 + picture.height();
        auto* view = new PageView(picture, pageArea_);
        view->setObjectName(QStringLiteral("page%1").arg(pageViews_.size() + 1));
        view->show();
        pageViews_.append(view);
    }
    pageCount_->setText(QStringLiteral("共 %1 页").arg(pictures_.size()));
    // An invalid size makes each view take its picture's own size.
    placePages(positions, QSize());
}

void FormPreviewWindow::zoomIn() {
    if (pictures_.isEmpty())
        return;
    // The first picture's size sets the zoom's limit. Every picture has the same size, since
    // pagePictures draws each at one size.
    zoom_.zoomIn(pictures_.first().size());
    arrangeInGrid();
}

void FormPreviewWindow::zoomOut() {
    // No empty check here: arrangeInGrid returns when there are no pages.
    zoom_.zoomOut();
    arrangeInGrid();
}

void FormPreviewWindow::arrangeInGrid() {
    if (pictures_.isEmpty())
        return;
    const QSize page = zoom_.scaled(pictures_.first().size());
    // Example: a 1000-pixel viewport and 300-pixel pages give 1000 / 320 = 3 columns, at x 10, 320
    // and 630. A page wider than the viewport still gets one column.
    const int columns = std::max(1, scrollArea_->viewport()->width() / (page.width() + 20));
    QList<QPoint> positions;
    for (qsizetype i = 0; i < pictures_.size(); ++i) {
        const int column = static_cast<int>(i % columns);
        const int row = static_cast<int>(i / columns);
        positions.append(QPoint((page.width() + 10) * column + 10, (page.height() + 10) * row + 10));
    }
    placePages(positions, page);
}

void FormPreviewWindow::placePages(const QList<QPoint>& positions, QSize zoomed) {
    QSize extent(0, 0);
    for (qsizetype i = 0; i < pageViews_.size(); ++i) {
        QWidget* view = pageViews_[i];
        view->setGeometry(QRect(positions[i], zoomed.isValid() ? zoomed : pictures_[i].size()));
        // QRect's right() is its last pixel, so +11 leaves a 10-pixel border past the last page.
        // Example: x 10, width 300 gives right 309 and extent 320.
        extent = extent.expandedTo(QSize(view->geometry().right() + 11, view->geometry().bottom() + 11));
    }
    pageArea_->resize(extent);
    const bool hasPages = !pictures_.isEmpty();
    printButton_->setEnabled(hasPages);
    zoomInButton_->setEnabled(hasPages && zoom_.canZoomIn(pictures_.first().size()));
    zoomOutButton_->setEnabled(hasPages && zoom_.canZoomOut());
    // A new layout always starts scrolled to the top left.
    scrollArea_->horizontalScrollBar()->setValue(0);
    scrollArea_->verticalScrollBar()->setValue(0);
}

void FormPreviewWindow::print() {
    // The dialog closes as accepted even when the outcome holds an error; the caller reads it
    // through printOutcome.
    printOutcome_ = printer_.print();
    accept();
}

void FormPreviewWindow::setUpPrinter() {
    QPrinter printer(QPrinter::HighResolution);
    // The dialog opens on the form printer's current target and page.
    printer_.setUpPrinter(printer);
    QPrintDialog dialog(&printer, this);
    // Cancelling leaves the target, paper and pages unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Takes the chosen printer and page; the paper switches to Default so it follows that page.
    printer_.usePrinter(printer);
    showPaper();
    renderPages();
}
