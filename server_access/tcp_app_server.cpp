/*
 * Makes blocking request/reply calls to the application server over one TCP connection. call first
 * checks for a drop since the last call and connects if needed. It then numbers the request and
 * sends its frame. Frames are read into a FrameReader until the reply with the same id arrives,
 * all under one deadline. Every lost connection, timeout or unreadable reply aborts the socket and
 * resets the reader before throwing, so bytes from an old exchange never reach a later call.
 * connectionOpen_ records that a connection was made, so its loss is reported once.
 */
#include "server_access/tcp_app_server.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <algorithm>

#include "protocol/message.h"
#include "server_access/server_error.h"
#include "server_access/socket_io.h"

namespace {

// Why a connection could not be made, as the person at the desk is told it.
QString connectFailure(QAbstractSocket::SocketError error) {
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return QStringLiteral("连接被拒绝");
        case QAbstractSocket::HostNotFoundError:
            return QStringLiteral("找不到主机");
        case QAbstractSocket::SocketTimeoutError:
            return QStringLiteral("连接超时");
        case QAbstractSocket::NetworkError:
            return QStringLiteral("网络不通");
        case QAbstractSocket::RemoteHostClosedError:
            return QStringLiteral("服务器关闭了连接");
        default:
            return QStringLiteral("网络错误（错误号 %1）").arg(static_cast<int>(error));
    }
}

const QString kClosed = QStringLiteral("服务器关闭了连接");
const QString kUnreadableReply = QStringLiteral("服务器的回应无法识别");

}  // namespace

TcpAppServer::TcpAppServer(QObject* parent) : QObject(parent) {}

QString TcpAppServer::peerName() const {
    return QStringLiteral("%1:%2").arg(host_).arg(port_);
}

void TcpAppServer::connectTo(const QString& host, quint16 port) {
    // Dropping first makes the new host and port take effect; without it, ensureConnected would
    // keep an existing connection.
    disconnectFromServer();
    host_ = host;
    port_ = port;
    ensureConnected();
}

void TcpAppServer::disconnectFromServer() {
    socket_.abort();
    // A fresh reader discards any partial frame from the old connection.
    reader_ = wire::FrameReader();
    // Cleared here, so a disconnect made on purpose is not later reported by throwIfDropped as a
    // drop.
    connectionOpen_ = false;
}

bool TcpAppServer::isConnected() const {
    return socket_.state() == QAbstractSocket::ConnectedState;
}

void TcpAppServer::ensureConnected() {
    if (isConnected())
        return;
    if (host_.isEmpty())
        throw ServerError::connectionLost(QStringLiteral("未选择服务器"));
    disconnectFromServer();
    socket_.connectToHost(host_, port_);
    // Waits for the shorter of the call timeout and kConnectTimeout: with 15000 and 4000 ms, that
    // is 4 s.
    if (!socket_.waitForConnected(static_cast<int>(std::min(timeout_, kConnectTimeout).count()))) {
        const QString why = connectFailure(socket_.error());
        // Abort puts the socket back in the unconnected state, so the next call starts a fresh
        // attempt.
        socket_.abort();
        throw ServerError::connectionLost(QStringLiteral("无法连接服务器 %1：%2").arg(peerName(), why));
    }
    // A request leaves in one write and its answer is awaited: nothing to gain from holding it back.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connectionOpen_ = true;
    emit connected();
}

void TcpAppServer::dropAndThrowLost(const QString& why) {
    disconnectFromServer();
    throw ServerError::connectionLost(QStringLiteral("与服务器 %1 的连接中断：%2").arg(peerName(), why));
}

// A connection that closed since the last call (noticed by the event loop, or now by looking at the
// socket) is reported before anything is sent, so the caller knows the request did not go out and
// that the server's session, with its login and locks, is gone.
void TcpAppServer::throwIfDropped() {
    if (isConnected()) {
        // Bytes that Qt's socket has already buffered would be missed by a read of the descriptor,
        // so they go to the reader first.
        reader_.append(socket_.readAll());  // what the event loop took in since the last call
        for (;;) {
            // A zero deadline polls without waiting, and reading repeats until nothing more is
            // waiting.
            const socket_io::Outcome received = receive(QDeadlineTimer(0));
            if (received.kind == socket_io::Outcome::Kind::TimedOut)
                break;
            if (received.kind == socket_io::Outcome::Kind::Closed)
                dropAndThrowLost(kClosed);
            if (received.kind == socket_io::Outcome::Kind::Failed)
                dropAndThrowLost(received.error);
        }
    }
    // Catches a close that the QTcpSocket noticed itself, when the loop above found nothing to
    // read.
    if (connectionOpen_ && !isConnected())
        dropAndThrowLost(kClosed);
}

