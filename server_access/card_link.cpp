/*
 * Talks to this workstation's card service over a local TCP socket: swiped card numbers arrive as
 * GBK text and are emitted one per line, and words to speak go out as GBK after the speech marker.
 * connecting_ tells a failed connect, which is reported as connectFailed, apart from later link
 * errors, which are only logged.
 */
#include "server_access/card_link.h"

#include <QDebug>
#include <QHostAddress>

#include "common/gbk.h"

CardLink::CardLink(QObject* parent) : QObject(parent) {
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        connecting_ = false;
        emit connected();
    });
    connect(&socket_, &QTcpSocket::readyRead, this, &CardLink::readCards);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &CardLink::failed);
}

void CardLink::connectToService(quint16 port) {
    // abort drops any earlier connection or attempt, so each call starts afresh.
    socket_.abort();
    connecting_ = true;
    socket_.connectToHost(QHostAddress::LocalHost, port);
}

void CardLink::disconnectFromService() {
    connecting_ = false;
    socket_.abort();
}

bool CardLink::isConnected() const {
    return socket_.state() == QAbstractSocket::ConnectedState;
}

void CardLink::speak(const QString& words) {
    if (!isConnected()) {
        qInfo().noquote() << "card service not connected, not spoken:" << words;
        return;
    }
    socket_.write(kSpeechMarker + encodeGbk(words));
}

// A card reader sends one number per swipe; the service passes each on in one write, with or
// without a line ending.
void CardLink::readCards() {
    const QString received = decodeGbk(socket_.readAll());
    // Splitting on newlines handles several numbers in one read; trimming drops spaces and a
    // trailing carriage return, and blank lines are skipped.
    for (QStringView line : QStringView(received).split(u'\n')) {
        const QString card = line.trimmed().toString();
        if (!card.isEmpty())
            emit cardRead(card);
    }
}

void CardLink::failed() {
    if (connecting_) {
        connecting_ = false;
        emit connectFailed();
        return;
    }
    qInfo().noquote() << "card service link:" << socket_.errorString();
}
