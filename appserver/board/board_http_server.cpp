/*
 * Serves the board through libmicrohttpd. The fixed responses for the page, 404 and 405 are built
 * once in the constructor and queued for every matching request. Each "/events" request instead
 * gets an EventStream of its own, which the library reads block by block on that connection's
 * thread and deletes when the response ends. Callbacks turns the library's C entry points into
 * calls on the server passed as their closure. port() reports a port only after listen()
 * succeeded, and the destructor runs stop() before destroying the shared responses.
 */
#include "appserver/board/board_http_server.h"

#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "appserver/board/event_stream.h"
#include "appserver/event_log.h"

namespace board {

namespace {

const QByteArray kNotFound = QByteArrayLiteral("404 Not Found\n");
const QByteArray kMethodNotAllowed = QByteArrayLiteral("405 Method Not Allowed\n");
constexpr size_t kStreamBlockSize = 4096;
// What the system may hold unsent for one viewer: a few lists of a busy day. A viewer that reads
// nothing stops its own stream once this is full, and no memory grows on its account.
constexpr int kSendBufferBytes = 64 * 1024;

// The page runs its own inline script and style and talks to this server only.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'";

// MHD_RESPMEM_PERSISTENT makes the library use body's bytes without copying them, so body must
// outlive the response; the file-level texts do, and the page's bytes are held by the caller.
MHD_Response* fixedResponse(const QByteArray& body, const char* contentType) {
    MHD_Response* response = MHD_create_response_from_buffer(
        static_cast<size_t>(body.size()), const_cast<char*>(body.constData()), MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    return response;
}

// The socket address MHD listens on; its length is 0 for an address that is neither IPv4 nor IPv6.
struct SocketAddress {
    sockaddr_storage storage = {};
    socklen_t length = 0;
    bool ipv6 = false;
};

SocketAddress socketAddressOf(const QHostAddress& address, quint16 port) {
    SocketAddress result;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* ipv4 = reinterpret_cast<sockaddr_in*>(&result.storage);
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(port);
        ipv4->sin_addr.s_addr = htonl(address.toIPv4Address());
        result.length = sizeof(sockaddr_in);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&result.storage);
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&ipv6->sin6_addr, bytes.c, sizeof bytes.c);
        result.length = sizeof(sockaddr_in6);
        result.ipv6 = true;
    }
    return result;
}

}  // namespace

struct BoardHttpServer::Callbacks {
    static MHD_Result answer(void* server, MHD_Connection* connection, const char* url, const char* method,
                             const char*, const char*, size_t*, void**) {
        // A response that could not be queued becomes MHD_NO, on which the library closes the
        // connection.
        const bool queued =
            static_cast<BoardHttpServer*>(server)->answer(connection, QByteArray(url), QByteArray(method));
        return queued ? MHD_YES : MHD_NO;
    }

    static ssize_t readStream(void* stream, uint64_t, char* buffer, size_t max) {
        const qsizetype length = static_cast<EventStream*>(stream)->read(buffer, static_cast<qsizetype>(max));
        // EventStream::read returns a negative length only once the feed is closed, and that ends
        // the response.
        return length < 0 ? MHD_CONTENT_READER_END_OF_STREAM : static_cast<ssize_t>(length);
    }

    // The library calls this when the response is destroyed, so each stream lives as long as its
    // connection's response.
    static void freeStream(void* stream) { delete static_cast<EventStream*>(stream); }

