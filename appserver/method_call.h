#pragma once

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <stdexcept>

#include "appserver/server_context.h"
#include "appserver/session_state.h"
#include "protocol/message.h"

// One method call as a handler sees it. Handlers report a refusal by throwing MethodError.
struct MethodCall {
    const QCborArray& arguments;
    SessionState& session;
    ServerContext& server;

    // The argument at index, or BadArguments when it is missing or of another kind.
    QString text(qsizetype index) const;
    qint64 integer(qsizetype index) const;
    QCborArray array(qsizetype index) const;
    QCborMap map(qsizetype index) const;
    void expectCount(qsizetype count) const;
};

// The answer to a request that needed more memory than the server could get; the server goes on.
inline const QString kOutOfMemoryMessage = QStringLiteral("服务器内存不足，请求未完成。");

// what() is the Chinese text that the desk shows; the detail, in English for whoever reads the
// server's log, is written there and never sent.
class MethodError : public std::runtime_error {
  public:
    MethodError(wire::ErrorCode code, const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), code_(code), detail_(detail) {}
    wire::ErrorCode code() const { return code_; }
    const QString& detail() const { return detail_; }

  private:
    wire::ErrorCode code_;
    QString detail_;
};
