/*
 * Accepts desks on the local host and gives each socket a SpeechStream, made its child, that turns
 * the desk's bytes into speechReceived. sendCard sends each card as GBK with CR LF to every
 * connected desk. The sockets stay children of the server until deleted after disconnecting, which
 * is how sendCard finds them.
 */
#include "tools/cardsvc/card_listener.h"

#include <QDebug>
#include <QTcpSocket>

#include "common/gbk.h"
#include "tools/cardsvc/speech_stream.h"

CardListener::CardListener(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &CardListener::accept);
}

bool CardListener::listen(quint16 port) {
    return server_.listen(QHostAddress::LocalHost, port);
}

void CardListener::accept() {
    // One newConnection signal can stand for several connections, so all pending ones are taken.
    while (QTcpSocket* desk = server_.nextPendingConnection()) {
        qInfo().noquote() << "a desk connected from port" << desk->peerPort();
        auto* speech = new SpeechStream(desk);
        connect(speech, &SpeechStream::textReceived, this, &CardListener::speechReceived);
        connect(desk, &QTcpSocket::readyRead, speech, [desk, speech] { speech->append(desk->readAll()); });
        connect(desk, &QTcpSocket::disconnected, desk, [desk, speech] {
            // The last text has no terminator, so it is flushed when the desk leaves to be spoken
            // still.
            speech->flush();
            qInfo().noquote() << "the desk on port" << desk->peerPort() << "went away";
            desk->deleteLater();
        });
    }
}

void CardListener::sendCard(const QString& card) {
    const QList<QTcpSocket*> desks = server_.findChildren<QTcpSocket*>();
    if (desks.isEmpty()) {
        qInfo().noquote() << "card" << card << "read while no desk is connected";
        return;
    }
    const QByteArray line = encodeGbk(card) + "\r\n";
    for (QTcpSocket* desk : desks) {
        // Sockets that are closing but not yet deleted are skipped.
        if (desk->state() == QAbstractSocket::ConnectedState)
            desk->write(line);
    }
}
