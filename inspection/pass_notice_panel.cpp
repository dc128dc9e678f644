/*
 * Builds the pass notice from labels, two underlines and a column of one-unit labels. Each is
 * registered with a PanelLayout at its screen place and type size, and the whole panel is laid out
 * once at full scale. showTexts fills the six labels that carry the notice's data. fixedElements
 * gathers everything printed only on blank paper, so setFixedElementsShown can show or hide it as
 * one group.
 */
#include "inspection/pass_notice_panel.h"

#include <QLabel>

#include "inspection/inspection_desk.h"
#include "printing/document_shape.h"

namespace {

// The note on the copies, a unit a line down the right edge: white to the departure station, red
// to the terminal, blue kept by the inspection.
const QStringList kCopyNote{
    QStringLiteral("第"), QStringLiteral("一"), QStringLiteral("联"),   QStringLiteral("白色"),
    QStringLiteral("："), QStringLiteral("始"), QStringLiteral("发"),   QStringLiteral("站"),
    QStringLiteral("存"), QStringLiteral(" "),  QStringLiteral("第"),   QStringLiteral("二"),
    QStringLiteral("联"), QStringLiteral("："), QStringLiteral("红色"), QStringLiteral("终"),
    QStringLiteral("点"), QStringLiteral("站"), QStringLiteral("存"),   QStringLiteral(" "),
    QStringLiteral("第"), QStringLiteral("三"), QStringLiteral("联"),   QStringLiteral("蓝色"),
    QStringLiteral("："), QStringLiteral("例"), QStringLiteral("检"),   QStringLiteral("自"),
    QStringLiteral("存"),
};

// The frame of the copy note on the panel. Its height is shared out evenly among the units of
// kCopyNote.
constexpr QRect kCopyNotePlace(320, 90, 39, 351);

}  // namespace

PassNoticePanel::PassNoticePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passNotice"));
    title1 = text(QString(), QRect(2, 13, 379, 30), 27, Qt::AlignCenter, true);
    title2 = text(QString(), QRect(2, 49, 379, 30), 27, Qt::AlignCenter, true);
    number = text(QString(), QRect(43, 120, 289, 22), 16, Qt::AlignCenter);
    QLabel* busCaption =
        text(QStringLiteral("车牌号："), QRect(33, 184, 59, 19), 16, Qt::AlignLeft | Qt::AlignVCenter);
    bus = text(QString(), QRect(90, 184, 192, 19), 16, Qt::AlignCenter);
    QLabel* inspectorCaption =
        text(QStringLiteral("检验员："), QRect(33, 270, 59, 19), 16, Qt::AlignLeft | Qt::AlignVCenter);
    inspector = text(QString(), QRect(89, 270, 193, 19), 16, Qt::AlignCenter);
    QLabel* sealCaption =
        text(QStringLiteral("例检单位签章："), QRect(33, 370, 258, 19), 16, Qt::AlignLeft | Qt::AlignVCenter);
    time = text(QString(), QRect(64, 448, 248, 21), 16, Qt::AlignCenter);
    fixedElements = {title1, title2, busCaption, inspectorCaption, sealCaption};

    // Each underline lies at the lower edge of the bus or inspector field: 184 + 19 = 203 and 270
    // + 19 = 289.
    for (const QRect& place : {QRect(89, 203, 195, 1), QRect(89, 289, 195, 1)}) {
        auto* underline = new DocumentShape(DocumentShape::Kind::HorizontalLine, this);
        layout_.add(underline, place);
        fixedElements.append(underline);
    }

    // The units are children of this container and are placed relative to it, so hiding the
    // container hides every unit.
    auto* copyNote = new QWidget(this);
    copyNote->setObjectName(QStringLiteral("copyNote"));
    layout_.add(copyNote, kCopyNotePlace);
    // Integer division: 351 / 29 gives 12 pixels a unit, so the units fill 348 pixels and the last
    // 3 stay blank.
    const int unitHeight = kCopyNotePlace.height() / static_cast<int>(kCopyNote.size());
    for (qsizetype line = 0; line < kCopyNote.size(); ++line) {
        auto* unit = new QLabel(kCopyNote.at(line), copyNote);
        unit->setAlignment(Qt::AlignCenter);
        layout_.add(unit, QRect(0, static_cast<int>(line) * unitHeight, kCopyNotePlace.width(), unitHeight),
                    12);
    }
    fixedElements.append(copyNote);

    // Fixes the panel at 393 × 472 and gives every element its geometry and font. Nothing here
    // lays the panel out again.
    layout_.apply(*this, QSize(393, 472), 100);
}

// Touches only the data labels. The fixed elements keep their text and their visibility.
void PassNoticePanel::showTexts(const PassNoticeTexts& texts) {
    title1->setText(texts.title1);
    title2->setText(texts.title2);
    number->setText(texts.number);
    bus->setText(texts.bus);
    inspector->setText(texts.inspector);
    time->setText(texts.time);
}

void PassNoticePanel::setFixedElementsShown(bool shown) {
    for (QWidget* element : fixedElements)
        element->setVisible(shown);
}

// The label is plain text, so markup in a caption or value prints as written. It is registered
// with the layout at its screen place.
QLabel* PassNoticePanel::text(const QString& caption, const QRect& place, int fontPixels,
                              Qt::Alignment alignment, bool bold) {
    auto* label = new QLabel(caption, this);
    label->setAlignment(alignment);
    label->setTextFormat(Qt::PlainText);
    layout_.add(label, place, fontPixels, bold);
    return label;
}
