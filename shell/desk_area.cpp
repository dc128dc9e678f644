/*
 * Paints a gradient background with the station's name and a subtitle, and places seven picture
 * buttons in a column at the right. Their positions and sizes are fractions of the area's width
 * and height, recomputed on every resize. A record grid handed over by setGrid becomes a child of
 * the area and is given the area's whole rectangle.
 */
#include "shell/desk_area.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTableView>

namespace {

// Tops of the buttons as fractions of the background's height, below the 33-pixel title strip.
constexpr std::array<double, DeskArea::kPictureButtons> kTops = {0.05357, 0.19048, 0.32738, 0.46429,
                                                                 0.60119, 0.73810, 0.875};
// The buttons start at this fraction of the width, and the text on the left stops 40 pixels short
// of it.
constexpr double kLeft = 0.79419;
constexpr double kWidth = 0.19697;
constexpr double kHeight = 0.125;

}  // namespace

PictureButton::PictureButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral(
        "QPushButton { color: #12305a; font-size: 17px; font-weight: bold; border: 1px solid #7f9cc4;"
        " border-radius: 6px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfefe, stop:1 "
        "#d4e1f2); }"
        "QPushButton:hover { color: #8a1c00; border-color: #d9822b;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff8e6, stop:1 #ffd98a); }"
        "QPushButton:pressed { background: #f5c060; }"
        "QPushButton:disabled { color: #9aa5b5; background: #e8edf3; border-color: #c3ccd8; }"));
}

DeskArea::DeskArea(QWidget* parent) : QWidget(parent) {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new PictureButton(QString(), this);
        // Names run pictureButton1 to pictureButton7, one-based, while pictureButton() takes a
        // zero-based index.
        buttons_[i]->setObjectName(QStringLiteral("pictureButton%1").arg(i + 1));
    }
}

void DeskArea::setGrid(QTableView* grid) {
    grid_ = grid;
    // As a child the grid is positioned by layoutChildren; layout runs at once so the grid is
    // sized without waiting for a resize.
    grid_->setParent(this);
    layoutChildren();
}

void DeskArea::setStationName(const QString& name) {
    stationName_ = name;
    update();
}

void DeskArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x2d, 0x5f, 0x9e));
    sky.setColorAt(1, QColor(0xb9, 0xd1, 0xea));
    painter.fillRect(rect(), sky);
    // Example at 990×672: the buttons start at x 786, so the title box is 746 wide; the big font
    // is max(18, 672/14) = 48 points and the small one max(11, 672/36) = 18.
    const int textWidth = static_cast<int>(width() * kLeft) - 40;
    QFont big = font();
    big.setPointSize(std::max(18, height() / 14));
    big.setBold(true);
    painter.setFont(big);
    painter.setPen(QColor(255, 255, 255, 235));
    painter.drawText(QRect(30, height() / 4, textWidth, height() / 5), Qt::AlignLeft | Qt::AlignVCenter,
                     stationName_.isEmpty() ? QStringLiteral("汽车站售票系统") : stationName_);
    QFont small = font();
    small.setPointSize(std::max(11, height() / 36));
    painter.setFont(small);
    painter.setPen(QColor(255, 255, 255, 190));
    painter.drawText(QRect(34, height() / 4 + height() / 5, textWidth, height() / 10),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("售票 · 检票 · 结算 · 调度 · 行李保管"));
}

void DeskArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void DeskArea::layoutChildren() {
    const double w = width();
    const double h = height();
    // Example at height 672: the first top is 36, tops lie about 92 pixels apart, and each button
    // is 84−4 = 80 high, leaving a 12-pixel gap; the last ends at 588+80 = 668.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // The title strip sits above this area, so the 33 pixels of its height are already spent.
        buttons_[i]->setGeometry(static_cast<int>(kLeft * w), static_cast<int>(kTops[i] * h),
                                 static_cast<int>(kWidth * w), static_cast<int>(kHeight * h) - 4);
    }
    // Until setGrid runs there is no grid, and only the buttons are placed.
    if (grid_ != nullptr)
        grid_->setGeometry(rect());
}
