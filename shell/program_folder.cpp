/*
 * Resolves the workstation's data folder, falling back to a folder under the home directory, and
 * builds the paths of files inside it.
 */
#include "shell/program_folder.h"

#include <QDir>

QString ProgramFolder(const QString& chosenFolder) {
    QString folder = chosenFolder.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share/Nuvex/Tickets")
                                            : QDir(chosenFolder).absolutePath();
    folder = QDir::cleanPath(folder);
    // The folder is created with any missing parents before its path is returned.
    QDir().mkpath(folder);
    return folder;
}

QString LocalFilePath(const QString& folder, const QString& name) {
    // The parts are joined with "/" without cleaning, so a name with its own folder part stays as
    // given.
    return folder + u'/' + name;
}
