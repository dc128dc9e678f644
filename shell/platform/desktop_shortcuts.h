#pragma once

#include <QString>
#include <QStringList>

// The launchers of the client on the desktop and in the applications menu, both named after the
// product and written again at every start, so they follow the program when it moves.
class DesktopShortcuts {
  public:
    // The user's desktop and applications folders unless others are given; the launchers start
    // the program with `arguments`.
    DesktopShortcuts(QString desktopFolder = {}, QString menuFolder = {}, QStringList arguments = {});

    // False when either launcher could not be written.
    bool write(const QString& executablePath) const;
    QString desktopEntryPath() const;
    QString menuEntryPath() const;

  private:
    QString desktopFolder_;
    QString menuFolder_;
    QStringList arguments_;
};
