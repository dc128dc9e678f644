/*
 * Builds the printable record sheet from plain labels, clickable labels and ruling lines, each
 * registered with a PanelLayout at its place on a 580 × 700 screen sheet. Clicks on the clickable
 * labels become the sheet's signals, and the item rows pass their 1-based item number. Callers
 * fill in the text through the public pointers. setScale can be called again at any time to redraw
 * every element and font at a new percent.
 */
#include "inspection/record_sheet.h"

#include <QLabel>

#include "inspection/clickable_label.h"
#include "printing/document_shape.h"

namespace {

// Where the item rows begin; the last one ends where the result part begins.
constexpr std::array<int, RecordSheet::kItems + 1> kRowTops{103, 147, 183, 228, 264, 308,
                                                            366, 401, 453, 480, 516};

constexpr int kFrameLeft = 4;
constexpr int kFrameRight = 573;
constexpr int kFrameTop = 58;
constexpr int kFrameBottom = 693;
constexpr int kHeadsTop = 80;
constexpr int kFootnoteTop = 620;
constexpr int kItemColumnRight = 94;
constexpr int kResultColumnLeft = 493;

constexpr Qt::Alignment kLeftMiddle = Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

RecordSheet::RecordSheet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("recordSheet"));
    // Black on white paper, whatever the area around the sheet is painted with.
    QPalette paper = palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::WindowText, Qt::black);
    setPalette(paper);
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setAutoFillBackground(true);

    // A click on the title emits headingClicked, the same signal as the remark caption.
    title = clickable(QRect(kFrameLeft, 0, 565, 23), 21, Qt::AlignCenter, true);
    connect(title, &ClickableLabel::clicked, this, &RecordSheet::headingClicked);
    unitLine = text(QString(), QRect(kFrameLeft + 2, 40, 370, 16), 12, kLeftMiddle);
    // Width kWidth - 380 = 200 carries the time line to the sheet's right edge.
    timeLine = text(QString(), QRect(380, 40, kWidth - 380, 16), 12, kLeftMiddle);
    // text() turns wrapping on for left-aligned labels; these two are switched back so each stays
    // on one line.
    for (QLabel* line : {unitLine, timeLine})
        line->setWordWrap(false);

    // An outline with no fill. Because it ignores the mouse, clicks pass through it to any widget
    // underneath.
    auto* frame = new DocumentShape(DocumentShape::Kind::Rectangle, this);
    frame->setBrush(Qt::NoBrush);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The frame edges are inclusive, so its size is 573 - 4 + 1 = 570 by 693 - 58 + 1 = 636.
    layout_.add(frame,
                QRect(kFrameLeft, kFrameTop, kFrameRight - kFrameLeft + 1, kFrameBottom - kFrameTop + 1));

    // The header row: the plate and the notice number are written in by hand.
    text(QStringLiteral("车 牌 号"), QRect(19, kFrameTop + 1, 72, kHeadsTop - kFrameTop - 1), 13, kLeftMiddle,
         true);
    text(QStringLiteral("合格通知书编号"), QRect(330, kFrameTop + 1, 107, kHeadsTop - kFrameTop - 1), 13,
         Qt::AlignCenter, true);
    // Rules on both sides of the notice-number head, running down the header row from 58 to 80.
    rule(QRect(330, kFrameTop, 1, kHeadsTop - kFrameTop), true);
    rule(QRect(437, kFrameTop, 1, kHeadsTop - kFrameTop), true);

    // The column heads.
    const int headHeight = kRowTops.front() - kHeadsTop;
    text(QStringLiteral("例 检 项 目"),
         QRect(kFrameLeft, kHeadsTop, kItemColumnRight - kFrameLeft, headHeight), 13, Qt::AlignCenter);
    text(QStringLiteral("技   术   要   求"),
         QRect(kItemColumnRight, kHeadsTop, kResultColumnLeft - kItemColumnRight, headHeight), 13,
         Qt::AlignCenter);
    text(QStringLiteral("检 查 结 果"),
         QRect(kResultColumnLeft, kHeadsTop, kFrameRight - kResultColumnLeft, headHeight), 13,
         Qt::AlignCenter);

    // Each row is as tall as the gap between its top and the next entry: row 1 spans 147 - 103 =
    // 44. Its labels are inset one pixel at top and bottom so they clear the rules.
    for (int n = 1; n <= kItems; ++n) {
        const int top = kRowTops[n - 1];
        const int height = kRowTops[n] - top;
        // Right-aligned, so that "10、" fits; only the blank right half of "、" lies under the name.
        text(QStringLiteral("%1、").arg(n), QRect(kFrameLeft + 1, top + 1, 24, height - 2), 12,
             Qt::AlignRight | Qt::AlignVCenter)
            ->setObjectName(QStringLiteral("itemNumber%1").arg(n));
        ClickableLabel* name = clickable(QRect(26, top + 1, 64, height - 2), 12, kLeftMiddle);
        ClickableLabel* requirement = clickable(QRect(100, top + 1, 388, height - 2), 12, kLeftMiddle);
        ClickableLabel* mark = clickable(QRect(505, top + 1, 59, height - 2), 20, Qt::AlignCenter);
        // n is captured by value, so each row's lambdas report their own item. A click on the name
        // or the requirement reports the item; a click on the mark reports the mark.
        for (ClickableLabel* label : {name, requirement})
            connect(label, &ClickableLabel::clicked, this, [this, n] { emit itemClicked(n); });
        connect(mark, &ClickableLabel::clicked, this, [this, n] { emit markClicked(n); });
        names[n - 1] = name;
        requirements[n - 1] = requirement;
        marks[n - 1] = mark;
    }

    // Starts at 520, just under the last row's lower rule at 516.
    resultLine = text(QString(), QRect(100, 520, 469, 16), 12, kLeftMiddle);
    reasonLine = clickable(QRect(101, 538, 469, 67), 12, Qt::AlignLeft | Qt::AlignTop);
    connect(reasonLine, &ClickableLabel::clicked, this, &RecordSheet::reasonClicked);
    // The line breaks stack the four characters down a column 16 pixels wide.
    remarkCaption = clickable(QRect(40, 530, 16, 76), 14, Qt::AlignCenter, true);
    remarkCaption->setText(QStringLiteral("处\n理\n意\n见"));
    connect(remarkCaption, &ClickableLabel::clicked, this, &RecordSheet::headingClicked);
    text(QStringLiteral("检验员签名：                 驾驶员签名："), QRect(212, 605, 340, 15), 12,
         kLeftMiddle);
    // Runs from just under the footnote rule at 620 to one pixel above the frame bottom: 693 - 620
    // - 3 = 70 pixels high.
    footnote = clickable(QRect(8, kFootnoteTop + 2, 562, kFrameBottom - kFootnoteTop - 3), 12,
                         Qt::AlignLeft | Qt::AlignVCenter);
    connect(footnote, &ClickableLabel::clicked, this, &RecordSheet::footnoteClicked);

    // The ruling: a line under the header row and the heads, under each item and above the
    // footnote; the item column down to the footnote, the result column down to the results.
    for (int top : kRowTops)
        rule(QRect(kFrameLeft, top, kFrameRight - kFrameLeft, 1), false);
    rule(QRect(kFrameLeft, kHeadsTop, kFrameRight - kFrameLeft, 1), false);
    rule(QRect(kFrameLeft, kFootnoteTop, kFrameRight - kFrameLeft, 1), false);
    // The item column runs from the frame top to the footnote. The result column runs only from
    // the heads to the end of the items.
    rule(QRect(kItemColumnRight, kFrameTop, 1, kFootnoteTop - kFrameTop), true);
    rule(QRect(kResultColumnLeft, kHeadsTop, 1, kRowTops.back() - kHeadsTop), true);

    // Until this call nothing on the sheet has a geometry or a font.
    setScale(100);
}

