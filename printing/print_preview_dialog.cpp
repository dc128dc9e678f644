/*
 * Shows the print engine's current page image in a scroll area, under a toolbar with print,
 * zoom-in, zoom-out and close buttons. The constructor builds and wires the widgets, then shows
 * the page through showPage. showPage resets the shared PreviewZoom, and zoomIn and zoomOut change
 * it; all three then redraw through showAtZoom. showAtZoom reads the page from the engine on every
 * call, so a redraw picks up whatever page the engine holds then.
 */
#include "printing/print_preview_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "printing/print_engine.h"

namespace {

QToolButton* toolButton(const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(text);
    return button;
}

}  // namespace

PrintPreviewDialog::PrintPreviewDialog(PrintEngine& engine, QWidget* parent)
    : QDialog(parent),
      engine_(engine),
      scrollArea_(new QScrollArea(this)),
      pageLabel_(new QLabel),
      printButton_(toolButton(QStringLiteral("打印"), this)),
      zoomInButton_(toolButton(QStringLiteral("放大显示"), this)),
      zoomOutButton_(toolButton(QStringLiteral("缩小显示"), this)),
      closeButton_(toolButton(QStringLiteral("关闭"), this)) {
    setWindowTitle(QStringLiteral("打印预览"));
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    // The label is made without a parent; setWidget hands its ownership to the scroll area.
    scrollArea_->setWidget(pageLabel_);
    scrollArea_->setBackgroundRole(QPalette::Dark);

    auto* toolBar = new QHBoxLayout;
    for (QToolButton* button : {printButton_, zoomInButton_, zoomOutButton_, closeButton_})
        toolBar->addWidget(button);
    toolBar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolBar);
    layout->addWidget(scrollArea_);

    connect(printButton_, &QToolButton::clicked, this, &PrintPreviewDialog::printPage);
    connect(zoomInButton_, &QToolButton::clicked, this, &PrintPreviewDialog::zoomIn);
    connect(zoomOutButton_, &QToolButton::clicked, this, &PrintPreviewDialog::zoomOut);
    connect(closeButton_, &QToolButton::clicked, this, &QDialog::reject);
    showPage();
}

void PrintPreviewDialog::showPage() {
    zoom_.reset();
    showAtZoom();
}

void PrintPreviewDialog::showAtZoom() {
    const QImage& page = engine_.pageImage();
    // With a null page, all three page buttons are disabled and the label shows a text instead of
    // a pixmap.
    printButton_->setEnabled(!page.isNull());
    zoomInButton_->setEnabled(!page.isNull() && zoom_.canZoomIn(page.size()));
    zoomOutButton_->setEnabled(!page.isNull() && zoom_.canZoomOut());
    if (page.isNull()) {
        pageLabel_->setText(QStringLiteral("没有可预览的页面"));
        pageLabel_->adjustSize();
        return;
    }
    pageLabel_->setPixmap(QPixmap::fromImage(page.scaled(zoom_.scaled(page.size()))));
    // adjustSize resizes the label to the scaled pixmap so the scroll range fits it; each redraw
    // then scrolls back to the top left.
    pageLabel_->adjustSize();
    scrollArea_->horizontalScrollBar()->setValue(0);
    scrollArea_->verticalScrollBar()->setValue(0);
}

void PrintPreviewDialog::printPage() {
    // The driver printer is selected before the page is printed; accept then closes the dialog as
    // accepted.
    engine_.selectDriverPrinter();
    engine_.printPageByDriver();
    accept();
}

void PrintPreviewDialog::zoomIn() {
    // The page size is passed because the zoom-in limit depends on it, the same size the zoom-in
    // button's state is checked against.
    zoom_.zoomIn(engine_.pageImage().size());
    showAtZoom();
}

void PrintPreviewDialog::zoomOut() {
    zoom_.zoomOut();
    showAtZoom();
}
