#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include "appserver/board/board_feed.h"
#include "appserver/board/board_http_server.h"
#include "appserver/board/departure_table_watch.h"
#include "common/clock.h"

class EventLog;

namespace engine {
class Engine;
}

// The departure board for the screens in the hall: the trips being checked at the gates, read from
// the database a few times a second and served read-only as a web page that the server keeps up to
// date with server-sent events.
class DepartureBoard {
  public:
    DepartureBoard(engine::Engine& engine, EventLog& log);
    ~DepartureBoard();
    DepartureBoard(const DepartureBoard&) = delete;
    DepartureBoard& operator=(const DepartureBoard&) = delete;

    // Starts reading the departure table and serving on the address; false, with errorString(),
    // when it cannot listen there.
    bool start(const QHostAddress& address, quint16 port);
    quint16 port() const { return http_.port(); }
    QString errorString() const { return http_.errorString(); }
    // Ends every viewer's stream, closes the listener and stops reading. Safe to call again.
    void stop();

  private:
    SystemClock clock_;
    const QByteArray page_;
    board::BoardFeed feed_;
    board::DepartureTableWatch watch_;
    board::BoardHttpServer http_;
};
