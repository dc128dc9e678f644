/*
 * Tests the swipe handler without any window. Each swipe builds a fresh ScheduleCardSwipe over a
 * desk's server and prompter, a fixed clock, the shared timetable rows and a recording trip
 * editor. It then calls handle(card, paused) once. Results are read back from the server's trip
 * row and card log, the local rows, the recorded speech and notices, and the editor's record of
 * openings and enable calls. Between swipes, only the server, the rows, the clock and the editor
 * carry state.
 */
#include "route_network/schedule_card_swipe.h"

#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/sql.h"
#include "route_network/scheduled_trip_editor.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "tests/route_network/stored_rows.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"

namespace {

const QString kCard = QStringLiteral("12345678");
// Column name used both for cursor lookups and for reading a row's trip code.
const QString kTripCode = QStringLiteral("车次");

// now() returns whatever setClock last stored, so the day and time a swipe sees are chosen by the
// test.
class FixedClock final : public Clock {
  public:
    QDateTime at;
    QDateTime now() const override { return at; }
};

// The trip edit window as the timetable's grid would have it, without the window.
class RecordingTripWindow final : public ScheduledTripEditor {
  public:
    // Keeps a reference to the rows, so the rows must outlive the editor; in the fixture, the
    // timetable is declared before the editor.
    explicit RecordingTripWindow(ClientDataSet& rows) : rows_(rows) {}

    bool shown = false;
    QString cardShown;
    QStringList opened;  // the card each opening was given to take
    // Each setEnabled call in order, so a refused report shows up as {false, true}.
    QList<bool> enabled;

    bool isShown() const override { return shown; }
    QString shownCardNumber() const override { return cardShown; }
    // Moves the rows' cursor to the trip and returns whether findRecord found it.
    bool goToTrip(const QString& code) override { return rows_.findRecord(kTripCode, true, code); }
    // Records the card the opening was asked to take, with an empty string meaning none.
    void showCurrentTrip(const QString& cardToTake) override { opened << cardToTake; }
    void setEnabled(bool enable) override { enabled << enable; }

  private:
    ClientDataSet& rows_;
};

// The demo station's timetable with the card 12345678 on one trip departing 08:30, while the grid
// stands on another trip. Swipes are made on 14 March, so tomorrow is the 15th.
class ScheduleCardSwipeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
        desk =
            std::make_unique<LoggedInDesk>(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
        timetable.open(desk->server);
        // Rows 0 and 1 give two different trips: one carries the card and the other holds the
        // grid's cursor.
        ASSERT_GE(timetable.recordCount(), 2);
        cardTrip = timetable.rowAt(0).text(kTripCode);
        gridTrip = timetable.rowAt(1).text(kTripCode);
        route = timetable.rowAt(0).text(QStringLiteral("线路名称"));
        setClock(QTime(9, 0));
    }

    // Writes the card, an 08:30 departure, the state, the rule and the stop flag to the server. It
    // then reopens the rows so they match, and puts the cursor back on gridTrip so a test can
    // check that a swipe leaves it there.
    void giveCard(const QString& state, const QString& rule, bool stopped = false) {
        desk->server.execute(QStringLiteral("update 站台客车 set IC卡号=") + sqlText(kCard) +
                             QStringLiteral(",发车时间='08:30',状态=") + sqlText(state) +
                             QStringLiteral(",开停条件=") + sqlText(rule) + QStringLiteral(",停刷=") +
                             sqlBool(stopped) + QStringLiteral(" where 车次=") + sqlText(cardTrip));
        timetable.open(desk->server);
        ASSERT_TRUE(timetable.findRecord(kTripCode, true, gridTrip));
    }

    // Only the time of day varies between swipes; the day stays fixed, so the log's swipe time
    // always starts with the same date.
    void setClock(QTime time) { clock.at = QDateTime(QDate(2025, 3, 14), time); }

    // Swiped at the desk of the administrator, unless another desk is named.
    void swipe(const QString& card, bool paused = false, LoggedInDesk* at = nullptr) {
        // Another desk brings its own server session and prompter, while the rows, the clock and
        // the editor stay shared.
        LoggedInDesk& by = at != nullptr ? *at : *desk;
        // The speech callback appends to spoken; the notice callback ignores its number and
        // appends the text to notices.
        ScheduleCardSwipe(by.server, clock, by.prompter, timetable, window,
                          {[this](const QString& words) { spoken << words; },
                           [this](int, const QString& text) { notices << text; }})
            .handle(card, paused);
    }

