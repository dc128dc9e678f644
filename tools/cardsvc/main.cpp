/*
 * Starts the card service: it reads the settings, listens for desks on the port, passes the
 * listener's speech texts to a Voice and each reader's cards to the listener, then runs the event
 * loop. Unusable settings end the program with 2 after each problem is printed. A port that cannot
 * be listened on ends it with 1. Either reader, both or neither may run, and each is connected
 * before it is opened; with neither, a warning says so and the service still speaks what the desks
 * send.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>

#include <memory>

#include "tools/cardsvc/card_listener.h"
#include "tools/cardsvc/keyboard_card_reader.h"
#include "tools/cardsvc/serial_card_reader.h"
#include "tools/cardsvc/service_settings.h"
#include "tools/cardsvc/voice.h"

// The card service of a workstation: reads the card reader, passes each card number to the desks
// connected on 127.0.0.1 and speaks the texts they send. It keeps serving without a reader or a
// voice, and says once what is missing.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tickets-cardsvc"));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral(
        "Reads the card reader for the ticketing desks of this workstation and speaks their texts."));
    options.addHelpOption();
    AddServiceOptions(options);
    options.process(app);

    QStringList problems;
    // ReadServiceSettings adds a line for every unusable value, not only the first, so one run
    // reports all of them.
    const std::optional<ServiceSettings> settings = ReadServiceSettings(options, problems);
    if (!settings) {
        for (const QString& problem : problems)
            qCritical().noquote() << "tickets-cardsvc:" << problem;
        return 2;
    }

    CardListener listener;
    if (!listener.listen(settings->port)) {
        qCritical().noquote() << "tickets-cardsvc: cannot listen on 127.0.0.1:" +
                                     QString::number(settings->port)
                              << "-" << listener.errorString();
        return 1;
    }
    qInfo().noquote() << "listening on 127.0.0.1:" + QString::number(listener.port());

    // An empty voice setting passes nullopt, which lets Voice pick the first installed engine. Any
    // non-empty name was already checked by ReadServiceSettings, so engineNamed gives a value
    // here.
    Voice voice(settings->voice.isEmpty() ? std::nullopt : Voice::engineNamed(settings->voice));
    QObject::connect(&listener, &CardListener::speechReceived, &voice, &Voice::speak);

    std::unique_ptr<SerialCardReader> serialReader;
    std::unique_ptr<KeyboardCardReader> keyboardReader;
    // Shared by both readers. It holds the listener by reference, which is safe because the
    // listener is declared before the readers and so is destroyed after them.
    const auto passOn = [&listener](const QString& card) {
        qInfo().noquote() << "card read:" << card;
        listener.sendCard(card);
    };
    if (!settings->tty.isEmpty()) {
        serialReader = std::make_unique<SerialCardReader>(settings->tty, settings->baud);
        // The listener is the connection's context object, so the connection ends if the listener
        // is destroyed.
        QObject::connect(serialReader.get(), &CardReader::cardRead, &listener, passOn);
        serialReader->open();
    }
    if (!settings->inputDevice.isEmpty()) {
        keyboardReader = std::make_unique<KeyboardCardReader>(settings->inputDevice);
        QObject::connect(keyboardReader.get(), &CardReader::cardRead, &listener, passOn);
        keyboardReader->open();
    }
    // Neither reader is set when both device settings are empty; the listener and the voice still
    // run.
    if (!serialReader && !keyboardReader)
        qWarning().noquote()
            << "no card reader set (--tty or --input-device, or the settings file): no cards are read";

    return QCoreApplication::exec();
}