socket_io::Outcome TcpAppServer::receive(const QDeadlineTimer& deadline) {
    // Emptied so that only this read's bytes are appended to the reader.
    received_.resize(0);
    const socket_io::Outcome outcome = socket_io::receive(socket_.socketDescriptor(), received_, deadline);
    if (outcome.kind == socket_io::Outcome::Kind::Done)
        reader_.append(received_);
    return outcome;
}

void TcpAppServer::send(const QString& method, const QByteArray& frame, const QDeadlineTimer& deadline) {
    const socket_io::Outcome sent = socket_io::sendAll(socket_.socketDescriptor(), frame, deadline);
    switch (sent.kind) {
        case socket_io::Outcome::Kind::Done:
            return;
        case socket_io::Outcome::Kind::TimedOut:
            // A request that may be half sent leaves the stream unusable, so the connection is
            // dropped.
            disconnectFromServer();
            qWarning().noquote() << method << "could not be sent to" << peerName();
            throw ServerError::timedOut(QStringLiteral("无法向服务器 %1 发送请求：连接超时").arg(peerName()));
        case socket_io::Outcome::Kind::Closed:
            // dropAndThrowLost never returns, so no case falls into the next.
            dropAndThrowLost(kClosed);
        case socket_io::Outcome::Kind::Failed:
            dropAndThrowLost(sent.error);
    }
}

wire::FrameReader::Frame TcpAppServer::awaitFrame(const QString& method, const QDeadlineTimer& deadline) {
    for (;;) {
        // Frames already in the reader, such as several taken by one recv, are returned before the
        // socket is read again.
        if (auto frame = reader_.next())
            return *std::move(frame);
        const socket_io::Outcome received = receive(deadline);
        switch (received.kind) {
            case socket_io::Outcome::Kind::Done:
                break;
            case socket_io::Outcome::Kind::TimedOut:
                disconnectFromServer();
                qWarning().noquote() << method << "got no reply from" << peerName() << "within"
                                     << timeout_.count() << "ms";
                throw ServerError::timedOut(QStringLiteral("服务器 %1 在 %2 秒内没有回应")
                                                .arg(peerName(), QString::number(timeout_.count() / 1000.0)));
            case socket_io::Outcome::Kind::Closed:
                dropAndThrowLost(kClosed);
            case socket_io::Outcome::Kind::Failed:
                dropAndThrowLost(received.error);
        }
    }
}

QCborValue TcpAppServer::call(const QString& method, const QCborArray& args) {
    throwIfDropped();
    ensureConnected();
    // One deadline covers both the send and every wait for the reply. With 15 s, a send that takes
    // 2 s leaves 13 s for the answer.
    const QDeadlineTimer deadline(timeout_);
    // Ids count up from 1 for each call on this object, across reconnects.
    const wire::Request request{++lastRequestId_, method, args};
    send(method, wire::encodeFrame(request.toCbor()), deadline);
    for (;;) {
        const wire::FrameReader::Frame frame = awaitFrame(method, deadline);
        if (!frame.message) {
            qWarning().noquote() << "unreadable frame from" << peerName() << ":" << frame.error;
            // A frame that cannot be decoded leaves the stream's position unknown, so the
            // connection is dropped.
            dropAndThrowLost(kUnreadableReply);
        }
        const auto reply = wire::Reply::fromCbor(*frame.message);
        if (!reply)
            dropAndThrowLost(kUnreadableReply);
        // A reply carrying another id is skipped, and waiting goes on under the same deadline.
        if (reply->id != request.id)
            continue;
        // A refusal keeps the connection, since the server did answer.
        if (!reply->ok)
            throw ServerError::refused(reply->code, reply->error);
        return reply->result;
    }
}
