#pragma once

#include <QString>
#include <vector>

#include "printing/kit_layout.h"

// What the design window does to a layout's items, apart from showing them.

// An entry of the item list's pop-up menu that adds an item, and the item it adds.
struct NewItemEntry {
    QString caption;
    KitItem item;
};
const std::vector<NewItemEntry>& NewItemEntries();
inline const QString kDeleteItemCaption = QStringLiteral("&8.删除项目");

// The item an entry adds to the items: its number is one past the highest number among them (the
// item count + 1 while they are numbered in a row), at least two digits.
KitItem NewKitItem(const NewItemEntry& entry, const std::vector<KitItem>& items);

// The captions of an item's four numbers for its command, and whether its expression and its font
// mean anything.
struct ItemFieldCaptions {
    QString x;
    QString y;
    QString size;
    QString style;
    bool usesExpression = true;
    bool usesFont = true;
};
ItemFieldCaptions FieldCaptionsFor(const QString& command);

// Moves the item by a drag of its frame on the half-size preview: each pixel is 2.8 tenths of a
// millimetre (truncated); positions that would fall below 0 become 0.
void DragKitItem(KitItem& item, int dxPixels, int dyPixels);

// Moves the item 3 tenths of a millimetre for an arrow button; left stops at 0, up does not.
enum class NudgeDirection { Left, Right, Up, Down };
void NudgeKitItem(KitItem& item, NudgeDirection direction);

// What the numbers and codes of a layout mean, shown beside the ticket kit's design.
extern const QString kKitParameterHelp;
