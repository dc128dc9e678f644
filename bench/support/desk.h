#pragma once

#include <QCborArray>
#include <QString>
#include <QTcpSocket>

#include "protocol/frame.h"
#include "protocol/message.h"

namespace bench {

// One desk's connection to ticketd: each call waits for its reply (30 s at the most).
class Desk {
  public:
    bool connectTo(const QString& host, quint16 port);
    // Logs in as the fixture's administrator.
    bool logIn();

    wire::Reply call(const QString& method, const QCborArray& arguments);

  private:
    QTcpSocket socket_;
    wire::FrameReader reader_;
    qint64 nextId_ = 1;
};

}  // namespace bench
