/*
 * Turns the command-line settings file and data folder into absolute paths once, then derives from
 * them both the arguments every launcher passes on and the folders the launchers are written to.
 * With a data folder, shortcuts and the autostart entry go under its launchers subfolders; without
 * one, the user's standard folders are used.
 */
#include "shell/platform/launchers.h"

#include <QDir>
#include <QFileInfo>

Launchers::Launchers(QString settingsFile, QString dataFolder)
    : settingsFile_(settingsFile.isEmpty() ? QString() : QFileInfo(settingsFile).absoluteFilePath()),
      dataFolder_(dataFolder.isEmpty() ? QString() : QDir::cleanPath(QDir(dataFolder).absolutePath())) {}

QStringList Launchers::arguments() const {
    QStringList options;
    if (!settingsFile_.isEmpty())
        options << QStringLiteral("--settings") << settingsFile_;
    // Example: a data folder "work/../data" given while in "/srv" becomes "/srv/data", giving
    // "--data-dir /srv/data".
    if (!dataFolder_.isEmpty())
        options << QStringLiteral("--data-dir") << dataFolder_;
    return options;
}

DesktopShortcuts Launchers::shortcuts() const {
    if (dataFolder_.isEmpty())
        return DesktopShortcuts({}, {}, arguments());
    return DesktopShortcuts(dataFolder_ + QStringLiteral("/launchers/Desktop"),
                            dataFolder_ + QStringLiteral("/launchers/applications"), arguments());
}

std::unique_ptr<Autostart> Launchers::autostart() const {
    const QString folder = dataFolder_.isEmpty() ? DesktopAutostart::defaultFolder()
                                                 : dataFolder_ + QStringLiteral("/launchers/autostart");
    return std::make_unique<DesktopAutostart>(folder, arguments());
}
