#pragma once

#include <QRect>
#include <QRgb>
#include <QStringList>
#include <vector>

#include "printing/kit_layout.h"

class PrintEngine;

// Percent at which a layout prints, and at which the design window previews it.
inline constexpr int kPrintScale = 100;
inline constexpr int kPreviewScale = 50;

// Draws the layout's items for one ticket on the engine's page, in order, at `scale` percent of
// their positions and sizes (truncated), in `colour`. Returns each item's box in page pixels;
// an item whose command draws nothing has an empty box.
std::vector<QRect> DrawKitItems(PrintEngine& engine, const KitLayout& layout, const QStringList& fields,
                                int scale, QRgb colour);
