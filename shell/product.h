#pragma once

#include <QString>

// The product title: the name of the desktop shortcuts, and the main window's caption until the
// station's own name is known.
inline const QString kProductTitle = QStringLiteral("汽车站售票系统");
