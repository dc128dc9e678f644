#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>

// The connection to the card service of this workstation, on 127.0.0.1. Inbound, each line (or
// chunk without a line ending) is the number of a card just swiped. Outbound, each message is
// "PLAY-TEXT-" followed by the words the service is to speak, in GBK and without a terminator.
// Errors of the link are not reported: a station without the service has no card reporting, and
// words for a link that is down are lost (the desk's log keeps them).
class CardLink : public QObject {
    Q_OBJECT
  public:
    static constexpr quint16 kDefaultPort = 19760;
    static inline const QByteArray kSpeechMarker = QByteArrayLiteral("PLAY-TEXT-");

    explicit CardLink(QObject* parent = nullptr);

    // Starts connecting; connected() or connectFailed() follows.
    void connectToService(quint16 port);
    void disconnectFromService();
    bool isConnected() const;
    void speak(const QString& words);

  signals:
    void connected();
    // The service did not take the connection (not listening yet, or not at all).
    void connectFailed();
    void cardRead(const QString& card);

  private:
    void readCards();
    void failed();

    QTcpSocket socket_;
    bool connecting_ = false;
};
