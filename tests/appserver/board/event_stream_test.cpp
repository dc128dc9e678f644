/*
 * Unit tests of board::EventStream and board::BoardFeed without a network. A feed is given lists,
 * a stream reads from it in small pieces against a clock fixed at one moment, and the tests
 * compare the exact bytes sent. They cover the opening retry, clock and trips events, skipping
 * lists a slow reader missed, ignoring an unchanged list and ending after the feed closes.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "appserver/board/board_feed.h"
#include "appserver/board/event_stream.h"
#include "common/clock.h"

namespace {

using namespace std::chrono_literals;

class FixedClock : public Clock {
  public:
    QDateTime now() const override { return QDateTime(QDate(2024, 5, 1), QTime(8, 15, 30)); }
};

const QByteArray kClockEvent = "event: clock\ndata: 2024-05-01T08:15:30\n\n";

QByteArray tripsEvent(const QByteArray& json) {
    return "event: trips\ndata: " + json + "\n\n";
}

// Everything the stream has to send now, read in pieces of `pieceSize` bytes. The keep-alive wait
// is zero, so a stream with nothing new sends the clock at once.
QByteArray readEvents(board::EventStream& stream, int events, qsizetype pieceSize = 7) {
    QByteArray sent;
    char piece[64];
    // Counts blank-line terminators, so reading stops once `events` whole events are in; a
    // negative read ends it early. The default 7-byte piece splits events across reads.
    while (sent.count("\n\n") < events) {
        const qsizetype length = stream.read(piece, pieceSize);
        if (length < 0)
            break;
        sent.append(piece, length);
    }
    return sent;
}

class BoardEventStream : public ::testing::Test {
  protected:
    board::BoardFeed feed;
    FixedClock clock;
};

TEST_F(BoardEventStream, StartsWithTheClockAndTheCurrentList) {
    feed.publish(R"({"trips":[]})");
    board::EventStream stream(feed, clock, 0ms);
    // Three events: the retry hint, the clock and the list published before the stream existed.
    EXPECT_EQ(readEvents(stream, 3), "retry: 3000\n\n" + kClockEvent + tripsEvent(R"({"trips":[]})"));
}

TEST_F(BoardEventStream, AViewerThatFellBehindGetsOnlyTheNewestList) {
    feed.publish("[1]");
    board::EventStream stream(feed, clock, 0ms);
    readEvents(stream, 3);
    feed.publish("[2]");
    feed.publish("[3]");
    // [2] was replaced by [3] before the reader came back, so only [3] is sent.
    EXPECT_EQ(readEvents(stream, 1), tripsEvent("[3]"));
    EXPECT_EQ(readEvents(stream, 1), kClockEvent) << "nothing newer: the clock keeps the line alive";
}

TEST_F(BoardEventStream, SendsNothingNewForAnUnchangedList) {
    EXPECT_TRUE(feed.publish("[1]"));
    // Identical text returns false and keeps version 1, so waitNewer(1) with a zero wait returns
    // false at once.
    EXPECT_FALSE(feed.publish("[1]"));
    EXPECT_EQ(feed.latest().version, 1u);
    EXPECT_FALSE(feed.waitNewer(1, 0ms));
    EXPECT_TRUE(feed.publish("[2]"));
    EXPECT_EQ(feed.latest().version, 2u);
}

TEST_F(BoardEventStream, EndsOnceTheFeedIsClosed) {
    feed.publish("[1]");
    // With an hour's keep-alive wait nothing more would come unless the close ends the stream.
    board::EventStream stream(feed, clock, 1h);
    char piece[8];
    const qsizetype length = stream.read(piece, sizeof piece);
    ASSERT_GT(length, 0);
    QByteArray sent(piece, length);
    feed.close();
    // Reads until read returns zero or less, which must happen once the feed is closed.
    for (qsizetype more = stream.read(piece, sizeof piece); more > 0; more = stream.read(piece, sizeof piece))
        sent.append(piece, more);
    EXPECT_EQ(sent, "retry: 3000\n\n" + kClockEvent)
        << "the event under way is finished and no other follows";
}

}  // namespace