    static void connectionNotice(void*, MHD_Connection* connection, void**,
                                 MHD_ConnectionNotificationCode code) {
        // The send buffer is capped at kSendBufferBytes once, when the connection starts; every
        // other notification is ignored.
        if (code != MHD_CONNECTION_NOTIFY_STARTED)
            return;
        if (const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
            ::setsockopt(info->connect_fd, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
    }

    static void log(void* server, const char* format, va_list arguments) {
        // vsnprintf cuts longer messages to 511 bytes and still ends the buffer with a terminator.
        char line[512];
        std::vsnprintf(line, sizeof line, format, arguments);
        static_cast<BoardHttpServer*>(server)->log_.write(QStringLiteral("board: ") +
                                                          QString::fromLocal8Bit(line).trimmed());
    }
};

// The three fixed responses are shared by every connection, so their headers are all added here,
// before any can be queued.
BoardHttpServer::BoardHttpServer(const QByteArray& page, BoardFeed& feed, const Clock& clock, EventLog& log)
    : feed_(feed),
      clock_(clock),
      log_(log),
      page_(fixedResponse(page, "text/html; charset=utf-8")),
      notFound_(fixedResponse(kNotFound, "text/plain; charset=utf-8")),
      methodNotAllowed_(fixedResponse(kMethodNotAllowed, "text/plain; charset=utf-8")) {
    MHD_add_response_header(page_, MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
    MHD_add_response_header(page_, "Content-Security-Policy", kPagePolicy);
    MHD_add_response_header(page_, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(methodNotAllowed_, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
}

// stop() comes first so that no connection thread can still be queuing the responses destroyed
// after it.
BoardHttpServer::~BoardHttpServer() {
    stop();
    MHD_destroy_response(page_);
    MHD_destroy_response(notFound_);
    MHD_destroy_response(methodNotAllowed_);
}

bool BoardHttpServer::listen(const QHostAddress& address, quint16 port) {
    const SocketAddress socketAddress = socketAddressOf(address, port);
    if (socketAddress.length == 0) {
        error_ = QStringLiteral("not an IPv4 or IPv6 address");
        return false;
    }
    // A thread per connection lets a stalled viewer hold up only its own stream; the IPv6 flag
    // matches the address built above.
    const unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION | MHD_USE_AUTO |
                           MHD_USE_ITC | MHD_USE_ERROR_LOG | (socketAddress.ipv6 ? MHD_USE_IPv6 : 0);
    // Cleared so that a failure that sets no system error is reported by the fallback text rather
    // than by a stale errno.
    errno = 0;
    // The logger comes first, so that it hears about every other option.
    daemon_ = MHD_start_daemon(flags, port, nullptr, nullptr, &Callbacks::answer, this,
                               MHD_OPTION_EXTERNAL_LOGGER, &Callbacks::log, this, MHD_OPTION_SOCK_ADDR,
                               &socketAddress.storage, MHD_OPTION_CONNECTION_LIMIT, kMaxConnections,
                               MHD_OPTION_CONNECTION_TIMEOUT, kStalledSeconds, MHD_OPTION_NOTIFY_CONNECTION,
                               &Callbacks::connectionNotice, nullptr, MHD_OPTION_END);
    if (!daemon_) {
        error_ = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno))
                            : QStringLiteral("the HTTP server did not start");
        return false;
    }
    return true;
}

quint16 BoardHttpServer::port() const {
    // 0 when not listening, whether listen() was never called, failed, or stop() has run; after
    // listening on port 0 it gives the port the system chose.
    const MHD_DaemonInfo* info = daemon_ ? MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT) : nullptr;
    return info ? info->port : 0;
}

void BoardHttpServer::stop() {
    if (daemon_)
        MHD_stop_daemon(daemon_);
    // Cleared so that a second stop(), such as the destructor's after an explicit one, does
    // nothing.
    daemon_ = nullptr;
}

bool BoardHttpServer::answer(MHD_Connection* connection, const QByteArray& path, const QByteArray& method) {
    if (method != MHD_HTTP_METHOD_GET && method != MHD_HTTP_METHOD_HEAD)
        return MHD_queue_response(connection, MHD_HTTP_METHOD_NOT_ALLOWED, methodNotAllowed_) == MHD_YES;
    // Paths are compared exactly, so "/events/" or "/index.html" get 404.
    if (path == "/")
        return MHD_queue_response(connection, MHD_HTTP_OK, page_) == MHD_YES;
    if (path == "/events")
        return streamEvents(connection);
    return MHD_queue_response(connection, MHD_HTTP_NOT_FOUND, notFound_) == MHD_YES;
}

bool BoardHttpServer::streamEvents(MHD_Connection* connection) {
    // From here on the response owns the stream and freeStream deletes it; only when no response
    // could be made is it deleted here.
    auto* stream = new EventStream(feed_, clock_, kKeepAlive);
    MHD_Response* response = MHD_create_response_from_callback(
        MHD_SIZE_UNKNOWN, kStreamBlockSize, &Callbacks::readStream, stream, &Callbacks::freeStream);
    if (!response) {
        delete stream;
        return false;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/event-stream; charset=utf-8");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    const bool queued = MHD_queue_response(connection, MHD_HTTP_OK, response) == MHD_YES;
    MHD_destroy_response(response);  // the connection holds its own reference
    return queued;
}

}  // namespace board
