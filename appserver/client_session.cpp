/*
 * Drives one desk's TCP connection from its first byte to its cleanup. start() adopts the socket
 * descriptor, opens a database connection with the server's row limit and statement timeout,
 * builds the locked group and the statement watch, and then reads. readFrames hands bytes to the
 * frame reader; answer turns each frame into a request, run dispatches it, and send writes the
 * encoded reply. A single-shot timer follows the locked group's deadline. end and close are each
 * guarded by a flag, so the disconnected signal, stop() and the destructor can all reach them and
 * the cleanup still runs once.
 */
#include "appserver/client_session.h"

#include <QTcpSocket>

#include <chrono>
#include <new>

#include "appserver/method_call.h"
#include "appserver/method_table.h"

namespace {

// Enough to take a whole frame in a few reads; beyond it the desk's sending waits in TCP.
constexpr qint64 kSocketReadBuffer = 256 * 1024;

const QString kStopping = QStringLiteral("服务器正在停止。");

}  // namespace

ClientSession::ClientSession(qintptr socketDescriptor, quint64 clientId, ServerContext& server)
    : socketDescriptor_(socketDescriptor), server_(server), lockTimer_(this) {
    state_.clientId = clientId;
    // One shot per arming: armLockTimer starts it again for whatever deadline the group has after
    // each batch of requests.
    lockTimer_.setSingleShot(true);
    connect(&lockTimer_, &QTimer::timeout, this, &ClientSession::expireLock);
}

ClientSession::~ClientSession() {
    // close() only, so destroying the session never emits finished.
    close();
}

void ClientSession::start() {
    // The socket is parented to the session and is deleted with it.
    socket_ = new QTcpSocket(this);
    if (!socket_->setSocketDescriptor(socketDescriptor_)) {
        // No database connection exists yet, so close() returns at once and end() only emits
        // finished.
        end();
        return;
    }
    socket_->setReadBufferSize(kSocketReadBuffer);
    // A desk whose machine vanished without closing the line is noticed in time and leaves the
    // on-line list.
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // Each reply leaves in one write, at once: nothing to gain from holding it for an ACK.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    state_.peerAddress = socket_->peerAddress().toString();
    state_.peer = QStringLiteral("%1:%2").arg(state_.peerAddress).arg(socket_->peerPort());
    try {
        state_.db = server_.engine.connect();
        state_.db->setRowLimit(server_.limits.rowLimit);
        state_.db->setStatementTimeout(server_.limits.statementTimeout);
    } catch (const std::exception& error) {
        server_.log.write(QStringLiteral("%1 #%2 refused: no database connection: %3")
                              .arg(state_.peer)
                              .arg(state_.clientId)
                              .arg(QString::fromUtf8(error.what())));
        // Neither the relay nor the logins have heard of this client, and close() skips them
        // because state_.db stays empty.
        socket_->abort();
        end();
        return;
    }
    state_.group = std::make_unique<LockedGroup>(server_.locks, *state_.db, state_.clientId,
                                                 server_.limits.lockIdleLimit);
    // From here until close() resets it, run() dereferences watched_ for every request.
    watched_.emplace(server_.statements, socket_->socketDescriptor(), *state_.db);
    server_.relay.connect(state_.clientId);
    server_.log.write(QStringLiteral("%1 #%2 connected").arg(state_.peer).arg(state_.clientId));
    connect(socket_, &QTcpSocket::readyRead, this, &ClientSession::readFrames);
    connect(socket_, &QTcpSocket::disconnected, this, &ClientSession::end);
    // Bytes that arrived before the readyRead connection would otherwise wait for the next signal.
    readFrames();
}

void ClientSession::stop() {
    if (socket_)
        socket_->abort();
    end();
}

void ClientSession::readFrames() {
    if (hangingUp_)
        return;
    try {
        reader_.append(socket_->readAll());
        while (!hangingUp_) {
            const auto frame = reader_.next();
            if (!frame)
                break;
            if (frame->tooLarge) {
                hangUp(wire::ErrorCode::FrameTooLarge,
                       state_.identity ? QStringLiteral("请求过大，服务器不予接收。")
                                       : QStringLiteral("登录前的请求过大，服务器不予接收。"));
                break;
            }
            answer(*frame);
            // Set after each answer, so a successful Login raises the cap from 4 KiB to 16 MiB for
            // the next frame.
            reader_.setMaxFrameBytes(state_.identity ? kMaxFrameBytes : kMaxFrameBytesBeforeLogin);
        }
    } catch (const std::bad_alloc&) {
        // The frame could not even be read: the stream is out of step.
        hangUp(wire::ErrorCode::Internal, kOutOfMemoryMessage);
    }
    // Requests may have moved the group's deadline, so the timer is re-armed after every batch.
    armLockTimer();
}

