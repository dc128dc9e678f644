/*
 * Parses one textual page item, a command word followed by numbers and, for most kinds, a free
 * text, into a PageItem, and draws a PageItem through a PrintEngine. kGrammar fixes each command's
 * kind, its count of numbers and whether text follows; ParsePageItem splits with leadingWords
 * twice, first for the command and then for its numbers, so the text keeps its inner blanks.
 */
#include "printing/page_item.h"

#include <QStringList>

#include "printing/print_engine.h"

namespace {

struct Grammar {
    const char* command;
    PageItem::Kind kind;
    int numbers;
    bool hasText;
};

// Only BAR takes a fifth number, its bar-code type; BOX and ELL take no text.
constexpr Grammar kGrammar[] = {
    {"STR", PageItem::Kind::Text, 4, true},      {"S90", PageItem::Kind::TurnedDown, 4, true},
    {"S90F", PageItem::Kind::TurnedUp, 4, true}, {"BAR", PageItem::Kind::Barcode, 5, true},
    {"BOX", PageItem::Kind::Box, 4, false},      {"ELL", PageItem::Kind::Ellipse, 4, false},
};

// Splits off the first `count` blank-separated words; the rest of the text, after one blank,
// is returned untouched so that texts may hold blanks.
QStringList leadingWords(const QString& itemText, int count, QString& rest) {
    QStringList words;
    qsizetype at = 0;
    while (words.size() < count) {
        while (at < itemText.size() && itemText.at(at).isSpace())
            ++at;
        if (at >= itemText.size())
            break;
        const qsizetype start = at;
        while (at < itemText.size() && !itemText.at(at).isSpace())
            ++at;
        words << itemText.mid(start, at - start);
    }
    // Only the single blank after the last word is dropped: with "10 20 9 0 Hello world" and four
    // words, the text is "Hello world", while a second blank before it would stay in the text.
    rest = at < itemText.size() ? itemText.mid(at + 1) : QString();
    return words;
}

}  // namespace

std::optional<PageItem> ParsePageItem(const QString& itemText, QString& error) {
    QString rest;
    // The command is matched without regard to case.
    const QString command = leadingWords(itemText, 1, rest).value(0).toUpper();
    const Grammar* grammar = nullptr;
    for (const Grammar& g : kGrammar) {
        if (command == QLatin1String(g.command))
            grammar = &g;
    }
    if (!grammar) {
        error = QStringLiteral("item \"%1\": the kind must be STR, S90, S90F, BAR, BOX or ELL").arg(itemText);
        return std::nullopt;
    }
    QString text;
    const QStringList words = leadingWords(rest, grammar->numbers, text);
    // Fails on too few numbers, a text kind with no text, or a box or ellipse followed by anything
    // but blanks.
    if (words.size() < grammar->numbers || (grammar->hasText && text.isEmpty()) ||
        (!grammar->hasText && !text.trimmed().isEmpty())) {
        error = QStringLiteral("item \"%1\": %2 takes %3 numbers%4")
                    .arg(itemText, command)
                    .arg(grammar->numbers)
                    .arg(grammar->hasText ? QStringLiteral(" and a text") : QString());
        return std::nullopt;
    }
    // Five slots fit the longest grammar; unused ones stay 0.
    int numbers[5] = {};
    for (int i = 0; i < grammar->numbers; ++i) {
        bool ok = false;
        numbers[i] = words.at(i).toInt(&ok);
        if (!ok) {
            error = QStringLiteral("item \"%1\": \"%2\" is not a whole number").arg(itemText, words.at(i));
            return std::nullopt;
        }
    }
    // The numbers go to x, y, first and second in order; Code39 is set for every kind and replaced
    // only for bar codes.
    PageItem item{grammar->kind, numbers[0], numbers[1], numbers[2], numbers[3], Symbology::Code39, text};
    if (item.kind == PageItem::Kind::Barcode) {
        const std::optional<Symbology> symbology = SymbologyFromNumber(numbers[4]);
        if (!symbology) {
            error = QStringLiteral("item \"%1\": the bar-code type must be 1 to 7").arg(itemText);
            return std::nullopt;
        }
        item.symbology = *symbology;
    }
    return item;
}

void DrawPageItem(PrintEngine& engine, const PageItem& item, QRgb colour) {
    // Every text uses the engine's current font; the item carries none.
    const QString font = engine.fontName();
    switch (item.kind) {
        case PageItem::Kind::Text:
            engine.drawText(item.x, item.y, colour, font, item.text, item.second, item.first);
            return;
        case PageItem::Kind::TurnedDown:
            engine.drawRotatedText(item.x, item.y, colour, font, item.text, item.second, item.first, 90);
            return;
        case PageItem::Kind::TurnedUp:
            engine.drawRotatedText(item.x, item.y, colour, font, item.text, item.second, item.first, -90);
            return;
        case PageItem::Kind::Barcode:
            // The symbology is set on the engine first, since the drawBarcode call here has no
            // symbology argument.
            engine.setBarcodeSymbology(item.symbology);
            engine.drawBarcode(item.x, item.y, item.second, item.first, colour, item.text);
            return;
        case PageItem::Kind::Box:
            // For boxes and ellipses, first and second are the second corner.
            engine.drawBox(item.x, item.y, item.first, item.second, colour);
            return;
        case PageItem::Kind::Ellipse:
            engine.drawEllipse(item.x, item.y, item.first, item.second, colour);
            return;
    }
}
