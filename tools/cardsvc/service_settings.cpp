/*
 * Builds the card service's settings from an INI file and the command line; for each value, an
 * option that is given wins over the file key. AddServiceOptions must run on the parser before it
 * processes the arguments, and ReadServiceSettings after, because both use the same option names.
 * Baud, port and voice are checked. Every failed check adds a line to problems, and then no
 * settings are returned.
 */
#include "tools/cardsvc/service_settings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QSettings>

#include "tools/cardsvc/voice.h"

namespace {

const QString kSettingsOption = QStringLiteral("settings");
const QString kTtyOption = QStringLiteral("tty");
const QString kBaudOption = QStringLiteral("baud");
const QString kInputOption = QStringLiteral("input-device");
const QString kPortOption = QStringLiteral("port");
const QString kVoiceOption = QStringLiteral("voice");

// The accepted rates. They are the same as the cases of lineSpeed in the serial reader, so every
// accepted rate gets its own line speed there.
const QList<int> kBaudRates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The option's value when given, else the file's.
QString valueOf(const QCommandLineParser& options, const QSettings& file, const QString& option,
                const QString& key, const QString& fallback = {}) {
    // The fallback applies only when neither the option nor the file key is set. An option given
    // with an empty value still wins: --tty= gives an empty tty, which leaves the serial reader
    // off.
    return options.isSet(option) ? options.value(option) : file.value(key, fallback).toString();
}

}  // namespace

QString DefaultServiceSettingsPath() {
    return QDir::homePath() + QStringLiteral("/.config/Nuvex/CardService.conf");
}

void AddServiceOptions(QCommandLineParser& options) {
    options.addOptions({
        {kSettingsOption, QStringLiteral("The settings file (default %1).").arg(DefaultServiceSettingsPath()),
         QStringLiteral("file")},
        {kTtyOption, QStringLiteral("The serial card reader's device, e.g. /dev/ttyUSB0."),
         QStringLiteral("device")},
        {kBaudOption, QStringLiteral("The serial line's speed (default 9600)."), QStringLiteral("rate")},
        {kInputOption, QStringLiteral("A card reader that types like a keyboard, e.g. /dev/input/event5."),
         QStringLiteral("device")},
        {kPortOption, QStringLiteral("The port the desks connect to on 127.0.0.1 (default 19760)."),
         QStringLiteral("port")},
        {kVoiceOption, QStringLiteral("espeak-ng, spd-say or none (default: the first installed)."),
         QStringLiteral("voice")},
    });
}

std::optional<ServiceSettings> ReadServiceSettings(const QCommandLineParser& options, QStringList& problems) {
    const QString path =
        options.isSet(kSettingsOption) ? options.value(kSettingsOption) : DefaultServiceSettingsPath();
    // A missing file reads as empty, so every value then comes from the options or the defaults.
    const QSettings file(path, QSettings::IniFormat);
    ServiceSettings settings;
    settings.tty = valueOf(options, file, kTtyOption, QStringLiteral("Reader/Tty"));
    settings.inputDevice = valueOf(options, file, kInputOption, QStringLiteral("Reader/InputDevice"));
    settings.voice = valueOf(options, file, kVoiceOption, QStringLiteral("Voice/Engine"));

    bool ok = false;
    const QString baud = valueOf(options, file, kBaudOption, QStringLiteral("Reader/Baud"),
                                 QString::number(ServiceSettings::kDefaultBaud));
    // Text such as "fast" fails toInt and leaves ok false. A number outside the list, such as
    // 9601, parses but is still refused.
    settings.baud = baud.toInt(&ok);
    if (!ok || !kBaudRates.contains(settings.baud))
        problems << QStringLiteral("baud rate %1 is not one of 1200 2400 4800 9600 19200 38400 57600 115200")
                        .arg(baud);
    const QString port = valueOf(options, file, kPortOption, QStringLiteral("Link/Port"),
                                 QString::number(ServiceSettings::kDefaultPort));
    // toUShort refuses anything above 65535, such as 70000. 0 parses but is refused by the check
    // below.
    settings.port = port.toUShort(&ok);
    if (!ok || settings.port == 0)
        problems << QStringLiteral("port %1 is not a port number").arg(port);
    // Only a non-empty name is checked. An empty one means the first installed engine.
    if (!settings.voice.isEmpty() && !Voice::engineNamed(settings.voice))
        problems << QStringLiteral("voice %1 is not espeak-ng, spd-say or none").arg(settings.voice);
    // The fields are filled in even when a check fails but are thrown away here, so a caller gets
    // either a fully checked set or nothing.
    if (!problems.isEmpty())
        return std::nullopt;
    return settings;
}
