#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QTcpSocket>

#include <functional>
#include <optional>

// A plain HTTP/1.0 client of the departure board for tests: requests go out as they are written
// here and replies are read as they come, so the test sees what the server sent.
struct HttpAnswer {
    int status = 0;                        // 0: no answer
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};
HttpAnswer requestFromBoard(quint16 port, const QByteArray& method, const QByteArray& path);

// A viewer of the board's event stream that reads everything the server sends.
class BoardViewer {
  public:
    bool open(quint16 port);
    // Waits until the latest list the server sent satisfies `wanted`; that list, or nothing when
    // none did within the limit.
    std::optional<QJsonObject> waitForTrips(const std::function<bool(const QJsonObject&)>& wanted,
                                            int limitMs = 15000);
    // The names of the events received so far, in order.
    QList<QByteArray> eventNames() const { return eventNames_; }

  private:
    void readEvents();

    QTcpSocket socket_;
    QByteArray received_;
    bool headerSeen_ = false;
    QList<QByteArray> eventNames_;
    QJsonObject latestTrips_;
};

// A viewer that asks for the event stream and never reads a byte of it, on a socket whose receive
// buffer is as small as the system allows: the server's side of it backs up at once.
class StalledViewer {
  public:
    explicit StalledViewer(quint16 port);
    ~StalledViewer();
    StalledViewer(const StalledViewer&) = delete;
    StalledViewer& operator=(const StalledViewer&) = delete;
    bool connected() const { return connected_; }

  private:
    int socket_ = -1;
    bool connected_ = false;
};

// The trip codes of a list, in order.
QStringList tripCodes(const QJsonObject& trips);
