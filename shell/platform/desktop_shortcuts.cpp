/*
 * Writes the same launcher twice, once to the desktop folder and once to the applications folder,
 * both named after kProductTitle and given the executable's folder as working folder. Empty folder
 * arguments fall back to the user's locations as QStandardPaths reports them.
 */
#include "shell/platform/desktop_shortcuts.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "shell/platform/desktop_entry.h"
#include "shell/product.h"

DesktopShortcuts::DesktopShortcuts(QString desktopFolder, QString menuFolder, QStringList arguments)
    : desktopFolder_(desktopFolder.isEmpty()
                         ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                         : std::move(desktopFolder)),
      menuFolder_(menuFolder.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                      : std::move(menuFolder)),
      arguments_(std::move(arguments)) {}

QString DesktopShortcuts::desktopEntryPath() const {
    // Example: a desktop folder "D" gives "D/汽车站售票系统.desktop".
    return desktopFolder_ + u'/' + kProductTitle + QStringLiteral(".desktop");
}

QString DesktopShortcuts::menuEntryPath() const {
    return menuFolder_ + u'/' + kProductTitle + QStringLiteral(".desktop");
}

bool DesktopShortcuts::write(const QString& executablePath) const {
    const DesktopEntry entry{kProductTitle, executablePath, QFileInfo(executablePath).absolutePath(),
                             arguments_};
    // Both files are written even when the first fails, so one bad folder does not stop the other
    // launcher from being refreshed.
    const bool onDesktop = WriteDesktopEntry(desktopEntryPath(), entry);
    const bool inMenu = WriteDesktopEntry(menuEntryPath(), entry);
    return onDesktop && inMenu;
}
