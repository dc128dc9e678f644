#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "shell/platform/autostart.h"
#include "shell/platform/desktop_shortcuts.h"

// How the workstation was started, and the launchers that start it again the same way: the
// desktop shortcut, the applications-menu entry and the autostart entry. A workstation given a
// folder of its own (--data-dir) writes nothing outside the folders it was given: its launchers go
// to "launchers/" in that folder, from where they can be put on a desktop. Without one they go to
// the user's desktop, menu and autostart folders.
class Launchers {
  public:
    // The options as given on the command line; empty when not given.
    Launchers(QString settingsFile, QString dataFolder);

    // The options the launchers pass on: "--settings FILE" and "--data-dir FOLDER", absolute.
    QStringList arguments() const;
    DesktopShortcuts shortcuts() const;
    std::unique_ptr<Autostart> autostart() const;

  private:
    QString settingsFile_;
    QString dataFolder_;
};