    // 状态|开停条件 of the card's trip on the server and in the local rows.
    QString stored() {
        // value(0) gives an empty string when the trip has no row.
        return StoredRows(desk->server, QStringLiteral("select 状态,开停条件 from 站台客车 where 车次=") +
                                            sqlText(cardTrip))
            .value(0);
    }
    // Scans by position and returns an empty string when the trip is not among the local rows.
    QString local() {
        for (int position = 0; position < timetable.recordCount(); ++position) {
            if (timetable.rowAt(position).text(kTripCode) == cardTrip)
                return timetable.rowAt(position).text(QStringLiteral("状态")) + u'|' +
                       timetable.rowAt(position).text(QStringLiteral("开停条件"));
        }
        return {};
    }
    // Ordered by swipe time, so the rows come out in the order the swipes were made.
    QStringList logged() {
        return StoredRows(
            desk->server,
            QStringLiteral("select IC卡号,刷卡时间,车次,行车方向,乘车时间,类型 from IC卡报班记录 "
                           "order by 刷卡时间"));
    }

    ServerFixture fixture{{.demo = true}};
    std::unique_ptr<LoggedInDesk> desk;
    ClientDataSet timetable{provider::Timetable};
    FixedClock clock;
    RecordingTripWindow window{timetable};
    QString cardTrip;
    QString gridTrip;
    QString route;
    QStringList spoken;
    QStringList notices;
};

// Each swipe of a case follows the one before, a minute later.
struct SwipeStep {
    QString state;
    QString rule;
    QString kind;
    QString noticeEnding;
    QString spoken;  // the day, then the ending after the time
    QString spokenEnding;
};

struct ReportCase {
    const char* name;
    QTime firstSwipe;
    QString state;
    QString rule;
    QList<SwipeStep> steps;
};

TEST_F(ScheduleCardSwipeTest, ASwipeReportsTheTripForTodayOrOnceItHasLeftForTomorrow) {
    // At 09:00 the 08:30 trip has left, so the reports are for tomorrow: rule E becomes D15, then
    // E again, while the state stays 开. At 08:00 the trip has not left, so today's state flips
    // from 开 to 停 and back, with rule E kept.
    const ReportCase cases[] = {
        {"09:00, the 08:30 has left",
         QTime(9, 0),
         QStringLiteral("开"),
         QStringLiteral("E"),
         {{QStringLiteral("开"), QStringLiteral("D15"), QStringLiteral("明天-报开"),
           QStringLiteral(" 明天-已报开"), QStringLiteral("明天 "), QStringLiteral(" 已报开")},
          {QStringLiteral("开"), QStringLiteral("E"), QStringLiteral("明天-报停"),
           QStringLiteral(" 明天-已报停"), QStringLiteral("明天 "), QStringLiteral(" 已报停")}}},
        {"08:00, the 08:30 runs today",
         QTime(8, 0),
         QStringLiteral("开"),
         QStringLiteral("A"),
         {{QStringLiteral("停"), QStringLiteral("E"), QStringLiteral("当天-报停"),
           QStringLiteral(" 当天-已报停"), QStringLiteral("今天 "), QStringLiteral(" 已报停")},
          {QStringLiteral("开"), QStringLiteral("E"), QStringLiteral("当天-报开"),
           QStringLiteral(" 当天-已报开"), QStringLiteral("今天 "), QStringLiteral(" 已报开")}}},
    };
    for (const ReportCase& c : cases) {
        // Emptied per case, so logged() holds only this case's rows.
        desk->server.execute(QStringLiteral("delete from IC卡报班记录"));
        giveCard(c.state, c.rule);
        QStringList expectedLog;
        QTime at = c.firstSwipe;
        for (const SwipeStep& step : c.steps) {
            setClock(at);
            swipe(kCard);
            EXPECT_EQ(stored(), step.state + u'|' + step.rule) << c.name;
            EXPECT_EQ(local(), step.state + u'|' + step.rule) << c.name;
            EXPECT_EQ(notices.value(notices.size() - 1),
                      QStringLiteral("刷卡 08:30 ") + route + step.noticeEnding)
                << c.name;
            EXPECT_EQ(spoken.value(spoken.size() - 1),
                      step.spoken + route + QStringLiteral(" 八点三十分") + step.spokenEnding)
                << c.name;
            // Reporting leaves the grid's cursor where giveCard put it.
            EXPECT_EQ(timetable.text(kTripCode), gridTrip) << c.name;
            // For example, the first step of the first case expects card|date
            // 09:00.00|trip|route|08:30|明天-报开.
            expectedLog << kCard + QStringLiteral("|2025-03-14 ") + at.toString(QStringLiteral("hh:mm")) +
                               QStringLiteral(".00|") + cardTrip + u'|' + route + QStringLiteral("|08:30|") +
                               step.kind;
            // The second step is made at 09:01 or 08:01.
            at = at.addSecs(60);
        }
        EXPECT_EQ(logged(), expectedLog) << c.name;
        EXPECT_TRUE(desk->prompter.errors.isEmpty()) << c.name;
        EXPECT_TRUE(window.opened.isEmpty()) << c.name;
    }
}

TEST_F(ScheduleCardSwipeTest, WhilePausedASwipeOnlyFindsTheCardsTrip) {
    giveCard(QStringLiteral("开"), QStringLiteral("E"));
    // A paused swipe moves the cursor to the card's trip and opens the editor with no card to
    // take, and it writes nothing.
    swipe(kCard, true);
    EXPECT_EQ(timetable.text(kTripCode), cardTrip);
    EXPECT_EQ(window.opened, QStringList{QString()});
    EXPECT_EQ(stored(), QStringLiteral("开|E"));
    EXPECT_TRUE(logged().isEmpty());
    EXPECT_TRUE(spoken.isEmpty());
}

