/*
 * Produces one viewer's server-sent events. The stream starts with a reconnect delay and the
 * clock, then sends each newer list from the feed as a "trips" event, or a "clock" event when none
 * arrives within keepAlive. read() copies from pending_ at offset_ and refills it only when it is
 * drained, so an event larger than the buffer spans several reads.
 */
#include "appserver/board/event_stream.h"

#include <cstring>

#include "appserver/board/board_feed.h"
#include "common/clock.h"

namespace board {

namespace {

// How long a browser waits before it connects again after losing the stream.
const QByteArray kReconnectDelay = QByteArrayLiteral("retry: 3000\n\n");

}  // namespace

EventStream::EventStream(BoardFeed& feed, const Clock& clock, std::chrono::milliseconds keepAlive)
    : feed_(feed), clock_(clock), keepAlive_(keepAlive), pending_(kReconnectDelay + clockEvent()) {}

qsizetype EventStream::read(char* buffer, qsizetype max) {
    // A loop because takeNextEvent leaves pending_ empty when the feed closes during the wait; the
    // next pass then ends the stream with -1.
    while (offset_ == pending_.size()) {
        if (feed_.isClosed())
            return -1;
        takeNextEvent();
    }
    const qsizetype length = std::min(max, pending_.size() - offset_);
    std::memcpy(buffer, pending_.constData() + offset_, static_cast<size_t>(length));
    offset_ += length;
    return length;
}

void EventStream::takeNextEvent() {
    offset_ = 0;
    const auto next = feed_.waitNewer(sentVersion_, keepAlive_);
    if (!next) {
        // When no newer list arrived in time, the clock event keeps bytes flowing, so the viewer's
        // connection is not dropped as stalled.
        pending_ = feed_.isClosed() ? QByteArray() : clockEvent();
        return;
    }
    sentVersion_ = next->version;
    pending_ = QByteArrayLiteral("event: trips\ndata: ") + next->json + QByteArrayLiteral("\n\n");
}

QByteArray EventStream::clockEvent() const {
    return QByteArrayLiteral("event: clock\ndata: ") +
           clock_.now().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() +
           QByteArrayLiteral("\n\n");
}

}  // namespace board
