#pragma once

#include <QSet>
#include <QTcpServer>

#include "appserver/server_context.h"

class ClientSession;

// Accepts workstations and gives each a session thread, up to a bound.
class Listener : public QTcpServer {
    Q_OBJECT
  public:
    Listener(ServerContext& server, int maxConnections, QObject* parent = nullptr);

    // Takes no more connections, stops what the sessions run and ends them; stopped() follows
    // once the last one has finished.
    void stopServing();

  signals:
    void stopped();

  protected:
    void incomingConnection(qintptr socketDescriptor) override;

  private:
    void refuse(qintptr socketDescriptor);

    ServerContext& server_;
    const int maxConnections_;
    QSet<ClientSession*> sessions_;  // touched only by this object's thread
    bool stopping_ = false;
    quint64 nextClientId_ = 0;
};