TEST_F(ScheduleCardSwipeTest, AStoppedCardIsToldSoAndChangesNothing) {
    // With 停刷 set, the only effect is the stopped-card words.
    giveCard(QStringLiteral("开"), QStringLiteral("E"), true);
    swipe(kCard);
    EXPECT_EQ(spoken, QStringList{kStoppedCardWords});
    EXPECT_EQ(stored(), QStringLiteral("开|E"));
    EXPECT_EQ(local(), QStringLiteral("开|E"));
    EXPECT_TRUE(logged().isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(window.opened.isEmpty());
}

// A card no trip carries is offered to the grid's trip; the trip edit window opens whatever the
// answer, taking the card unless it already shows one.
TEST_F(ScheduleCardSwipeTest, ANewCardIsOfferedToTheCurrentTrip) {
    struct OfferCase {
        const char* name;
        bool yes;
        bool shownWithCard;
        QString taken;
        QStringList informations;
    };
    // A yes with no card shown makes the editor take 87654321. A yes while the editor shows
    // 11112222 takes nothing and brings kTripHasCardMessage. A no still opens the editor, with
    // nothing to take.
    const OfferCase cases[] = {
        {"yes", true, false, QStringLiteral("87654321"), {}},
        {"yes, the window shows a card", true, true, QString(), {kTripHasCardMessage}},
        {"no", false, false, QString(), {}},
    };
    giveCard(QStringLiteral("开"), QStringLiteral("E"));
    // Built from the grid's current row, gridTrip, since the offer goes to that trip.
    const QString question =
        QStringLiteral("发现新IC卡号:87654321\n\n准备设给-> ") + timetable.text(QStringLiteral("发车时间")) +
        QStringLiteral("   ") + timetable.text(QStringLiteral("线路名称")) + QStringLiteral("   预约客车：") +
        timetable.text(QStringLiteral("默认客车")) +
        QStringLiteral("\n\n要将其设为本班次刷卡报班的卡号吗？\n请确认车号，如车号不对，请更改 “预约客车”。");
    for (const OfferCase& c : cases) {
        // Reset per case, so that each case sees exactly one question.
        desk->prompter = {};
        desk->prompter.answer = c.yes;
        window.opened.clear();
        window.shown = c.shownWithCard;
        window.cardShown = c.shownWithCard ? QStringLiteral("11112222") : QString();
        spoken.clear();
        swipe(QStringLiteral("87654321"));
        EXPECT_EQ(spoken, QStringList{kNewCardWords}) << c.name;
        EXPECT_EQ(desk->prompter.questions, QStringList{question}) << c.name;
        EXPECT_EQ(desk->prompter.informations, c.informations) << c.name;
        EXPECT_EQ(window.opened, QStringList{c.taken}) << c.name;
    }
    EXPECT_TRUE(logged().isEmpty());
}

// The update and its log row go together: a dispatcher who keeps the routes may change trips but
// not write the card log, so the report is refused as a whole. The person is told, the trip stays
// as it was, and the grid and the window are back as they were.
TEST_F(ScheduleCardSwipeTest, AReportTheServerRefusesIsToldAndChangesNothing) {
    giveCard(QStringLiteral("开"), QStringLiteral("E"));
    desk->server.execute(QStringLiteral(
        "insert into 操作员 (操作员代号,操作员姓名,操作员职务) values('1009','赵新','售票员')"));
    desk->server.setPassword(QStringLiteral("1009"), QStringLiteral("pw"));
    desk->server.execute(
        QStringLiteral("insert into 操作权限 (操作员代号,模块名称,新增权,修改权,删除权,查找权,打印权) "
                       "values('1009','行车线路',1,1,1,1,1)"));
    // A separate session holding rights only for the 行车线路 module.
    LoggedInDesk dispatcher(fixture, QStringLiteral("1009"), QStringLiteral("pw"));
    // With the editor shown, the handler disables it during the report and enables it again after
    // the refusal.
    window.shown = true;
    swipe(kCard, false, &dispatcher);
    ASSERT_EQ(dispatcher.prompter.errors.size(), 1);
    EXPECT_TRUE(dispatcher.prompter.errors[0].startsWith(QStringLiteral("刷卡报班没有完成：")))
        << dispatcher.prompter.errors[0].toStdString();
    EXPECT_EQ(stored(), QStringLiteral("开|E"));
    EXPECT_EQ(local(), QStringLiteral("开|E"));
    EXPECT_TRUE(logged().isEmpty());
    EXPECT_EQ(timetable.text(kTripCode), gridTrip);
    EXPECT_EQ(window.enabled, (QList<bool>{false, true}));
    EXPECT_TRUE(spoken.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

}  // namespace
