#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One positioned item of a ticket layout. Positions are in tenths of a millimetre from the left
// margin; what `size` and `style` mean depends on the command:
//   STR, S90, S90F  font size and style (S90 turned clockwise, S90F counter-clockwise)
//   BAR             module width and bar height in pixels
//   BOX, ELL        the second corner (x, y)
// Any other command is kept but draws nothing.
struct KitItem {
    QString number;  // 序号: "01" … "09", "10" …; items are kept in this order
    int x = 0;
    int y = 0;
    int size = 0;
    int style = 0;
    QString command;
    QString expression;
    QString font;  // empty: the layout's default font

    bool operator==(const KitItem&) const = default;
};

// The layout's settings, the first line of its file. Lengths in tenths of a millimetre.
struct KitSettings {
    int leftMargin = 100;  // added to every item's x (and a box's second x)
    int feedBefore = 100;  // paper fed before and after each page, direct modes only
    int feedAfter = 100;
    bool unidirectional = false;
    int pageWidth = 1200;
    int pageHeight = 300;
    int mode = -1;       // index in the kit's output modes; -1 none chosen
    int symbology = -1;  // index in kSymbologyNames; -1 none chosen
    QString outputTarget;
    QString defaultFont;
    bool turned = false;  // the page goes out a quarter turn clockwise

    bool operator==(const KitSettings&) const = default;
};

struct KitLayout {
    KitSettings settings;
    std::vector<KitItem> items;

    bool operator==(const KitLayout&) const = default;
};

// The bar-code symbologies as the layout's setting indexes them (bar-code number = index + 1).
inline const QStringList kSymbologyNames{
    QStringLiteral("Code39"), QStringLiteral("I25"),  QStringLiteral("128c"), QStringLiteral("Codabar"),
    QStringLiteral("ENA13"),  QStringLiteral("ENA8"), QStringLiteral("UPC-A")};

// Longest texts an item keeps.
inline constexpr int kItemNumberLength = 4;
inline constexpr int kItemExpressionLength = 80;
inline constexpr int kItemFontLength = 30;

// Reads a layout file's bytes (GBK): the settings line, then one item per line, every field
// followed by "|". Short lines leave the missing fields empty and empty numbers are 0; blank lines
// are skipped. Refuses (nothing, and `error` says why, in Chinese) a file that is not GBK, a number
// that is not a whole number, a yes/no setting other than "1", "0" or empty, and a mode or
// bar-code index beyond its list (`modeCount` modes).
std::optional<KitLayout> ParseKitLayout(const QByteArray& bytes, int modeCount, QString& error);

// The layout file's bytes (GBK, lines ended by CR LF), items in order of their numbers.
QByteArray SerializeKitLayout(const KitLayout& layout);

// Puts the items in order of their numbers (by value; "7" and "07" are the same place).
void SortKitItems(std::vector<KitItem>& items);
