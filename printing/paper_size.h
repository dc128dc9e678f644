#pragma once

#include <QSize>
#include <QStringList>

// Paper of the driver printer. Each Turned size is the sheet before it, turned a quarter. Sizes are
// in tenths of a millimetre; Default is the printer's own size and Custom the engine's current
// width and height.
enum class PaperSize {
    Default,
    A3,
    A3Turned,
    A4,
    A4Turned,
    A5,
    A5Turned,
    B4,
    B4Turned,
    B5,
    B5Turned,
    K16,
    K16Turned,
    K32,
    K32Turned,
    K32Big,
    K32BigTurned,
    Custom,
};

// The names in the order of the enumeration, as the preview lists them.
const QStringList& PaperSizeNames();
// Width × height of a table size; an empty size for Default and Custom.
QSize PaperSizeTenths(PaperSize paper);
