/*
 * Checks that the desk's launchers, meaning the desktop shortcuts and the autostart entry, restart
 * the program with the same --settings and --data-dir options it was given, and that they are
 * written under the data folder. Three helpers read back what was written. readText loads a file
 * as UTF-8, execLine picks out its Exec= line, and filesUnder lists every file below a folder,
 * hidden and system files included. The last test starts the built program with HOME pointed at an
 * empty temporary folder, then checks that its shortcut appears in the data folder and that the
 * home folder stays empty.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "shell/platform/launchers.h"
#include "tests/support/wait_until.h"

namespace {

// Returns an empty string when the file cannot be opened, so a missing entry fails the comparison
// instead of stopping the test.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Only the first line starting with Exec= counts. A file without one, or one that cannot be read,
// yields an empty string, which never equals an expected line.
QString execLine(const QString& entryPath) {
    for (const QString& line : readText(entryPath).split(u'\n')) {
        if (line.startsWith(u"Exec="))
            return line;
    }
    return {};
}

QStringList filesUnder(const QString& folder) {
    QStringList files;
    // Hidden and System are included so that dot-files or special entries written anywhere below
    // also count against the expected totals.
    QDirIterator found(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (found.hasNext())
        files << found.next();
    return files;
}

TEST(Launchers, GoIntoTheDataFolderAndStartTheDeskWithTheSameOptions) {
    QTemporaryDir dir;
    // The space in the folder and file names checks that every argument is put in double quotes on
    // the Exec line.
    const QString data = dir.filePath(QStringLiteral("desk 2"));
    const QString settings = dir.filePath(QStringLiteral("desk 2.conf"));
    const Launchers launchers(settings, data);
    EXPECT_EQ(launchers.arguments(),
              (QStringList{QStringLiteral("--settings"), settings, QStringLiteral("--data-dir"), data}));

    const DesktopShortcuts shortcuts = launchers.shortcuts();
    // Both writers get the same program path, and the expected Exec line below is built from it
    // with each argument quoted.
    ASSERT_TRUE(shortcuts.write(QStringLiteral("/opt/tickets/tickets")));
    const std::unique_ptr<Autostart> autostart = launchers.autostart();
    ASSERT_TRUE(autostart->enable(QStringLiteral("/opt/tickets/tickets")));
    const QString expected =
        QStringLiteral("Exec=\"/opt/tickets/tickets\" \"--settings\" \"%1\" \"--data-dir\" \"%2\"")
            .arg(settings, data);
    const QStringList written = filesUnder(dir.path());
    // There must be exactly three files under the temporary folder, and the loop requires each of
    // them under data/launchers. A file placed beside the settings file, or anywhere else,
    // therefore fails the test.
    ASSERT_EQ(written.size(), 3) << written.join(u' ').toStdString();
    for (const QString& entry : written) {
        EXPECT_TRUE(entry.startsWith(data + QStringLiteral("/launchers/"))) << entry.toStdString();
        EXPECT_EQ(execLine(entry), expected);
    }
    EXPECT_TRUE(autostart->isEnabled());
}

TEST(Launchers, WithoutOptionsTheDeskStartsPlainly) {
    EXPECT_TRUE(Launchers(QString(), QString()).arguments().isEmpty());
    // A relative folder is passed on as an absolute one: the launcher starts elsewhere.
    EXPECT_EQ(Launchers(QString(), QStringLiteral("desk")).arguments().last(),
              QDir::current().filePath(QStringLiteral("desk")));
}

// The program itself, started with its own settings file and folder under a home folder of its own:
// its launchers land in its folder and nothing lands in the home folder.
TEST(TicketsProgram, WritesNothingOutsideTheFoldersItWasGiven) {
    // TICKETS_BUILD_DIR names the build tree. If it is unset or the binary is missing, the test is
    // skipped, not failed.
    const QString program = qEnvironmentVariable("TICKETS_BUILD_DIR") + QStringLiteral("/app/tickets");
    if (!QFile::exists(program))
        GTEST_SKIP() << "the tickets program is not built";
    QTemporaryDir home;
    QTemporaryDir given;
    const QString settings = given.filePath(QStringLiteral("settings/Tickets.conf"));
    const QString data = given.filePath(QStringLiteral("data"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME points at a fresh empty folder and the XDG variables are removed below, so any location
    // derived from them falls inside that folder and is caught by the final check.
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const QString& name : {QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("XDG_DATA_HOME"),
                                QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("XDG_DESKTOP_DIR")})
        environment.remove(name);
    // The offscreen platform lets the program run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess desk;
    desk.setProcessEnvironment(environment);
    desk.start(program, {QStringLiteral("--settings"), settings, QStringLiteral("--data-dir"), data});
    ASSERT_TRUE(desk.waitForStarted());
    const QString shortcut = data + QStringLiteral("/launchers/Desktop/汽车站售票系统.desktop");
    // Waits for both the desktop shortcut and the settings file. The program is killed and reaped
    // whether or not they appeared, and only then is the result asserted, so a failure leaves no
    // process running.
    const bool written = WaitUntil([&] { return QFile::exists(shortcut) && QFile::exists(settings); });
    desk.kill();
    desk.waitForFinished();
    ASSERT_TRUE(written) << filesUnder(given.path()).join(u' ').toStdString();
    // Comparing with an empty list prints the path of any stray file when the check fails.
    EXPECT_EQ(filesUnder(home.path()), QStringList());
    EXPECT_EQ(execLine(shortcut), QStringLiteral("Exec=\"%1\" \"--settings\" \"%2\" \"--data-dir\" \"%3\"")
                                      .arg(program, settings, data));
}

}  // namespace
