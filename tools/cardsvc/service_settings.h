#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QCommandLineParser;

// How the card service is set up: the settings file ([Reader] Tty, Baud, InputDevice; [Link] Port;
// [Voice] Engine), each value overridden by its command-line option.
struct ServiceSettings {
    static constexpr quint16 kDefaultPort = 19760;
    static constexpr int kDefaultBaud = 9600;

    QString tty;
    int baud = kDefaultBaud;
    QString inputDevice;
    quint16 port = kDefaultPort;
    // espeak-ng, spd-say or none; "" for the first installed.
    QString voice;
};

// ~/.config/Nuvex/CardService.conf
QString DefaultServiceSettingsPath();

// Adds the options to the parser.
void AddServiceOptions(QCommandLineParser& options);

// The settings of the file the options name (or the default file) with the options applied;
// nothing, and `problems` saying why, when a value is not usable.
std::optional<ServiceSettings> ReadServiceSettings(const QCommandLineParser& options, QStringList& problems);
