#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// Reads and writes on the descriptor of a connected non-blocking socket, for a caller that waits
// for its answer without an event loop: a write is one send(), a wait for the answer one poll()
// and one recv(), and no event dispatcher is told about any of it.
namespace socket_io {

struct Outcome {
    enum class Kind {
        Done,
        TimedOut,  // the deadline passed first (at once for a deadline of zero)
        Closed,    // the peer closed the connection
        Failed,    // the connection broke; `error` says how
    };
    Kind kind = Kind::Done;
    QString error = {};
};

// Writes all of `bytes`, waiting for room in the socket until the deadline.
Outcome sendAll(qintptr socket, const QByteArray& bytes, const QDeadlineTimer& deadline);

// Waits until the socket holds bytes or the deadline passes, then appends what it holds to `bytes`.
Outcome receive(qintptr socket, QByteArray& bytes, const QDeadlineTimer& deadline);

}  // namespace socket_io
