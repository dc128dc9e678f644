/*
 * Supplies the design window's item edits: the add-item entries, the number a new item gets, field
 * captions per command, and moves by drag or arrow button. Positions are in tenths of a
 * millimetre. For frames (BOX, ELL), size and style hold the second corner, so moveItem carries
 * that corner along.
 */
#include "printing/kit_editing.h"

#include <algorithm>

namespace {

// DragKitItem truncates pixels times this factor toward zero: 7 pixels give 19, and -7 give -19.
constexpr double kTenthsPerPreviewPixel = 2.8;
constexpr int kNudgeTenths = 3;

KitItem item(const QString& command, int x, int y, int size, int style, const QString& expression) {
    KitItem made;
    made.command = command;
    made.x = x;
    made.y = y;
    made.size = size;
    made.style = style;
    made.expression = expression;
    return made;
}

bool isFrame(const KitItem& item) {
    const QString command = item.command.toUpper();
    return command == u"BOX" || command == u"ELL";
}

// Moves the item's position, and a frame's second corner with it, by (dx, dy); x never goes below
// 0, y only when `keepYOnPage`.
void moveItem(KitItem& item, int dx, int dy, bool keepYOnPage) {
    const int x = std::max(item.x + dx, 0);
    const int y = keepYOnPage ? std::max(item.y + dy, 0) : item.y + dy;
    if (isFrame(item)) {
        // The corner moves by the move actually made after the clamp: x 2 with dx -5 goes to 0 and
        // size drops by 2, so the frame keeps its width.
        item.size += x - item.x;
        item.style += y - item.y;
    }
    item.x = x;
    item.y = y;
}

}  // namespace

const std::vector<NewItemEntry>& NewItemEntries() {
    // Built once, on first use. The frames' second corner at (200, 180) against their first corner
    // at (100, 80) makes each frame 100 by 100 tenths.
    static const std::vector<NewItemEntry> entries{
        {QStringLiteral("&1.新增字串"),
         item(QStringLiteral("STR"), 50, 40, 18, 0, QStringLiteral("s(￥)f(15)s(元)"))},
        {QStringLiteral("&2.新增条码"), item(QStringLiteral("BAR"), 340, 220, 2, 42, QStringLiteral("f(8)"))},
        {QStringLiteral("&3.新增方框"), item(QStringLiteral("BOX"), 100, 80, 200, 180, QString())},
        {QStringLiteral("&4.新增椭圆"), item(QStringLiteral("ELL"), 100, 80, 200, 180, QString())},
        {QStringLiteral("&5.新增竖向串1"),
         item(QStringLiteral("S90"), 1000, 40, 18, 0, QStringLiteral("f(1)"))},
        {QStringLiteral("&6.新增竖向串2"),
         item(QStringLiteral("S90F"), 900, 316, 18, 0, QStringLiteral("f(1)"))},
    };
    return entries;
}

KitItem NewKitItem(const NewItemEntry& entry, const std::vector<KitItem>& items) {
    int highest = 0;
    for (const KitItem& held : items)
        highest = std::max(highest, held.number.toInt());
    KitItem made = entry.item;
    // Numbers that are not numeric count as 0, and taking the count as well guards against gaps
    // and duplicates. Example: 01, 02, 07 give 08, and A, B give 03. Past 99 the text simply
    // grows.
    made.number =
        QString::number(std::max(highest, static_cast<int>(items.size())) + 1).rightJustified(2, u'0');
    return made;
}

ItemFieldCaptions FieldCaptionsFor(const QString& command) {
    const QString upper = command.toUpper();
    // Frames use neither an expression nor a font, a barcode uses an expression but no font, and
    // any other command, unknown ones included, uses both.
    if (upper == u"BOX" || upper == u"ELL") {
        return {QStringLiteral("位置 X1"),
                QStringLiteral("Y1"),
                QStringLiteral("位置 X2"),
                QStringLiteral("位置 Y2"),
                false,
                false};
    }
    if (upper == u"BAR") {
        return {QStringLiteral("位置 X"),
                QStringLiteral("Y"),
                QStringLiteral("粗细度"),
                QStringLiteral("条码高"),
                true,
                false};
    }
    return {QStringLiteral("位置 X"),
            QStringLiteral("Y"),
            QStringLiteral("字体大小"),
            QStringLiteral("字体样式"),
            true,
            true};
}

void DragKitItem(KitItem& item, int dxPixels, int dyPixels) {
    const int dx = static_cast<int>(dxPixels * kTenthsPerPreviewPixel);
    const int dy = static_cast<int>(dyPixels * kTenthsPerPreviewPixel);
    moveItem(item, dx, dy, true);
}

void NudgeKitItem(KitItem& item, NudgeDirection direction) {
    switch (direction) {
        case NudgeDirection::Left:
            // Every nudge passes keepYOnPage false, so moving up can take y below 0, while x is
            // still clamped at 0.
            moveItem(item, -kNudgeTenths, 0, false);
            return;
        case NudgeDirection::Right:
            moveItem(item, kNudgeTenths, 0, false);
            return;
        case NudgeDirection::Up:
            moveItem(item, 0, -kNudgeTenths, false);
            return;
        case NudgeDirection::Down:
            moveItem(item, 0, kNudgeTenths, false);
            return;
    }
}

const QString kKitParameterHelp = QStringLiteral(
    "参数说明：\n"
    "位置X、位置Y：项目左上角的位置，单位0.1毫米，X从打印左边界算起。\n"
    "字体大小：一般为18；字体样式：0正常，1粗体，2斜体，4下划线，可相加。\n"
    "条码：粗细度一般为2，条码高一般为40（单位：点）。\n"
    "方框、椭圆：大小、字样为第二个角的X、Y。\n"
    "命令：STR 横向字串，S90 竖向字串（顺时针），S90F 竖向字串（逆时针），"
    "BAR 条码，BOX 方框，ELL 椭圆。\n"
    "表达式：F(n) 第n列内容，S(文字) 原样文字，B(n) n个空格，例如 S(￥)F(15)S(元)。");
