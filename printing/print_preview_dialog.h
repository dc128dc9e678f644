#pragma once

#include <QDialog>

#include "printing/preview_zoom.h"

class QLabel;
class QScrollArea;
class QToolButton;
class PrintEngine;

// "打印预览": the engine's page image as it will print, with zoom, print and close. The print
// button prints the page through the driver and closes the window.
class PrintPreviewDialog : public QDialog {
    Q_OBJECT
  public:
    explicit PrintPreviewDialog(PrintEngine& engine, QWidget* parent = nullptr);

    QLabel* pageLabel() const { return pageLabel_; }
    QToolButton* printButton() const { return printButton_; }
    QToolButton* zoomInButton() const { return zoomInButton_; }
    QToolButton* zoomOutButton() const { return zoomOutButton_; }
    QToolButton* closeButton() const { return closeButton_; }
    double zoom() const { return zoom_.factor(); }

    // Shows the engine's current page again at zoom 1.
    void showPage();

  private:
    void printPage();
    void zoomIn();
    void zoomOut();
    void showAtZoom();

    PrintEngine& engine_;
    PreviewZoom zoom_;
    QScrollArea* scrollArea_;
    QLabel* pageLabel_;
    QToolButton* printButton_;
    QToolButton* zoomInButton_;
    QToolButton* zoomOutButton_;
    QToolButton* closeButton_;
};
