/*
 * Accepts TCP connections and runs each as a ClientSession on its own thread, refusing new ones
 * when stopping or full. A session's finished signal quits its thread. The thread's end deletes
 * the session and, on the listener's thread, removes it from sessions_ and deletes the thread.
 * stopServing() stops listening and asks every session to stop, and stopped() is emitted once the
 * last session is gone.
 */
#include "appserver/listener.h"

#include <QTcpSocket>
#include <QThread>

#include "appserver/client_session.h"
#include "protocol/frame.h"
#include "protocol/message.h"

Listener::Listener(ServerContext& server, int maxConnections, QObject* parent)
    : QTcpServer(parent), server_(server), maxConnections_(maxConnections) {}

void Listener::incomingConnection(qintptr socketDescriptor) {
    if (stopping_ || sessions_.size() >= maxConnections_) {
        refuse(socketDescriptor);
        return;
    }
    auto* thread = new QThread(this);
    // The session has no parent, as moveToThread() requires.
    auto* session = new ClientSession(socketDescriptor, ++nextClientId_, server_);
    session->moveToThread(thread);
    connect(thread, &QThread::started, session, &ClientSession::start);
    connect(session, &ClientSession::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, session, &QObject::deleteLater);
    // Runs on the listener's thread because this is the receiver, so sessions_ is only touched
    // there.
    connect(thread, &QThread::finished, this, [this, thread, session] {
        sessions_.remove(session);
        thread->deleteLater();
        if (stopping_ && sessions_.isEmpty())
            emit stopped();
    });
    sessions_.insert(session);
    thread->start();
}

void Listener::stopServing() {
    if (stopping_)
        return;
    stopping_ = true;
    close();
    server_.statements.stopAll();
    server_.logins.stop();
    for (ClientSession* session : std::as_const(sessions_))
        QMetaObject::invokeMethod(session, &ClientSession::stop, Qt::QueuedConnection);
    if (sessions_.isEmpty())
        emit stopped();
}

void Listener::refuse(qintptr socketDescriptor) {
    // The refused client gets a single failure frame with reply id 0 and up to a second for it to
    // go out, and then the connection is closed.
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(socketDescriptor))
        return;
    server_.log.write(QStringLiteral("%1 refused: %2 connections are open")
                          .arg(socket.peerAddress().toString())
                          .arg(sessions_.size()));
    socket.write(
        wire::encodeFrame(wire::Reply::failure(0, wire::ErrorCode::Internal,
                                               stopping_ ? QStringLiteral("服务器正在停止。")
                                                         : QStringLiteral("服务器连接已满，请稍后再连接。"))
                              .toCbor()));
    socket.waitForBytesWritten(1000);
    socket.disconnectFromHost();
}
