#pragma once

#include <QByteArray>

#include <thread>

// The floor of a round trip over loopback: a thread that answers each length-prefixed frame with a
// frame of a fixed size, and a blocking client, on plain sockets with TCP_NODELAY and nothing
// else on either side.
class LoopbackEcho {
  public:
    // Answers every frame with a frame of `replyFrameBytes` bytes, length prefix included.
    explicit LoopbackEcho(qsizetype replyFrameBytes);
    ~LoopbackEcho();
    LoopbackEcho(const LoopbackEcho&) = delete;
    LoopbackEcho& operator=(const LoopbackEcho&) = delete;

    bool ready() const { return client_ >= 0; }
    // Sends a whole frame and reads the whole answer; false when the line failed.
    bool roundTrip(const QByteArray& frame);

  private:
    void answerFrames(int connection);

    int listener_ = -1;
    int client_ = -1;
    QByteArray reply_;
    QByteArray received_;
    std::thread server_;
};
