/*
 * Turns a kit layout into drawing calls on a PrintEngine for one ticket. Each item's expression is
 * filled from the ticket's fields, its command picks the engine call, and the engine's last box
 * becomes the item's box, so the returned boxes line up one to one with the layout's items.
 */
#include "printing/kit_page.h"

#include "printing/kit_expression.h"
#include "printing/print_engine.h"

namespace {

QRect drawItem(PrintEngine& engine, const KitItem& item, const KitSettings& settings,
               const QStringList& fields, int scale, QRgb colour) {
    // Scaling truncates: at 50 percent an x of 33 plus a margin of 100 gives 133 × 50 / 100 = 66.
    const auto scaled = [scale](int v) { return scale == kPrintScale ? v : v * scale / 100; };
    const int x = scaled(item.x + settings.leftMargin);
    const int y = scaled(item.y);
    const int s = scaled(item.size);
    const QString font = item.font.isEmpty() ? settings.defaultFont : item.font;
    const QString command = item.command.toUpper();
    const QString text = ExpandKitExpression(item.expression, fields);
    if (command == u"STR") {
        engine.drawText(x, y, colour, font, text, item.style, s);
    } else if (command == u"S90" || command == u"S90F") {
        engine.drawRotatedText(x, y, colour, font, text, item.style, s, command == u"S90" ? 90 : -90);
    } else if (command == u"BAR") {
        engine.drawBarcode(x, y, scaled(item.style), s, colour, text);
    } else if (command == u"BOX" || command == u"ELL") {
        // The second corner also gets the left margin, so a box keeps its width when the margin
        // changes.
        const int x2 = scaled(item.size + settings.leftMargin);
        const int y2 = scaled(item.style);
        if (command == u"BOX")
            engine.drawBox(x, y, x2, y2, colour);
        else
            engine.drawEllipse(x, y, x2, y2, colour);
    } else {
        return {};
    }
    return engine.lastBox();
}

}  // namespace

std::vector<QRect> DrawKitItems(PrintEngine& engine, const KitLayout& layout, const QStringList& fields,
                                int scale, QRgb colour) {
    std::vector<QRect> boxes;
    boxes.reserve(layout.items.size());
    for (const KitItem& item : layout.items)
        boxes.push_back(drawItem(engine, item, layout.settings, fields, scale, colour));
    return boxes;
}
