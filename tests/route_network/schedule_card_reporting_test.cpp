/*
 * Drives card reporting end to end through the main window of a demo station. SetUp logs in as
 * administrator, points the service at a free local port and the test service program, registers
 * two cards, and gives the earliest trip the first card. Each test opens the timetable through its
 * menu action and waits for the service to load. It then swipes cards through the test program's
 * reader and checks the info strip, the stored trip row, the grid's rows, the spoken log and the
 * prompter. Modal trip forms are reached through a polling timer that is armed before the swipe
 * that opens them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

#include "common/sql.h"
#include "route_network/network_modules.h"
#include "route_network/scheduled_trip_form.h"
#include "server_access/registered_cards.h"
#include "shell/card_reporting.h"
#include "shell/grid_workspace.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "shell/station_datasets.h"
#include "tests/route_network/stored_rows.h"
#include "tests/support/card_service_fixture.h"
#include "tests/support/desk_window.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/wait_until.h"

namespace {

const QString kCard = QStringLiteral("12345678");
// Registered alongside kCard but given to no trip, so swiping it takes the new-card path.
const QString kNewCard = QStringLiteral("87654321");

// The administrator's desk of the demo station with both cards registered; 12345678 is the card of
// the first trip, which leaves at 23:59 (so a swipe always reports today) and runs today.
class ScheduleCardReportingTest : public ::testing::Test {
  protected:
    // The port setting, the service program and the registered-cards file are all in place before
    // any test opens the timetable, which starts the service.
    void SetUp() override {
        ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
        desk = std::make_unique<DeskWindow>(fixture, prompter);
        RegisterNetworkModules(*desk->window, *desk->window);
        ASSERT_TRUE(desk->logIn(QStringLiteral("0000"), QStringLiteral("admin")));
        desk->settings().setLocalValue(CardReporting::kPortSetting, QString::number(FreeLocalPort()));
        desk->window->cardReporting().setServiceProgram(program);
        ASSERT_TRUE(RegisteredCards::write(desk->window->programFolder() + u'/' + RegisteredCards::kFileName,
                                           {kCard, kNewCard}));
        AppServer& server = desk->server();
        // The trip that departs first; value(0) yields an empty code when the timetable has no
        // rows.
        cardTrip = StoredRows(server, QStringLiteral("select 车次 from 站台客车 order by 发车时间")).value(0);
        // Gives that trip the card, a 23:59 departure, state 开 and open/stop rule E, so a report
        // turns its state to 停.
        server.execute(QStringLiteral("update 站台客车 set IC卡号=") + sqlText(kCard) +
                       QStringLiteral(",发车时间='23:59',状态='开',开停条件='E' where 车次=") +
                       sqlText(cardTrip));
    }

    void TearDown() override { desk.reset(); }

    void openTimetable() {
        desk->window->menuAction(menu::TicketMenu, menu::Timetable)->trigger();
        // The strip shows the loading text right after the menu action, so loading finishes later
        // and has to be waited for.
        ASSERT_EQ(strip(), CardReporting::kLoadingText);
        ASSERT_TRUE(WaitUntil([this] { return desk->window->cardReporting().isLoaded(); }));
    }

    QString strip() const { return desk->window->workspace().infoStrip()->text(); }
    // program.service is empty once the module closes, so swipes need the timetable open.
    void swipe(const QString& card) { program.service->reader().swipe(card); }
    // Reads the trip's state from the server, not from the grid's rows.
    QString storedState() {
        return StoredRows(desk->server(),
                          QStringLiteral("select 状态 from 站台客车 where 车次=") + sqlText(cardTrip))
            .value(0);
    }
    static ScheduledTripForm* shownTripForm() {
        // Null when no modal widget is up or the active one is not a trip form.
        return qobject_cast<ScheduledTripForm*>(QApplication::activeModalWidget());
    }

    // The trip form is modal: `act` runs inside its event loop, once, when it first shows.
    void whenTripFormShows(std::function<void(ScheduledTripForm&)> act) {
        // Polls every 20 ms; the timer is never stopped, so formSeen is what keeps act to a single
        // run.
        formWatch.setInterval(20);
        QObject::connect(&formWatch, &QTimer::timeout, [this, act = std::move(act)] {
            ScheduledTripForm* form = shownTripForm();
            if (form == nullptr || formSeen)
                return;
            formSeen = true;
            QApplication::setActiveWindow(form);
            act(*form);
        });
        formWatch.start();
    }

    ServerFixture fixture{{.demo = true}};
    RecordingPrompter prompter;
    CardServiceForTests program;
    std::unique_ptr<DeskWindow> desk;
    QString cardTrip;
    QTimer formWatch;
    bool formSeen = false;
};

TEST_F(ScheduleCardReportingTest, TheTimetableStartsTheServiceAndF5PausesIt) {
    openTimetable();
    // Kept so the second F5 can be checked to restore this exact text.
    const QString on = strip();
    EXPECT_TRUE(on.startsWith(CardReporting::kLoadedText) && on.contains(QStringLiteral("当前：开启")))
        << on.toStdString();
    QTest::keyClick(desk->window->workspace().grid(), Qt::Key_F5);
    EXPECT_TRUE(strip().contains(QStringLiteral("当前：暂停 （此时刷卡，则可以快速找到此IC卡所在班次）")))
        << strip().toStdString();
    QTest::keyClick(desk->window->workspace().grid(), Qt::Key_F5);
    EXPECT_EQ(strip(), on);

    // Closing the module unloads the reporting and leaves program.service empty.
    desk->window->closeModule();
    EXPECT_FALSE(desk->window->cardReporting().isLoaded());
    EXPECT_FALSE(program.service);
}

TEST_F(ScheduleCardReportingTest, ASwipeReportsTheTripAndTheGridShowsIt) {
    openTimetable();
    swipe(kCard);
    // The report reaches the server asynchronously, so its stored state is awaited before the
    // grid's rows are read.
    ASSERT_TRUE(WaitUntil([this] { return storedState() == u"停"; }));
    ClientDataSet& timetable = desk->window->datasets().timetable;
    int row = 0;
    // Stops at recordCount when the trip is absent, which the ASSERT_LT below then catches.
    while (row < timetable.recordCount() && timetable.rowAt(row).text(QStringLiteral("车次")) != cardTrip)
        ++row;
    ASSERT_LT(row, timetable.recordCount());
    EXPECT_EQ(timetable.rowAt(row).text(QStringLiteral("状态")), u"停");
    const QString route = timetable.rowAt(row).text(QStringLiteral("线路名称"));
    // The 23:59 departure has not left yet, so the speech names today.
    EXPECT_TRUE(WaitUntil([&] {
        return program.service->log().contains(QStringLiteral("speak: 今天 ") + route +
                                               QStringLiteral(" 二十三点五十九分 已报停"));
    })) << program.service->log().toStdString();
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
}

// Paused, a swipe opens the trip form on the card's trip; resumed, a swipe while the form is up
// reports the trip and the form shows the new state.
TEST_F(ScheduleCardReportingTest, APausedSwipeOpensTheTripAndTheNextReportsItUnderTheForm) {
    openTimetable();
    desk->window->cardReporting().togglePause();
    bool reported = false;
    whenTripFormShows([&](ScheduledTripForm& form) {
        EXPECT_EQ(form.edit(QStringLiteral("车次"))->text(), cardTrip);
        // Resumes inside the form's event loop, so the next swipe reports the trip while the form
        // is still up.
        desk->window->cardReporting().togglePause();
        swipe(kCard);
        // The form must be enabled again and its state combo must show 停 before the report counts.
        reported = WaitUntil([&] {
            return form.isEnabled() &&
                   form.findChild<QComboBox*>(QStringLiteral("状态"))->currentText() == u"停";
        });
        // Closing the form ends its event loop, so the outer wait can see that no modal widget is
        // left.
        form.reject();
    });
    swipe(kCard);
    ASSERT_TRUE(WaitUntil([&] { return formSeen && shownTripForm() == nullptr; }));
    EXPECT_TRUE(reported);
    EXPECT_EQ(storedState(), u"停");
}

// A card no trip has yet is offered to the grid's trip; the form opens with it and stores it.
TEST_F(ScheduleCardReportingTest, ANewCardIsGivenToTheCurrentTrip) {
    openTimetable();
    // The grid's current trip when the timetable opens; the new card is offered to this trip.
    const QString currentTrip = desk->window->datasets().timetable.text(QStringLiteral("车次"));
    whenTripFormShows([&](ScheduledTripForm& form) {
        EXPECT_EQ(form.edit(QStringLiteral("IC卡号"))->text(), kNewCard);
        // If saving leaves the form open, it is rejected so that the outer wait does not hang.
        form.saveButton->click();
        if (form.isVisible())
            form.reject();
    });
    swipe(kNewCard);
    ASSERT_TRUE(WaitUntil([&] { return formSeen && shownTripForm() == nullptr; }));
    EXPECT_TRUE(prompter.questions.value(0).startsWith(QStringLiteral("发现新IC卡号:87654321")))
        << prompter.questions.value(0).toStdString();
    EXPECT_EQ(StoredRows(desk->server(),
                         QStringLiteral("select IC卡号 from 站台客车 where 车次=") + sqlText(currentTrip)),
              QStringList{kNewCard});
}

}  // namespace
