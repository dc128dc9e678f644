/*
 * Tests the board's HTTP side through the plain client: the page, which paths and methods it
 * answers, and the event stream. DepartureBoardHttp uses BoardStationTest as it is; each stream
 * test changes the departure table as the administrator and waits for the stream to carry the
 * changed list. DepartureBoardWithAStalledViewer adds thousands of trips straight into the
 * database while a StalledViewer stays connected, so its tests run with one viewer's stream
 * blocked.
 */
#include <QJsonArray>

#include "common/sql.h"
#include "tests/appserver/board/board_client.h"
#include "tests/appserver/board/board_station_test.h"

namespace {

using DepartureBoardHttp = BoardStationTest;

// Compares codes in order, so the same trips in another order do not match.
bool listsTrips(const QJsonObject& list, const QStringList& trips) {
    return tripCodes(list) == trips;
}

TEST_F(DepartureBoardHttp, ServesThePageAsUtf8Html) {
    const HttpAnswer page = requestFromBoard(server.boardPort(), "GET", "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers.value("content-type"), "text/html; charset=utf-8");
    const QString text = QString::fromUtf8(page.body);
    EXPECT_TRUE(text.contains(u"<title>检票信息</title>"));
    EXPECT_TRUE(text.contains(u"暂无检票班次"));
    // The page must open the relative path 'events', which under the root resolves to /events.
    EXPECT_TRUE(text.contains(u"new EventSource('events')"));
}

TEST_F(DepartureBoardHttp, AnswersOnlyItsOwnPathsAndMethods) {
    struct Case {
        QByteArray method;
        QByteArray path;
        int status;
    };
    // Unknown paths give 404 even when they resemble real ones, a query string leaves the path
    // unchanged, and any method other than GET or HEAD on a known path gives 405.
    const Case cases[] = {
        {"HEAD", "/", 200},
        {"GET", "/?screen=2", 200},
        {"GET", "/index.html", 404},
        {"GET", "/events/", 404},
        {"GET", "/../etc/passwd", 404},
        {"GET", "/favicon.ico", 404},
        {"GET", "/trips.json", 404},
        {"POST", "/", 405},
        {"PUT", "/events", 405},
        {"DELETE", "/", 405},
        {"OPTIONS", "/", 405},
    };
    for (const Case& request : cases) {
        // Tags every failure inside the loop with the request that caused it.
        SCOPED_TRACE(request.method.toStdString() + ' ' + request.path.toStdString());
        const HttpAnswer answer = requestFromBoard(server.boardPort(), request.method, request.path);
        EXPECT_EQ(answer.status, request.status);
        // HEAD gets the same status as GET but must carry no body.
        if (request.method == "HEAD") {
            EXPECT_TRUE(answer.body.isEmpty());
        }
        if (request.status == 405) {
            // A 405 must list the accepted methods in its Allow header.
            EXPECT_EQ(answer.headers.value("allow"), "GET, HEAD");
        }
    }
}

TEST_F(DepartureBoardHttp, StreamsTheListAtOnceAndAgainOnEachChange) {
    BoardViewer viewer;
    ASSERT_TRUE(viewer.open(server.boardPort()));
    // The first trips event must list nothing; the message printed on failure says why an empty
    // list is expected.
    ASSERT_TRUE(viewer.waitForTrips([](const QJsonObject& list) { return listsTrips(list, {}); }))
        << "the demo station checks no trip yet";
    // value(0) gives an empty array rather than failing when no event came; the clock must be the
    // first named event.
    EXPECT_EQ(viewer.eventNames().value(0), "clock");

    const auto trips = todaysTrips();
    ASSERT_GE(trips.size(), 2);
    // Trip 1 is switched before trip 0, so the wait below checks that the list follows departure
    // time, not the order of switching.
    startChecking(trips.at(1).trip, QStringLiteral("12302"), QStringLiteral("2"));
    startChecking(trips.at(0).trip, QStringLiteral("23115"), QStringLiteral("1"));
    const auto both = viewer.waitForTrips([&](const QJsonObject& list) {
        return listsTrips(list, {trips.at(0).trip, trips.at(1).trip});
    });
    ASSERT_TRUE(both) << "ordered by departure time";
    // The first row must be trips.at(0), so its fields match the gate and bus it was given.
    const QJsonObject first = both->value(QStringLiteral("trips")).toArray().first().toObject();
    EXPECT_EQ(first.value(QStringLiteral("gate")).toString(), QStringLiteral("1"));
    EXPECT_EQ(first.value(QStringLiteral("bus")).toString(), QStringLiteral("23115"));
    EXPECT_EQ(first.value(QStringLiteral("departure")).toString(), trips.at(0).time);
    EXPECT_FALSE(first.value(QStringLiteral("route")).toString().isEmpty());

    // Stopping trip 0 must send a new list holding only trip 1.
    stopChecking(trips.at(0).trip);
    EXPECT_TRUE(
        viewer.waitForTrips([&](const QJsonObject& list) { return listsTrips(list, {trips.at(1).trip}); }));
}

// A list of a few thousand trips is more than the socket buffers between the server and a viewer
// hold, so a viewer that does not read holds its stream up in the middle of an event.
class DepartureBoardWithAStalledViewer : public BoardStationTest {
  protected:
    // Enough rows that one trips event overflows the socket buffers between server and viewer.
    static constexpr int kExtraTrips = 3000;

    void SetUp() override {
        BoardStationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The recursive query yields n from 1 to 3000 and inserts one trip per n, coded "X"
        // followed by n (n = 7 gives X7), all with one route, time 23:59, 检票 set to 是, gate 9 and
        // bus 12301, so every one is being checked and listed.
        executeDirectly(
            QStringLiteral("WITH RECURSIVE extra(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM extra "
                           "WHERE n < %1) INSERT INTO \"发车表\" (\"车次\", \"线路名称\", \"发车时间\", "
                           "\"检票\", \"检票口\", \"承运客车\") SELECT %2 || n, %3 FROM extra")
                .arg(kExtraTrips)
                .arg(sqlText(u"X"), QStringList{sqlText(u"加班车"), sqlText(u"23:59"), sqlText(u"是"),
                                                sqlText(u"9"), sqlText(u"12301")}
                                        .join(u", ")));
        // stalled is built with the fixture, before SetUp inserts the extra trips, so the large
        // list goes to a viewer already connected and not reading.
        ASSERT_TRUE(stalled.connected());
        ASSERT_TRUE(viewer.open(server.boardPort()));
        // The reading viewer seeing all 3000 trips shows the large list has been sent.
        ASSERT_TRUE(viewer.waitForTrips(
            [](const QJsonObject& list) { return tripCodes(list).size() == kExtraTrips; }));
    }

    StalledViewer stalled{server.boardPort()};
    BoardViewer viewer;
};

TEST_F(DepartureBoardWithAStalledViewer, HoldsUpNobodyElse) {
    const QString trip = todaysTrips().first().trip;
    startChecking(trip, QStringLiteral("12301"), QStringLiteral("1"));
    // The reading viewer must still receive each later change while the stalled one is blocked
    // mid-event.
    EXPECT_TRUE(viewer.waitForTrips([&](const QJsonObject& list) { return tripCodes(list).contains(trip); }));
    stopChecking(trip);
    EXPECT_TRUE(
        viewer.waitForTrips([&](const QJsonObject& list) { return !tripCodes(list).contains(trip); }));
    // A connection opened after the stall must still get the whole current list.
    BoardViewer latecomer;
    ASSERT_TRUE(latecomer.open(server.boardPort()));
    EXPECT_TRUE(latecomer.waitForTrips(
        [](const QJsonObject& list) { return tripCodes(list).size() == kExtraTrips; }));
}

TEST_F(DepartureBoardWithAStalledViewer, StopsCleanlyOnSigterm) {
    // The server must exit with status 0 while the stalled viewer still holds its stream; the
    // server log is printed on failure.
    EXPECT_EQ(server.terminate(), 0) << server.serverLog().toStdString();
}

}  // namespace
