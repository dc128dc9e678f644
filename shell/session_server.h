#pragma once

#include "server_access/app_server.h"
#include "shell/session.h"

// The server the session is connected to at the moment of each call: a module that keeps a door
// for its whole life goes on with the next server after a fail-over.
class SessionServer final : public AppServer {
  public:
    explicit SessionServer(const Session& session) : session_(session) {}

    QCborValue call(const QString& method, const QCborArray& args) override {
        return session_.connection.server->call(method, args);
    }

  private:
    const Session& session_;
};
