/*
 * A blocking client for ticketd: it opens a TCP connection, then sends each request as a CBOR
 * frame and reads until one whole frame arrives.
 */
#include "bench/support/desk.h"

#include "tests/support/server_fixture.h"

namespace bench {

namespace {
constexpr int kWaitMilliseconds = 30000;
}

bool Desk::connectTo(const QString& host, quint16 port) {
    socket_.connectToHost(host, port);
    return socket_.waitForConnected(kWaitMilliseconds);
}

bool Desk::logIn() {
    return call(QStringLiteral("Login"), {ServerFixture::kAdminCode, ServerFixture::kAdminPassword}).ok;
}

wire::Reply Desk::call(const QString& method, const QCborArray& arguments) {
    // Request ids start at 1 and go up by one per call.
    socket_.write(wire::encodeFrame(wire::Request{nextId_++, method, arguments}.toCbor()));
    for (;;) {
        // The first complete frame is taken as this call's reply; if it does not decode to a
        // Reply, the call returns a failure with id 0.
        if (const auto frame = reader_.next()) {
            const auto reply = frame->message ? wire::Reply::fromCbor(*frame->message) : std::nullopt;
            return reply ? *reply
                         : wire::Reply::failure(0, wire::ErrorCode::Internal, QStringLiteral("bad reply"));
        }
        // Each wait for more bytes may take up to 30 s, and the timer starts again after every
        // chunk that arrives.
        if (!socket_.waitForReadyRead(kWaitMilliseconds))
            return wire::Reply::failure(0, wire::ErrorCode::Internal, QStringLiteral("no reply"));
        reader_.append(socket_.readAll());
    }
}

}  // namespace bench
