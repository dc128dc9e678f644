/*
 * Drives a headless Chromium against the board page of a running ticketd and checks what a viewer
 * sees there. SetUp skips when no chromium is found, lets BoardStationTest bring up the server,
 * then opens the board's root page. waitUntilShown polls the rendered rows through kShownText
 * until they match. The one test changes a trip as the administrator and waits for the page to
 * follow.
 */
#include <QRegularExpression>

#include "common/sql.h"
#include "tests/appserver/board/board_station_test.h"
#include "tests/appserver/board/headless_browser.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kShowLimitMs = 15000;
const QString kEmptyLine = QStringLiteral("暂无检票班次");

// What the board shows: its rows, each with its cells joined by "|", or else the empty line.
const QString kShownText = QStringLiteral(
    "document.getElementById('empty').hidden"
    " ? [...document.querySelectorAll('#trips tr')]"
    "     .map((row) => [...row.cells].map((cell) => cell.textContent).join('|')).join('\\n')"
    " : document.getElementById('empty').textContent");

class DepartureBoardBrowser : public BoardStationTest {
  protected:
    void SetUp() override {
        // Skipping here, before the base SetUp, gives a skipped test instead of a failed one on
        // machines without chromium.
        if (HeadlessBrowser::program().isEmpty())
            GTEST_SKIP() << "chromium is not installed";
        BoardStationTest::SetUp();
        // A skip or ASSERT inside the base SetUp returns only from that call, so this SetUp must
        // check and stop before opening the browser.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(server.boardPort())))
            << browser.failure().toStdString();
    }

    // Waits until the page shows `expected`; what it showed last is in `shown`.
    bool waitUntilShown(const QString& expected) {
        return WaitUntil(
            [&] {
                const auto value = browser.evaluate(kShownText);
                // A failed evaluation counts as an empty string, so polling goes on and `shown`
                // never keeps an earlier value.
                shown = value ? value->toString() : QString();
                return shown == expected;
            },
            kShowLimitMs);
    }

    HeadlessBrowser browser;
    QString shown;
};

TEST_F(DepartureBoardBrowser, ShowsATripWhileItIsBeingChecked) {
    EXPECT_TRUE(waitUntilShown(kEmptyLine)) << shown.toStdString();
    const auto clock = browser.evaluate(QStringLiteral("document.getElementById('clock').textContent"));
    ASSERT_TRUE(clock);
    // The clock must read as a full date, a one-character weekday and a time with seconds;
    // anything else fails with the text printed.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}年\\d{1,2}月\\d{1,2}日 星期. \\d\\d:\\d\\d:\\d\\d$"))
            .match(clock->toString())
            .hasMatch())
        << clock->toString().toStdString();

    // todaysTrips is ordered by departure time, so this is the earliest trip; the demo station
    // must have at least one.
    const auto departure = todaysTrips().first();
    // Markup in the data stays text on the page.
    const QString route = QStringLiteral("<b>广州</b>");
    ASSERT_EQ(administrator->server.execute(QStringLiteral("update 发车表 set 线路名称=") + sqlText(route) +
                                            QStringLiteral(" where 车次=") + sqlText(departure.trip)),
              1);
    startChecking(departure.trip, QStringLiteral("12301"), QStringLiteral("1"));
    // The expected row is gate, departure time, trip, route, bus and status text, in that cell
    // order.
    EXPECT_TRUE(waitUntilShown(QStringList{QStringLiteral("1"), departure.time, departure.trip, route,
                                           QStringLiteral("12301"), QStringLiteral("正在检票")}
                                   .join(u'|')))
        << shown.toStdString();
    // If the route had been inserted as markup a <b> element would exist; a count of zero shows it
    // went in as text.
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.querySelectorAll('#trips b').length")),
              QJsonValue(0));

    stopChecking(departure.trip);
    // Once checking stops the only row goes and the page falls back to the empty line.
    EXPECT_TRUE(waitUntilShown(kEmptyLine)) << shown.toStdString();
}

}  // namespace
