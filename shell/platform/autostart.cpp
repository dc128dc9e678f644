/*
 * Manages one .desktop file in the chosen folder, whose presence alone means autostart is on.
 * enable writes it through WriteDesktopEntry with the executable's folder as working folder;
 * disable removes it.
 */
#include "shell/platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "shell/platform/desktop_entry.h"
#include "shell/product.h"

DesktopAutostart::DesktopAutostart(QString folder, QStringList arguments)
    : folder_(std::move(folder)), arguments_(std::move(arguments)) {}

QString DesktopAutostart::defaultFolder() {
    return QDir::homePath() + QStringLiteral("/.config/autostart");
}

QString DesktopAutostart::entryPath() const {
    return folder_ + QStringLiteral("/NuvexTickets.desktop");
}

bool DesktopAutostart::enable(const QString& executablePath) {
    return WriteDesktopEntry(
        entryPath(), {kProductTitle, executablePath, QFileInfo(executablePath).absolutePath(), arguments_});
}

bool DesktopAutostart::disable() {
    // A missing file counts as success, so disabling twice returns true both times.
    return !QFile::exists(entryPath()) || QFile::remove(entryPath());
}

bool DesktopAutostart::isEnabled() const {
    return QFile::exists(entryPath());
}
