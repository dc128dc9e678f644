/*
 * Opens a TCP pair on loopback inside the process and answers every frame sent from the client end
 * with the same fixed reply, on a thread of its own. A frame is a 4-byte big-endian length
 * followed by that many bytes of body. The constructor binds, connects and accepts on one thread,
 * and roundTrip() sends one frame and waits for one reply.
 */
#include "bench/appserver/loopback_echo.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool sendAll(int socket, const char* data, qsizetype size) {
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer fail the send instead of raising SIGPIPE; partial sends
        // are continued and EINTR is retried.
        const ssize_t sent = ::send(socket, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

bool receiveAll(int socket, char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t received = ::recv(socket, data, static_cast<size_t>(size), 0);
        if (received < 0 && errno == EINTR)
            continue;
        // A return of 0 means the peer closed, which ends the loop as a failure.
        if (received <= 0)
            return false;
        data += received;
        size -= received;
    }
    return true;
}

// Reads one frame into `body`, without its length prefix.
bool receiveFrame(int socket, QByteArray& body) {
    char prefix[4];
    if (!receiveAll(socket, prefix, sizeof prefix))
        return false;
    // The prefix gives the body's length; e.g. a reply of 64 bytes carries 60 and is followed by
    // 60 bytes of 'x'.
    body.resize(qFromBigEndian<quint32>(prefix));
    return receiveAll(socket, body.data(), body.size());
}

void setNoDelay(int socket) {
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

LoopbackEcho::LoopbackEcho(qsizetype replyFrameBytes) : reply_(replyFrameBytes, 'x') {
    // The reply's own prefix counts everything after the first 4 bytes, so the reply frame is
    // replyFrameBytes long in all.
    qToBigEndian<quint32>(static_cast<quint32>(replyFrameBytes - 4), reply_.data());
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0, so the kernel picks the port, and getsockname() writes it back into
    // address for the connect below.
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0)
        return;
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(client);
        return;
    }
    // The connect has already completed through the listen backlog, so one thread can both connect
    // and accept.
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
        ::close(client);
        return;
    }
    // Without Nagle's algorithm the small frames are sent at once instead of waiting for the
    // peer's acknowledgment.
    setNoDelay(client);
    setNoDelay(connection);
    client_ = client;
    server_ = std::thread([this, connection] { answerFrames(connection); });
}

LoopbackEcho::~LoopbackEcho() {
    if (client_ >= 0) {
        ::shutdown(client_, SHUT_RDWR);
        server_.join();
        ::close(client_);
    }
    if (listener_ >= 0)
        ::close(listener_);
}

bool LoopbackEcho::roundTrip(const QByteArray& frame) {
    return sendAll(client_, frame.constData(), frame.size()) && receiveFrame(client_, received_);
}

void LoopbackEcho::answerFrames(int connection) {
    QByteArray request;
    // Every frame gets the same reply, whatever it holds, until a receive or a send fails.
    while (receiveFrame(connection, request) && sendAll(connection, reply_.constData(), reply_.size())) {
    }
    ::close(connection);
}