void ClientSession::answer(const wire::FrameReader::Frame& frame) {
    if (!frame.message) {
        send(wire::Reply::failure(0, wire::ErrorCode::Malformed, QStringLiteral("无法识别的请求。")));
        return;
    }
    const auto request = wire::Request::fromCbor(*frame.message);
    if (!request) {
        // When the message carries an integer id, the failure reuses it so the desk can match the
        // reply to its request.
        const QCborValue id = frame.message->value(QStringLiteral("id"));
        send(wire::Reply::failure(id.isInteger() ? id.toInteger() : 0, wire::ErrorCode::Malformed,
                                  QStringLiteral("无法识别的请求。")));
        return;
    }
    wire::Reply reply;
    try {
        reply = run(*request);
    } catch (const std::bad_alloc&) {
        state_.group->noteFailure(kOutOfMemoryMessage);
        reply = wire::Reply::failure(request->id, wire::ErrorCode::Internal, kOutOfMemoryMessage);
    }
    // Touched after every answered request, failed ones included, so the idle limit counts from
    // the last reply.
    state_.group->touch();
    send(reply);
}

wire::Reply ClientSession::run(const wire::Request& request) {
    if (server_.statements.stopping())
        return wire::Reply::failure(request.id, wire::ErrorCode::Internal, kStopping);
    const StatementWatch::Request watched(*watched_);
    // Rolls back a group whose deadline passed before the timer event was handled, so the request
    // never runs inside it.
    expireLock();
    server_.dayChange.beforeRequest(*state_.db, server_.translation, server_.log, today_.date());
    wire::Reply reply = dispatchRequest(request, state_, server_);
    // A request cut short by the server stopping reports kStopping instead of the database's own
    // error.
    if (!reply.ok && watched.interruption() == StatementWatch::Reason::Stopping)
        reply.error = kStopping;
    return reply;
}

void ClientSession::send(const wire::Reply& reply) {
    try {
        socket_->write(wire::encodeFrame(reply.toCbor()));
    } catch (const std::bad_alloc&) {
        state_.group->noteFailure(kOutOfMemoryMessage);
        // The fallback failure is much smaller than the reply that could not be encoded, and it
        // keeps that reply's id.
        socket_->write(wire::encodeFrame(
            wire::Reply::failure(reply.id, wire::ErrorCode::Internal, kOutOfMemoryMessage).toCbor()));
    }
    // The desk is waiting: the reply goes out now rather than when the event loop comes round; what
    // the socket cannot take yet follows from the event loop.
    socket_->flush();
}

void ClientSession::hangUp(wire::ErrorCode code, const QString& error) {
    hangingUp_ = true;
    server_.log.write(
        QStringLiteral("%1 #%2 hung up on: %3").arg(state_.peer).arg(state_.clientId).arg(error));
    // Id 0: the hang-up answers no single request.
    send(wire::Reply::failure(0, code, error));
    socket_->disconnectFromHost();
}

void ClientSession::armLockTimer() {
    const auto deadline = state_.group ? state_.group->deadline() : std::nullopt;
    if (!deadline) {
        lockTimer_.stop();
        return;
    }
    // Rounded up so the timer does not fire early and find the group not yet due; a deadline 2.3
    // ms away gives 3 ms, and a past one gives 0, which fires at once.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(*deadline - LockTable::Clock::now());
    lockTimer_.start(static_cast<int>(std::max<qint64>(remaining.count(), 0)));
}

void ClientSession::expireLock() {
    if (state_.group && state_.group->expireIfDue()) {
        server_.log.write(QStringLiteral("%1 #%2 locked group rolled back: %3")
                              .arg(state_.peer)
                              .arg(state_.clientId)
                              .arg(state_.group->refusal()));
    }
    armLockTimer();
}

void ClientSession::end() {
    if (ended_)
        return;
    ended_ = true;
    close();
    emit finished();
}

void ClientSession::close() {
    // Without a database connection nothing was registered, so there is nothing to undo.
    if (closed_ || !state_.db)
        return;
    closed_ = true;
    // Stopped first, so expireLock cannot run against the group that is reset next.
    lockTimer_.stop();
    watched_.reset();
    state_.group.reset();
    server_.locks.releaseAll(state_.clientId);
    server_.relay.disconnect(state_.clientId);
    server_.logins.signOut(state_.clientId);
    server_.log.write(QStringLiteral("%1 #%2 disconnected").arg(state_.peer).arg(state_.clientId));
}
