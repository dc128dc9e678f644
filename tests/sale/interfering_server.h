#pragma once

#include <QCborArray>
#include <QStringList>
#include <functional>

#include "protocol/method_names.h"
#include "server_access/app_server.h"
#include "server_access/server_error.h"

// The seller's connection, interfering with one call: the occurrence-th call of a method (for
// statements: of a statement beginning with statementStart). Something else may happen just before
// that call goes out, and a statement may be sent in a form the server refuses, as a statement
// that fails inside the seat lock would be. The orders the desk sends are kept.
class InterferingServer final : public AppServer {
  public:
    InterferingServer(AppServer& server, QString method, QString statementStart, int occurrence)
        : server_(server),
          method_(std::move(method)),
          statementStart_(std::move(statementStart)),
          occurrence_(occurrence) {}

    bool refuseStatement = true;
    bool loseAnswer = false;  // the call is carried out, and its answer lost on the way back
    std::function<void()> meanwhile;
    QStringList orders;

    QCborValue call(const QString& method, const QCborArray& args) override {
        if (method == wire::method::SendOrder)
            orders.append(args.at(0).toString());
        const bool matches = method == method_ && (method != wire::method::Statement ||
                                                   args.at(0).toString().startsWith(statementStart_));
        if (matches && ++seen_ == occurrence_) {
            if (meanwhile)
                meanwhile();
            if (refuseStatement && method == wire::method::Statement)
                return server_.call(method, {QStringLiteral("insert into 已售车票 (没有这一列) values(1)")});
            if (loseAnswer) {
                server_.call(method, args);
                throw ServerError::timedOut(QStringLiteral("the answer was lost"));
            }
        }
        return server_.call(method, args);
    }

  private:
    AppServer& server_;
    QString method_;
    QString statementStart_;
    int occurrence_;
    int seen_ = 0;
};
