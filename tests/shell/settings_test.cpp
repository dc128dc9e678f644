/*
 * Tests Settings, a file-backed store that is read and written by a fixed set of logical names,
 * together with the autostart entry, the desktop and menu launchers and the program folder
 * helpers. Each test works inside its own QTemporaryDir. rawValue opens a separate QSettings on
 * the same file to see what was really stored under the prefixed name. Several checks open a
 * second Settings on the same path, which shows that values outlive the object that wrote them.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "shell/platform/autostart.h"
#include "shell/platform/desktop_shortcuts.h"
#include "shell/program_folder.h"
#include "tests/support/qt_print.h"

namespace {

class SettingsTest : public testing::Test {
  protected:
    QTemporaryDir dir;
    // Each Settings under test and the raw reader share this single file.
    QString iniPath() const { return dir.filePath(QStringLiteral("Tickets.conf")); }
    QString rawValue(const QString& storedName) const {
        // A new QSettings on each call reads what the file holds at that moment. The raw checks
        // therefore rely on Settings having written the value to the file.
        return QSettings(iniPath(), QSettings::IniFormat).value(storedName).toString();
    }
};

TEST_F(SettingsTest, FirstOpenWritesTheFirstRunValuesOnce) {
    {
        Settings first(iniPath());
        EXPECT_TRUE(first.createdOnOpen());
        EXPECT_EQ(first.readSetting(u"ServerName"), QString());
        EXPECT_EQ(first.readSetting(u"LastOpno"), u"0000");
        EXPECT_FALSE(first.autorun());
        EXPECT_EQ(first.readSetting(u"ServerID"), QString());  // not written: reads as registration 0
        first.writeSetting(u"LastOpno", QStringLiteral("0107"));
    }
    Settings again(iniPath());
    EXPECT_FALSE(again.createdOnOpen());
    EXPECT_EQ(again.readSetting(u"LastOpno"), u"0107");
}

TEST_F(SettingsTest, StoredNamesCarryThePrefixAndLedLXItsTrailingK) {
    Settings settings(iniPath());
    // Each logical name is stored as the prefix plus the name. LedLX alone gets an extra K at the
    // end. Each pair is written, read raw and read back through Settings.
    const struct {
        const char16_t* logical;
        const char* stored;
    } names[] = {{u"ServerName", "Nuvex-ServerName"},
                 {u"LastOpno", "Nuvex-LastOpno"},
                 {u"ServerID", "Nuvex-ServerID"},
                 {u"LedLX", "Nuvex-LedLXK"},
                 {u"ZZPH", "Nuvex-ZZPH"},
                 {u"MPKK", "Nuvex-MPKK"},
                 {u"KK", "Nuvex-KK"}};
    for (const auto& n : names) {
        const QString value = QStringLiteral("v-") + QString::fromUtf16(n.logical);
        settings.writeSetting(QString::fromUtf16(n.logical), value);
        EXPECT_EQ(rawValue(QString::fromLatin1(n.stored)), value) << n.stored;
        EXPECT_EQ(settings.readSetting(QString::fromUtf16(n.logical)), value) << n.stored;
    }
    // Nothing is written under the name without the K.
    EXPECT_EQ(rawValue(QStringLiteral("Nuvex-LedLX")), QString());
}

TEST_F(SettingsTest, UnknownNamesAreIgnored) {
    Settings settings(iniPath());
    // Password is not one of the known names, so the write is dropped, the read is empty and
    // nothing reaches the file.
    settings.writeSetting(u"Password", QStringLiteral("secret"));
    EXPECT_EQ(settings.readSetting(u"Password"), QString());
    EXPECT_EQ(rawValue(QStringLiteral("Nuvex-Password")), QString());
    // Names are matched exactly, so a lower-case LedLX is also unknown.
    EXPECT_EQ(settings.readSetting(u"ledlx"), QString());  // names are exact
}

TEST_F(SettingsTest, EmptyDeductionFallsBackToTheStationParameter) {
    Settings settings(iniPath());
    // With nothing stored and no source set, MPKK reads as an empty text.
    EXPECT_EQ(settings.readSetting(u"MPKK"), QString());  // no parameters loaded yet
    Money deduction;
    // The lambda captures deduction by reference, so each later read sees the current value: a
    // default Money reads as "0", and 1.5 reads as "1.5".
    settings.setDeductionSource([&] { return deduction; });
    EXPECT_EQ(settings.readSetting(u"MPKK"), u"0");
    deduction = *Money::parse(u"1.5");
    EXPECT_EQ(settings.readSetting(u"MPKK"), u"1.5");
    settings.writeSetting(u"MPKK", QStringLiteral("2"));
    // Once a value is stored, it wins over the source.
    EXPECT_EQ(settings.readSetting(u"MPKK"), u"2");
}

TEST_F(SettingsTest, TextsWithQuotesAndChineseSurvive) {
    Settings settings(iniPath());
    // The quote, equals sign, semicolon, hash and backslash all have meaning in an ini file.
    // Reading through a new Settings shows the text comes back unchanged.
    const QString host = QStringLiteral("站务'服务器 = ; # \\ 1");
    settings.writeSetting(u"ServerName", host);
    EXPECT_EQ(Settings(iniPath()).readSetting(u"ServerName"), host);
}

TEST_F(SettingsTest, AutorunWritesOrRemovesTheAutostartEntry) {
    Settings settings(iniPath());
    DesktopAutostart autostart(dir.filePath(QStringLiteral("autostart")));
    // The program path contains a space. The entry quotes the whole path in Exec, and Path takes
    // the folder part without quotes.
    ASSERT_TRUE(settings.setAutorun(true, autostart, QStringLiteral("/opt/tickets dir/tickets")));
    EXPECT_TRUE(settings.autorun());
    QFile entry(autostart.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains(u"Exec=\"/opt/tickets dir/tickets\"")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Path=/opt/tickets dir")) << text.toStdString();
    entry.close();

    // Turning autorun off needs no program path, so an empty one is passed.
    ASSERT_TRUE(settings.setAutorun(false, autostart, QString()));
    EXPECT_FALSE(settings.autorun());
    EXPECT_FALSE(autostart.isEnabled());
    // The flag can also be read through readSetting as autorun, stored as the text false.
    EXPECT_EQ(Settings(iniPath()).readSetting(u"autorun"), u"false");
}

TEST_F(SettingsTest, AFailedAutostartEntryLeavesTheFlagAlone) {
    Settings settings(iniPath());
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    // A plain file where the autostart folder should go makes the entry impossible to write.
    // setAutorun then reports failure and leaves the flag unchanged.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    DesktopAutostart autostart(dir.filePath(QStringLiteral("blocked/autostart")));
    EXPECT_FALSE(settings.setAutorun(true, autostart, QStringLiteral("/usr/bin/tickets")));
    EXPECT_FALSE(settings.autorun());
}

TEST_F(SettingsTest, LocalValuesKeepWorkstationDetails) {
    Settings settings(iniPath());
    // localValue takes any key and a default. The default is returned while the key has never been
    // set.
    EXPECT_EQ(settings.localValue(QStringLiteral("Ports/LPT1"), QStringLiteral("/dev/lp0")), u"/dev/lp0");
    settings.setLocalValue(QStringLiteral("Ports/LPT1"), QStringLiteral("/dev/usb/lp1"));
    EXPECT_EQ(Settings(iniPath()).localValue(QStringLiteral("Ports/LPT1")), u"/dev/usb/lp1");
}

TEST(DesktopShortcuts, LaunchersOnTheDesktopAndInTheMenu) {
    QTemporaryDir dir;
    const DesktopShortcuts shortcuts(dir.filePath(QStringLiteral("Desktop")),
                                     dir.filePath(QStringLiteral("apps")));
    ASSERT_TRUE(shortcuts.write(QStringLiteral("/opt/tickets/tickets")));
    for (const QString& path : {shortcuts.desktopEntryPath(), shortcuts.menuEntryPath()}) {
        QFile entry(path);
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(entry.readAll());
        EXPECT_TRUE(text.contains(u"Name=汽车站售票系统"));
        EXPECT_TRUE(text.contains(u"Exec=\"/opt/tickets/tickets\""));
        EXPECT_TRUE(text.contains(u"Path=/opt/tickets"));
    }
}

TEST(ProgramFolder, IsCreatedAndNeverEndsWithASlash) {
    QTemporaryDir dir;
    // The path is given with a trailing slash, and the folder comes back without one and created
    // on disk. LocalFilePath joins the folder and file name with a single slash.
    const QString folder = ProgramFolder(dir.filePath(QStringLiteral("data/")));
    EXPECT_FALSE(folder.endsWith(u'/'));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(LocalFilePath(folder, QStringLiteral("Printer.TXT")), folder + QStringLiteral("/Printer.TXT"));
}

}  // namespace
