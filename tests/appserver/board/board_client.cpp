/*
 * Test-side clients of the board's HTTP port. requestFromBoard sends one HTTP/1.0 request, reads
 * until the server closes the connection, and splits the reply into status, lower-cased headers
 * and body. BoardViewer keeps one /events connection open and, each time it is polled, appends
 * what has arrived, drops the response head once and consumes whole events, keeping every event
 * name and the last trips payload. StalledViewer opens the same stream with raw sockets and never
 * reads it.
 */
#include "tests/appserver/board/board_client.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "tests/support/wait_until.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kAnswerTimeoutMs = 10000;

QByteArray requestText(const QByteArray& method, const QByteArray& path) {
    // Under HTTP/1.0 without keep-alive the end of the answer is marked by the connection closing,
    // which requestFromBoard waits for.
    return method + ' ' + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
}

}  // namespace

HttpAnswer requestFromBoard(quint16 port, const QByteArray& method, const QByteArray& path) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // A failed connection returns the default answer, whose status 0 means no answer.
    if (!socket.waitForConnected(kAnswerTimeoutMs))
        return {};
    socket.write(requestText(method, path));
    QByteArray received;
    // The result of the wait is ignored: after a timeout whatever has arrived is still parsed.
    WaitUntil(
        [&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        kAnswerTimeoutMs);
    // Picks up bytes that arrived between the last poll and the disconnect.
    received += socket.readAll();

    HttpAnswer answer;
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    // Without a blank line ending the head the answer stays at status 0 with no headers and no
    // body.
    if (headEnd < 0)
        return answer;
    const QList<QByteArray> lines = received.left(headEnd).split('\n');
    // A status line such as "HTTP/1.0 404 Not Found" splits on spaces into the code as its second
    // field; trimming drops the trailing \r, and a line with no space gives 0.
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    answer.status = statusLine.size() > 1 ? statusLine.at(1).toInt() : 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        // Skips lines with no colon or a leading one; names are lower-cased so tests can look up
        // "content-type" in any case, and a repeated header keeps only its last value.
        if (colon > 0)
            answer.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                  lines.at(i).mid(colon + 1).trimmed());
    }
    // Plus 4 skips the \r\n\r\n ending the head.
    answer.body = received.mid(headEnd + 4);
    return answer;
}

bool BoardViewer::open(quint16 port) {
    socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket_.waitForConnected(kAnswerTimeoutMs))
        return false;
    // Only the request goes out here; the reply is read later by readEvents whenever waitForTrips
    // polls.
    socket_.write(requestText("GET", "/events"));
    return true;
}

std::optional<QJsonObject> BoardViewer::waitForTrips(const std::function<bool(const QJsonObject&)>& wanted,
                                                     int limitMs) {
    const bool seen = WaitUntil(
        [&] {
            readEvents();
            // An empty object means no trips event yet, so even a predicate that accepts an empty
            // list, such as listsTrips(list, {}), needs one real event first.
            return !latestTrips_.isEmpty() && wanted(latestTrips_);
        },
        limitMs);
    return seen ? std::optional(latestTrips_) : std::nullopt;
}

// Events are separated by an empty line; each has "event: NAME" and "data: TEXT" lines.
void BoardViewer::readEvents() {
    received_ += socket_.readAll();
    // The HTTP head precedes the events once; nothing is parsed until its end has arrived, then it
    // is dropped so only events remain in received_.
    if (!headerSeen_) {
        const qsizetype headEnd = received_.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        received_.remove(0, headEnd + 4);
        headerSeen_ = true;
    }
    // Only complete events are consumed; a trailing partial event stays in received_ for the next
    // call.
    for (qsizetype end = received_.indexOf("\n\n"); end >= 0; end = received_.indexOf("\n\n")) {
        QByteArray name;
        QByteArray data;
        for (const QByteArray& line : received_.left(end).split('\n')) {
            if (line.startsWith("event: "))
                name = line.mid(7);
            else if (line.startsWith("data: "))
                data = line.mid(6);
        }
        received_.remove(0, end + 2);
        // Blocks without an event line, such as "retry: 3000", are dropped and not recorded.
        if (name.isEmpty())
            continue;
        eventNames_.append(name);
        // Only the last trips event is kept; data that is not a JSON object gives an empty object,
        // which waitForTrips treats as none seen.
        if (name == "trips")
            latestTrips_ = QJsonDocument::fromJson(data).object();
    }
}

// A receive buffer request of one byte leaves the system to use its smallest allowed size.
StalledViewer::StalledViewer(quint16 port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const int smallest = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
    sockaddr_in board = {};
    board.sin_family = AF_INET;
    board.sin_port = htons(port);
    board.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On a failed connect connected_ stays false, which the stalled-viewer fixture asserts
    // against.
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&board), sizeof board) != 0)
        return;
    const QByteArray request = requestText("GET", "/events");
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; connected_ is true only if the whole
    // request went out in one send.
    connected_ = ::send(socket_, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) ==
                 request.size();
}

StalledViewer::~StalledViewer() {
    ::close(socket_);
}

// A missing "trips" member gives an empty array and so an empty list.
QStringList tripCodes(const QJsonObject& trips) {
    QStringList codes;
    for (const QJsonValue& trip : trips.value(QStringLiteral("trips")).toArray())
        codes.append(trip.toObject().value(QStringLiteral("trip")).toString());
    return codes;
}
