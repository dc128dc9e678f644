#pragma once

#include <QList>
#include <QWidget>

#include "inspection/panel_layout.h"

class QLabel;
struct PassNoticeTexts;

// The numbered pass notice of an inspection, 393 × 472 screen pixels, printed and never shown.
// Its fixed elements (titles, captions, underlines, the note on the three copies) print only on
// blank paper; on pre-printed forms only the number, bus, inspector and time print.
class PassNoticePanel : public QWidget {
    Q_OBJECT
  public:
    explicit PassNoticePanel(QWidget* parent = nullptr);

    void showTexts(const PassNoticeTexts& texts);
    void setFixedElementsShown(bool shown);

    QLabel* title1 = nullptr;
    QLabel* title2 = nullptr;
    QLabel* number = nullptr;
    QLabel* bus = nullptr;
    QLabel* inspector = nullptr;
    QLabel* time = nullptr;
    // The titles, the captions, the underlines and the copy note.
    QList<QWidget*> fixedElements;

  private:
    QLabel* text(const QString& caption, const QRect& place, int fontPixels, Qt::Alignment alignment,
                 bool bold = false);

    PanelLayout layout_;
};
