#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

class QLabel;
class QTableView;
class SettlementSheet;
class SheetRowsModel;

// The printed settlement sheet: title, number with its bar code, issue and departure times, the
// trip line, the grid of destinations, the totals line and the footer, placed at fixed positions
// so that it fills a third of an A4 continuous sheet. It is printed enlarged, so every element can
// be scaled together.
class SettlementSheetPanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kScreenBarHeight = 16;
    static constexpr int kPrintBarHeight = 18;

    SettlementSheetPanel(const SettlementSheet& sheet, QWidget* parent = nullptr);

    // Shows the sheet as it stands.
    void showSheet();
    // Sizes every element, its font and the bar code by `scale` (1 on the screen).
    void setScale(double scale);
    // The sheet number as a Code 128 (set C) bar code of that bar height.
    void drawBarcode(int barHeight);

    QLabel* titleLabel = nullptr;
    QLabel* numberLabel = nullptr;
    QLabel* barcodeLabel = nullptr;
    QLabel* issuedLabel = nullptr;
    QLabel* departureLabel = nullptr;
    QLabel* tripLabel = nullptr;
    QTableView* rowGrid = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* footerLabel = nullptr;
    SheetRowsModel* rowsModel = nullptr;

  private:
    struct Placed {
        QWidget* widget;
        QRect geometry;  // at scale 1
        int fontPixels;
    };
    QLabel* place(const QRect& geometry, int fontPixels, const QString& name);
    void scaleGrid();

    const SettlementSheet& sheet_;
    QList<Placed> placed_;
    QList<int> columnWidths_;
    double scale_ = 1;
};
