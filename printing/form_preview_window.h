#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QTimer>
#include <optional>

#include "printing/form_printer.h"
#include "printing/preview_zoom.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

// "打印预览" of a form printer: its pages as pictures, with the paper and the left and top margins
// to change, zoom, printer set-up and print. A change of paper renders the pages at once; an edit
// of a size or margin renders them two seconds after the last edit. Covers the screen; a fixed
// preview has no title bar and cannot be moved.
class FormPreviewWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kRenderDelayMillis = 2000;

    explicit FormPreviewWindow(FormPrinter& printer, QWidget* parent = nullptr);

    // What printing from the window came to; nothing when it was not printed.
    const std::optional<FormPrintOutcome>& printOutcome() const { return printOutcome_; }

    QToolButton* printButton() const { return printButton_; }
    QToolButton* printerSetUpButton() const { return printerSetUpButton_; }
    QToolButton* zoomInButton() const { return zoomInButton_; }
    QToolButton* zoomOutButton() const { return zoomOutButton_; }
    QToolButton* closeButton() const { return closeButton_; }
    QComboBox* paperList() const { return paperList_; }
    QSpinBox* paperWidthField() const { return widthField_; }
    QSpinBox* paperHeightField() const { return heightField_; }
    QSpinBox* leftMarginField() const { return leftMarginField_; }
    QSpinBox* topMarginField() const { return topMarginField_; }
    QScrollArea* scrollArea() const { return scrollArea_; }
    // The page pictures at zoom 1, and the widgets that show them at the zoom.
    const QList<QImage>& pagePictures() const { return pictures_; }
    const QList<QWidget*>& pageViews() const { return pageViews_; }
    double zoom() const { return zoom_.factor(); }
    // Whether an edit is waiting for the pages to be rendered again.
    bool renderPending() const { return renderTimer_.isActive(); }

    // Renders the pages again at zoom 1, at once.
    void renderPages();

  private:
    QWidget* buildToolBar();
    void showPaper();
    void choosePaper(int index);
    void editPaperSize();
    void editMargins();
    void zoomIn();
    void zoomOut();
    void arrangeInGrid();
    // Puts the pages at `positions`, `zoomed` in size or else at the size of their pictures.
    void placePages(const QList<QPoint>& positions, QSize zoomed);
    void print();
    void setUpPrinter();

    FormPrinter& printer_;
    std::optional<FormPrintOutcome> printOutcome_;
    PreviewZoom zoom_;
    QTimer renderTimer_;
    QList<QImage> pictures_;
    QList<QWidget*> pageViews_;
    QToolButton* printButton_;
    QToolButton* printerSetUpButton_;
    QToolButton* zoomInButton_;
    QToolButton* zoomOutButton_;
    QToolButton* closeButton_;
    QComboBox* paperList_;
    QSpinBox* widthField_;
    QSpinBox* heightField_;
    QSpinBox* leftMarginField_;
    QSpinBox* topMarginField_;
    QLabel* pageCount_;
    QScrollArea* scrollArea_;
    QWidget* pageArea_;
};
