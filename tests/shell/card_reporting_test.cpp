/*
 * Tests CardReporting, which starts a card service program on the port kept in the desk's
 * settings, connects a CardLink to it and reports its state as status text. It sends swipes of
 * registered cards to a gate handler or a timetable handler. The fixture gives each test its own
 * temporary folder, settings file and free port, a prompter that records messages, and
 * CardServiceForTests as the program. load() writes the registered-card file before start(),
 * because without that file nothing starts.
 */
#include "shell/card_reporting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "server_access/server_error.h"
#include "shell/platform/card_service.h"
#include "shell/settings.h"
#include "tests/support/card_service_fixture.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/wait_until.h"

namespace {

// The only card written to the registered-card file; 11112222 is never registered.
const QString kCard = QStringLiteral("12345678");
// The exact status texts expected once loaded, running and paused.
const QString kOnText = QStringLiteral(
    "刷卡功能已经装入.   F5.（暂停/开启）刷卡报班功能    当前：开启 "
    "（如班次当前为“停”时，刷则开，再刷则停）");
const QString kPausedText = QStringLiteral(
    "刷卡功能已经装入.   F5.（暂停/开启）刷卡报班功能    当前：暂停 "
    "（此时刷卡，则可以快速找到此IC卡所在班次）");

// A desk's card reporting with its own settings and folder, the service on a free port.
class CardReportingTest : public ::testing::Test {
  protected:
    // The port must be in the settings before start() and the test program must replace the real
    // one, or start() would use the desk's defaults.
    void SetUp() override {
        settings.setLocalValue(CardReporting::kPortSetting, QString::number(FreeLocalPort()));
        reporting.setServiceProgram(program);
    }

    void registerCards() {
        ASSERT_TRUE(RegisteredCards::write(folder.filePath(RegisteredCards::kFileName), {kCard}));
    }

    // Starts the service and waits until the desk is connected to it.
    void load() {
        registerCards();
        reporting.start();
        // start() returns while still loading. isLoaded() turns true only once the desk has
        // connected, and on a timeout the service log is printed.
        ASSERT_EQ(reporting.statusText(), CardReporting::kLoadingText);
        ASSERT_TRUE(WaitUntil([this] { return reporting.isLoaded(); }))
            << (program.service ? program.service->log().toStdString() : "not started");
    }

    // Only valid after load(): the fake reader of the running service delivers the number as if a
    // card had been swiped.
    void swipe(const QString& card) { program.service->reader().swipe(card); }

