#pragma once

#include <QByteArray>

#include <chrono>

class Clock;

namespace board {

class BoardFeed;

// One viewer's text/event-stream. At once: the reconnection delay, the station's clock ("clock")
// and the current list ("trips"); then each newer list, and the clock again whenever nothing
// changed for `keepAlive`, which also finds a viewer that went away. A viewer that reads slowly
// skips the lists it was not yet sent: it holds one event at most and gets the newest list next.
class EventStream {
  public:
    EventStream(BoardFeed& feed, const Clock& clock, std::chrono::milliseconds keepAlive);

    // Up to `max` bytes of the stream, at least one; when everything so far was sent, waits for the
    // next event first. -1 once the feed is closed.
    qsizetype read(char* buffer, qsizetype max);

  private:
    void takeNextEvent();
    QByteArray clockEvent() const;

    BoardFeed& feed_;
    const Clock& clock_;
    const std::chrono::milliseconds keepAlive_;
    quint64 sentVersion_ = 0;
    QByteArray pending_;
    qsizetype offset_ = 0;
};

}  // namespace board
