/*
 * Lays out a SettlementList as labels placed by hand on a fixed-size white page: a centred title,
 * two heading rows in two columns, a rule, numbered lines with right-aligned values, another rule
 * and the footer. No layout manager is used. Each position comes from the constants and from a
 * label's width once it has been sized to its text.
 */
#include "sale/settlement_list_panel.h"

#include <QLabel>

#include "printing/document_shape.h"
#include "sale/settlement_list.h"

namespace {

// The list fits on one sheet of the workstation's shared form paper (180 × 140 mm, about 680 × 529
// screen pixels), so it prints on one page.
constexpr int kPageWidth = 650;
constexpr int kPageHeight = 500;
constexpr int kLeft = 40;
constexpr int kLineHeight = 24;

// adjustSize runs before move, so callers can read the width to centre or right-align the label.
QLabel* place(QWidget* page, const QString& text, int x, int y, int pointSize = 11, bool bold = false) {
    auto* label = new QLabel(text, page);
    QFont font(QStringLiteral("宋体"), pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->adjustSize();
    label->move(x, y);
    return label;
}

DocumentShape* rule(QWidget* page, int y) {
    auto* line = new DocumentShape(DocumentShape::Kind::HorizontalLine, page);
    line->setGeometry(kLeft, y, kPageWidth - 2 * kLeft, 3);
    return line;
}

}  // namespace

SettlementListPanel::SettlementListPanel(const SettlementList& list, QWidget* parent) : QWidget(parent) {
    setFixedSize(kPageWidth, kPageHeight);
    setAutoFillBackground(true);
    QPalette paper = palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::WindowText, Qt::black);
    setPalette(paper);

    QLabel* title = place(this, list.title, 0, 12, 18, true);
    // A title 200 pixels wide moves to x = (650 − 200) / 2 = 225.
    title->move((kPageWidth - title->width()) / 2, 12);
    place(this, list.date, kLeft, 56);
    place(this, list.shift, kPageWidth / 2 + 20, 56);
    place(this, list.seller, kLeft, 82);
    place(this, list.finance, kPageWidth / 2 + 20, 82);
    rule(this, 108);
    // Fourteen lines end at y = 118 + 14 × 24 = 454; the rule then sits at 458 and the footer at
    // 470, inside the 500-pixel page.
    int y = 118;
    for (qsizetype index = 0; index < list.lines.size(); ++index) {
        const SettlementList::Line& line = list.lines.at(index);
        // The number is padded to two characters, so index 0 reads " 1. 售票数量:" and stays aligned
        // with "10.".
        place(this, QStringLiteral("%1. %2:").arg(index + 1, 2).arg(line.label), kLeft + 20, y);
        QLabel* value = place(this, line.value, 0, y);
        // Values end at x = 650 − 40 − 60 = 550; a value 80 pixels wide starts at 470.
        value->move(kPageWidth - kLeft - 60 - value->width(), y);
        y += kLineHeight;
    }
    rule(this, y + 4);
    place(this, list.footer, kLeft, y + 16, 10);
}