    // Members are built in declaration order: folder must exist before settings and reporting take
    // paths from it, and reporting is built last because it keeps the settings and prompter.
    QTemporaryDir folder;
    Settings settings{folder.filePath(QStringLiteral("Tickets.conf"))};
    RecordingPrompter prompter;
    CardServiceForTests program;
    CardReporting reporting{settings, folder.path(), prompter};
};

// Without the program or the registered-card file the desk simply has no card reporting.
TEST_F(CardReportingTest, NothingStartsAndNothingIsSaidWithoutTheProgramOrTheCardFile) {
    // A program path inside the empty temporary folder, where no file exists.
    CardServiceProcess missingProgram(folder.filePath(QStringLiteral("tickets-cardsvc")));
    struct MissingCase {
        const char* name;
        CardServiceProgram& program;
        bool cardFile;
    };
    // Either missing piece alone must leave no service, no status change and no message to the
    // user.
    const MissingCase cases[] = {{"no program", missingProgram, true}, {"no card file", program, false}};
    for (const MissingCase& c : cases) {
        // Each case starts from no card file, so the second case is not helped by the first.
        QFile::remove(folder.filePath(RegisteredCards::kFileName));
        if (c.cardFile)
            registerCards();
        reporting.setServiceProgram(c.program);
        QSignalSpy statusChanges(&reporting, &CardReporting::statusChanged);
        reporting.start();
        EXPECT_FALSE(reporting.isLoaded()) << c.name;
        EXPECT_EQ(statusChanges.count(), 0) << c.name;
        EXPECT_FALSE(program.service) << c.name;
        EXPECT_TRUE(prompter.errors.isEmpty() && prompter.informations.isEmpty()) << c.name;
    }
}

TEST_F(CardReportingTest, TheServiceStartsAndSaysSo) {
    QSignalSpy loaded(&reporting, &CardReporting::loaded);
    load();
    // loaded fires once. The service announces the start by speech, and speak() is forwarded to
    // the service, as its log shows.
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(reporting.statusText(), kOnText);
    EXPECT_TRUE(WaitUntil(
        [this] { return program.service->log().contains(QStringLiteral("speak: 刷卡功能已启动！")); }));
    reporting.speak(QStringLiteral("检票通过"));
    EXPECT_TRUE(
        WaitUntil([this] { return program.service->log().contains(QStringLiteral("speak: 检票通过")); }));

    // stop() ends the service, drops the link and clears the status text.
    reporting.stop();
    EXPECT_FALSE(reporting.isLoaded());
    EXPECT_EQ(reporting.statusText(), QString());
    EXPECT_FALSE(program.service);
    EXPECT_FALSE(reporting.link().isConnected());
}

TEST_F(CardReportingTest, ASwipeGoesToTheGateWhileItIsShownElseToTheTimetable) {
    load();
    QStringList timetable;
    QStringList gate;
    reporting.setTimetableHandler([&](const QString& card, bool paused) {
        timetable << card + (paused ? QStringLiteral(" paused") : QString());
    });
    // Counts the calls to both handlers before the swipe and waits for one more, so it fails if
    // the swipe reaches neither handler.
    const auto swipeAndWait = [&](const QString& card) {
        const qsizetype before = timetable.size() + gate.size();
        swipe(card);
        return WaitUntil([&] { return timetable.size() + gate.size() > before; });
    };

    // An unregistered card goes nowhere: the registered one after it is the next to arrive.
    swipe(QStringLiteral("11112222"));
    // The unregistered swipe was sent first, yet the timetable holds only kCard, so that swipe was
    // dropped.
    ASSERT_TRUE(swipeAndWait(kCard));
    EXPECT_EQ(timetable, QStringList{kCard});

    // While paused, the timetable handler receives the flag true.
    reporting.togglePause();
    EXPECT_EQ(reporting.statusText(), kPausedText);
    ASSERT_TRUE(swipeAndWait(kCard));
    EXPECT_EQ(timetable.last(), kCard + QStringLiteral(" paused"));
    reporting.togglePause();
    EXPECT_EQ(reporting.statusText(), kOnText);

    // While a gate handler is set it takes the swipes instead of the timetable. An empty handler
    // sends them back, making three timetable swipes in all.
    reporting.setGateHandler([&](const QString& card) { gate << card; });
    ASSERT_TRUE(swipeAndWait(kCard));
    EXPECT_EQ(gate, QStringList{kCard});
    reporting.setGateHandler({});
    ASSERT_TRUE(swipeAndWait(kCard));
    EXPECT_EQ(timetable.size(), 3);
}

// Swipes during a swipe (while a question is up, say) are dropped; a swipe that fails on the server
// is told, and the next swipe is handled again.
TEST_F(CardReportingTest, OneSwipeAtATimeAndAFailedOneFreesTheDesk) {
    load();
    QSignalSpy arrived(&reporting.link(), &CardLink::cardRead);
    int handled = 0;
    // The first call swipes again from inside the handler and waits until the link has read the
    // second card. It then checks the desk is busy and throws a ServerError. Later calls only
    // count.
    reporting.setTimetableHandler([&](const QString&, bool) {
        if (++handled > 1)
            return;
        swipe(kCard);
        EXPECT_TRUE(WaitUntil([&] { return arrived.count() == 2; }));
        // Delivering the posted events now, while busy, lets a queued second swipe run if it were
        // kept, so handled staying at 1 shows it was dropped.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(reporting.isBusy());
        throw ServerError::connectionLost(QStringLiteral("与服务器的连接断开了"));
    });
    swipe(kCard);
    ASSERT_TRUE(WaitUntil([&] { return handled == 1 && !reporting.isBusy(); }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(handled, 1);
    // The server error reaches the user once, prefixed by the reporting's own message.
    EXPECT_EQ(prompter.errors, QStringList{QStringLiteral("刷卡报班没有完成：与服务器的连接断开了")});
    swipe(kCard);
    EXPECT_TRUE(WaitUntil([&] { return handled == 2; }));
}

// A missing path is reported as not installed. The link retries on every connectFailed because the
// started program may not be listening yet, and stop() must then end the connection.
TEST(CardServiceProcessTest, RunsTheProgramOnThePortUntilStopped) {
    EXPECT_FALSE(CardServiceProcess(QStringLiteral("/nonexistent/tickets-cardsvc")).isInstalled());
    QTemporaryDir folder;
    FakeCardReader reader;
    CardServiceProcess program(cardServiceProgram(), CardServiceTestArguments(folder, reader));
    ASSERT_TRUE(program.isInstalled());
    const quint16 port = FreeLocalPort();
    ASSERT_TRUE(program.start(port));
    CardLink link;
    QObject::connect(&link, &CardLink::connectFailed, [&] { link.connectToService(port); });
    link.connectToService(port);
    ASSERT_TRUE(WaitUntil([&] { return link.isConnected(); }));
    program.stop();
    EXPECT_TRUE(WaitUntil([&] { return !link.isConnected(); }));
}

}  // namespace
