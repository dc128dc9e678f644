#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <chrono>

struct MHD_Connection;
struct MHD_Daemon;
struct MHD_Response;
class Clock;
class EventLog;

namespace board {

class BoardFeed;

// The board's read-only HTTP listener: "/" the page, "/events" the trips being checked as
// server-sent events; every other path is not found and only GET and HEAD are answered.
// libmicrohttpd runs each connection on a thread of its own, so a viewer that stops reading holds up
// nobody else: its stream waits for its socket, which holds a bounded amount, and once the socket
// has taken nothing for kStalledSeconds the viewer is dropped.
class BoardHttpServer {
  public:
    static constexpr unsigned kMaxConnections = 64;
    static constexpr unsigned kStalledSeconds = 30;
    static constexpr std::chrono::milliseconds kKeepAlive{10000};

    // `page` is served as it is and must outlive the server.
    BoardHttpServer(const QByteArray& page, BoardFeed& feed, const Clock& clock, EventLog& log);
    ~BoardHttpServer();
    BoardHttpServer(const BoardHttpServer&) = delete;
    BoardHttpServer& operator=(const BoardHttpServer&) = delete;

    // False, with errorString(), when it cannot listen there. Port 0 takes a free port.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const;
    QString errorString() const { return error_; }
    // Closes every connection and waits for their threads; close the feed first, so that the
    // streams end.
    void stop();

  private:
    struct Callbacks;  // libmicrohttpd's entry points
    friend struct Callbacks;

    // Whether the answer was queued.
    bool answer(MHD_Connection* connection, const QByteArray& path, const QByteArray& method);
    bool streamEvents(MHD_Connection* connection);

    BoardFeed& feed_;
    const Clock& clock_;
    EventLog& log_;
    MHD_Response* page_;
    MHD_Response* notFound_;
    MHD_Response* methodNotAllowed_;
    MHD_Daemon* daemon_ = nullptr;
    QString error_;
};

}  // namespace board
