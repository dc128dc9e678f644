#pragma once

#include <QStringList>

#include "protocol/method_names.h"
#include "server_access/app_server.h"

// Passes every call on to a server and keeps, in order, the statements that a desk's logic sent
// through it: the command texts of providers and the single statements. A test or benchmark looks
// at how the engine runs them.
class StatementRecorder final : public AppServer {
  public:
    explicit StatementRecorder(AppServer& server) : server_(server) {}

    QCborValue call(const QString& method, const QCborArray& args) override {
        if (method == wire::method::Statement)
            statements.append(args.at(0).toString());
        else if (method == wire::method::Open && !args.at(1).toString().isEmpty())
            statements.append(args.at(1).toString());
        return server_.call(method, args);
    }

    QStringList statements;

  private:
    AppServer& server_;
};
