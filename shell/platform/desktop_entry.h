#pragma once

#include <QString>
#include <QStringList>

// A freedesktop .desktop launcher for the client, used for the autostart entry and for the
// desktop and menu shortcuts. Returns false when the file cannot be written.
struct DesktopEntry {
    QString name;
    QString executablePath;
    QString workingFolder;
    QStringList arguments;  // given to the program after its path
};

bool WriteDesktopEntry(const QString& filePath, const DesktopEntry& entry);