void RecordSheet::setScale(int percent) {
    layout_.apply(*this, QSize(kWidth, kHeight), percent);
}

QLabel* RecordSheet::text(const QString& caption, const QRect& place, int fontPixels, Qt::Alignment alignment,
                          bool bold) {
    auto* label = new QLabel(caption, this);
    label->setAlignment(alignment);
    // Only left-aligned labels wrap. Centred and right-aligned labels stay on one line.
    label->setWordWrap(alignment.testFlag(Qt::AlignLeft));
    label->setTextFormat(Qt::PlainText);
    layout_.add(label, place, fontPixels, bold);
    return label;
}

ClickableLabel* RecordSheet::clickable(const QRect& place, int fontPixels, Qt::Alignment alignment,
                                       bool bold) {
    auto* label = new ClickableLabel(this);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    layout_.add(label, place, fontPixels, bold);
    return label;
}

// The place is widened by one pixel on each side of the line: a vertical place of width 1 becomes
// width 3 around the same column.
void RecordSheet::rule(const QRect& place, bool vertical) {
    auto* line = new DocumentShape(
        vertical ? DocumentShape::Kind::VerticalLine : DocumentShape::Kind::HorizontalLine, this);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A line one pixel across still needs room for its stroke.
    layout_.add(line, vertical ? place.adjusted(-1, 0, 1, 0) : place.adjusted(0, -1, 0, 1));
}
