#pragma once

#include <QObject>
#include <QTimer>

#include <optional>

#include "appserver/local_today.h"
#include "appserver/server_context.h"
#include "appserver/session_state.h"
#include "protocol/frame.h"
#include "protocol/message.h"

class QTcpSocket;

// One workstation's connection, living in a thread of its own with its own database connection:
// reads request frames, runs them in order and writes the replies.
class ClientSession : public QObject {
    Q_OBJECT
  public:
    // Before login a desk sends its handshake texts and Login: a few hundred bytes.
    static constexpr quint32 kMaxFrameBytesBeforeLogin = 4 * 1024;
    // After it the largest requests are ApplyUpdates of a whole master table and ExecBatch groups,
    // well under a MiB; 16 MiB leaves them ample room and bounds what one desk makes the server hold.
    static constexpr quint32 kMaxFrameBytes = 16 * 1024 * 1024;

    ClientSession(qintptr socketDescriptor, quint64 clientId, ServerContext& server);
    ~ClientSession() override;

  public slots:
    void start();
    // The server is stopping: rolls back what the desk left open, hangs up and finishes.
    void stop();

  signals:
    void finished();

  private:
    void readFrames();
    void answer(const wire::FrameReader::Frame& frame);
    wire::Reply run(const wire::Request& request);
    void send(const wire::Reply& reply);
    // Answers with the error, then closes the connection without reading another byte.
    void hangUp(wire::ErrorCode code, const QString& error);
    void armLockTimer();
    void expireLock();
    void end();
    void close();

    const qintptr socketDescriptor_;
    ServerContext& server_;
    SessionState state_;
    std::optional<StatementWatch::Desk> watched_;  // from the database connection on
    QTcpSocket* socket_ = nullptr;
    wire::FrameReader reader_{kMaxFrameBytesBeforeLogin};
    QTimer lockTimer_;
    LocalToday today_;
    bool hangingUp_ = false;
    bool ended_ = false;
    bool closed_ = false;
};
