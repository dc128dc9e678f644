/*
 * Drives a non-blocking socket descriptor directly with send, recv and poll, and turns each result
 * into an Outcome. sendAll loops over partial writes, and receive loops until one recv yields
 * bytes. Both call waitFor whenever the socket would block, and waitFor turns the caller's
 * deadline into a poll timeout. failed maps an error number to the reason text shown at the desk.
 */
#include "server_access/socket_io.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <limits>

namespace socket_io {

namespace {

// What one recv() takes at most; a larger reply takes several.
constexpr qsizetype kReceiveChunk = 64 * 1024;

// The reason is shown to the person at the desk.
Outcome failed(int error) {
    // Errors not listed here are shown with their number.
    switch (error) {
        case ECONNRESET:
            return {Outcome::Kind::Failed, QStringLiteral("连接被服务器重置")};
        case ECONNREFUSED:
            return {Outcome::Kind::Failed, QStringLiteral("连接被拒绝")};
        case ETIMEDOUT:
            return {Outcome::Kind::Failed, QStringLiteral("连接超时")};
        case EHOSTUNREACH:
        case ENETUNREACH:
        case ENETDOWN:
            return {Outcome::Kind::Failed, QStringLiteral("网络不通")};
        default:
            return {Outcome::Kind::Failed, QStringLiteral("网络错误（错误号 %1）").arg(error)};
    }
}

// Waits until the socket is ready for `events` or the deadline passes: true when it is ready (or
// has an error that the next send or recv reports).
bool waitFor(qintptr socket, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        int timeout = -1;
        if (!deadline.isForever()) {
            const qint64 nanoseconds = deadline.remainingTimeNSecs();
            // Rounds up, so 1.5 ms left becomes a 2 ms poll. Truncating would give 0 ms for
            // anything under a millisecond, and poll would then return at once and spin until
            // expiry. The result is also capped at the largest int.
            const qint64 milliseconds = (nanoseconds + 999999) / 1000000;
            timeout = static_cast<int>(qMin<qint64>(milliseconds, std::numeric_limits<int>::max()));
        }
        pollfd descriptor{static_cast<int>(socket), events, 0};
        const int ready = ::poll(&descriptor, 1, timeout);
        if (ready > 0)
            return true;
        // A poll that timed out before the deadline expired loops again, as does one interrupted
        // by a signal (EINTR).
        if (ready == 0 && deadline.hasExpired())
            return false;
        // Any other poll failure counts as ready, so the following send or recv reports the error
        // itself.
        if (ready < 0 && errno != EINTR)
            return true;
    }
}

}  // namespace

Outcome sendAll(qintptr socket, const QByteArray& bytes, const QDeadlineTimer& deadline) {
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE.
        const ssize_t sent = ::send(static_cast<int>(socket), next, static_cast<size_t>(left), MSG_NOSIGNAL);
        if (sent > 0) {
            next += sent;
            left -= sent;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(socket, POLLOUT, deadline))
                return {Outcome::Kind::TimedOut};
        } else if (sent < 0 && errno == EPIPE) {
            return {Outcome::Kind::Closed};
        } else if (sent < 0 && errno != EINTR) {
            return failed(errno);
        }
    }
    return {};
}

Outcome receive(qintptr socket, QByteArray& bytes, const QDeadlineTimer& deadline) {
    for (;;) {
        if (!waitFor(socket, POLLIN, deadline))
            return {Outcome::Kind::TimedOut};
        const qsizetype before = bytes.size();
        // Grows the buffer by one chunk for recv to write into, then shrinks it to what arrived:
        // 100 bytes already held and 300 received leaves 400.
        bytes.resize(before + kReceiveChunk);
        const ssize_t received =
            ::recv(static_cast<int>(socket), bytes.data() + before, static_cast<size_t>(kReceiveChunk), 0);
        // errno is saved before resize, since resize could change it.
        const int error = errno;
        bytes.resize(before + qMax<ssize_t>(received, 0));
        if (received > 0)
            return {};
        if (received == 0)
            return {Outcome::Kind::Closed};
        // A would-block after a ready poll, or an interruption, goes back to waiting.
        if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR)
            return failed(error);
    }
}

}  // namespace socket_io
