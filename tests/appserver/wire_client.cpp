/*
 * Lets tests talk to ticketd one call at a time over a blocking QTcpSocket. call numbers each
 * request from an increasing id, encodes it as one frame, writes it and blocks in readReply until
 * a whole reply frame is in reader_ or the deadline passes. reader_ keeps bytes across reads, so
 * anything that arrives beyond one frame stays buffered for the next readReply or closedByServer.
 * login, execute, query and relay are thin wrappers over call that pick a method name and reduce
 * the reply to what tests check.
 */
#include "tests/appserver/wire_client.h"

#include <QDeadlineTimer>

bool WireClient::connectTo(const QString& host, quint16 port) {
    socket_.connectToHost(host, port);
    return socket_.waitForConnected(kReplyTimeoutMs);
}

// The wait is skipped when disconnectFromHost has already closed the socket.
void WireClient::disconnect() {
    socket_.disconnectFromHost();
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        socket_.waitForDisconnected(kReplyTimeoutMs);
}

wire::Reply WireClient::call(const QString& method, const QCborArray& arguments) {
    // Ids start at 1 and grow by one per call, including calls made through the helpers.
    const wire::Request request{nextId_++, method, arguments};
    sendRaw(wire::encodeFrame(request.toCbor()));
    return readReply();
}

void WireClient::sendRaw(const QByteArray& bytes) {
    socket_.write(bytes);
    socket_.waitForBytesWritten(kReplyTimeoutMs);
}

// Timeouts and a dropped line both come back as Internal replies with id 0, so callers see a
// failed reply rather than an exception.
wire::Reply WireClient::readReply(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // A frame already buffered is returned before any waiting, so a reply that arrived with an
        // earlier read is not lost.
        if (const auto frame = reader_.next()) {
            if (frame->message) {
                if (const auto reply = wire::Reply::fromCbor(*frame->message))
                    return *reply;
            }
            // A complete frame that is not a readable Reply ends the wait at once instead of
            // reading on.
            return wire::Reply::failure(0, wire::ErrorCode::Internal, QStringLiteral("unreadable reply"));
        }
        if (deadline.hasExpired() || socket_.state() != QAbstractSocket::ConnectedState) {
            return wire::Reply::failure(0, wire::ErrorCode::Internal, QStringLiteral("no reply"));
        }
        // The wait is never passed 0 or a negative time; a negative value would make
        // waitForReadyRead wait without limit.
        if (socket_.waitForReadyRead(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)))) {
            reader_.append(socket_.readAll());
        }
    }
}

// Reads and buffers whatever arrives until the server drops the connection or the reply timeout
// passes.
bool WireClient::closedByServer() {
    const QDeadlineTimer deadline(kReplyTimeoutMs);
    while (socket_.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket_.waitForReadyRead(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1))))
            reader_.append(socket_.readAll());
    }
    return socket_.state() != QAbstractSocket::ConnectedState;
}

bool WireClient::login(const QString& code, const QString& password) {
    return call(QStringLiteral("Login"), {code, password}).ok;
}

qint64 WireClient::execute(const QString& statement) {
    const wire::Reply reply = call(QStringLiteral("ExeSql1"), {statement});
    // A refusal and a statement returning -1 cannot be told apart.
    return reply.ok ? reply.result.toInteger() : -1;
}

std::optional<wire::DataSet> WireClient::query(const QString& statement) {
    const wire::Reply reply = call(QStringLiteral("Open"), {QStringLiteral("QueryPV"), statement});
    if (!reply.ok)
        return std::nullopt;
    return wire::DataSet::fromCbor(reply.result.toMap());
}

QString WireClient::relay(const QString& text) {
    return call(QStringLiteral("Send_Get_Data"), {text}).result.toString();
}
