#pragma once

#include <QWidget>
#include <array>

#include "inspection/panel_layout.h"

class ClickableLabel;
class QLabel;

// The inspection record sheet as it is printed on A4: the title, the unit and the time, the
// header row left blank for handwriting, the ten items with their requirements and result marks,
// the overall result, the reasons, the signatures and the footnote, in a ruled frame.
class RecordSheet : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kItems = 10;
    static constexpr int kWidth = 580;
    static constexpr int kHeight = 700;

    explicit RecordSheet(QWidget* parent = nullptr);

    // Draws the sheet at `percent` of its screen size: 100 on the screen, larger for paper.
    void setScale(int percent);

    ClickableLabel* title = nullptr;
    QLabel* unitLine = nullptr;
    QLabel* timeLine = nullptr;
    std::array<ClickableLabel*, kItems> names{};
    std::array<ClickableLabel*, kItems> requirements{};
    std::array<ClickableLabel*, kItems> marks{};
    QLabel* resultLine = nullptr;
    ClickableLabel* reasonLine = nullptr;
    ClickableLabel* remarkCaption = nullptr;
    ClickableLabel* footnote = nullptr;

  signals:
    // Items count from 1.
    void markClicked(int item);
    void itemClicked(int item);
    void reasonClicked();
    void footnoteClicked();
    // The title or the words "处理意见".
    void headingClicked();

  private:
    QLabel* text(const QString& caption, const QRect& place, int fontPixels, Qt::Alignment alignment,
                 bool bold = false);
    ClickableLabel* clickable(const QRect& place, int fontPixels, Qt::Alignment alignment, bool bold = false);
    void rule(const QRect& place, bool vertical);

    PanelLayout layout_;
};
