/*
 * Checks the card service from a desk's side through CardServiceFixture and CardLink: swiped cards
 * arrive once and in order, spoken texts reach the service log, a killed service disconnects the
 * desk without a connect failure, and a missing reader or voice is logged once while speech is
 * still served. Each result arrives asynchronously, so every check waits through WaitUntil.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>

#include "server_access/card_link.h"
#include "tests/support/card_service_fixture.h"
#include "tests/support/qt_print.h"
#include "tests/support/wait_until.h"

namespace {

// The card service run as the workstation runs it, on a free port, with a pseudo-terminal for the
// card reader, and a desk's link connected to it.
class CardService : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty device name means no pseudo-terminal could be made, so the test stops before
        // anything else.
        ASSERT_FALSE(service.reader().device().isEmpty()) << "no pseudo-terminal";
        ASSERT_TRUE(service.started()) << service.log().toStdString();
        // Connected before connectToService, so no card can arrive before it is recorded.
        QObject::connect(&link, &CardLink::cardRead, [this](const QString& card) { cards << card; });
        link.connectToService(service.port());
        ASSERT_TRUE(WaitUntil([this] { return link.isConnected(); }));
    }

    bool logged(const QString& line) {
        // Callers include the trailing newline, so a text matches only where its log line ends.
        return WaitUntil([&] { return service.log().contains(line); });
    }

    CardServiceFixture service;
    CardLink link;
    QStringList cards;
};

TEST_F(CardService, EachCardTheReaderSendsReachesTheDeskOnce) {
    service.reader().swipe(QStringLiteral("12345678"));
    service.reader().swipe(QStringLiteral("87654321"));
    // Waits for two cards; the exact comparison after it then also fails on a duplicate or a
    // changed order that has arrived by then.
    ASSERT_TRUE(WaitUntil([this] { return cards.size() >= 2; }));
    EXPECT_EQ(cards, (QStringList{QStringLiteral("12345678"), QStringLiteral("87654321")}));
}

TEST_F(CardService, TheTextsOfTheDeskAreSpokenAndLogged) {
    link.speak(QStringLiteral("检票通过"));
    link.speak(QStringLiteral("新卡！"));
    EXPECT_TRUE(logged(QStringLiteral("speak: 检票通过\n")));
    EXPECT_TRUE(logged(QStringLiteral("speak: 新卡！\n")));
}

TEST_F(CardService, ADeskOutlivesTheServiceAndItsWordsAreLostQuietly) {
    // Made before the kill, so it counts any connectFailed from then on.
    QSignalSpy failures(&link, &CardLink::connectFailed);
    service.kill();
    ASSERT_TRUE(WaitUntil([this] { return !link.isConnected(); }));
    // Speaking on a link whose service is gone must not emit connectFailed or produce a card.
    link.speak(QStringLiteral("检票通过"));
    EXPECT_EQ(failures.count(), 0);
    EXPECT_TRUE(cards.isEmpty());
}

// What the service lacks it says once, and it keeps serving the desk.
TEST(CardServiceWithoutEquipment, SaysOnceWhatIsMissingAndKeepsServing) {
    struct MissingCase {
        const char* name;
        QStringList arguments;
        QString missing;
    };
    const MissingCase cases[] = {
        {"reader",
         {QStringLiteral("--tty"), QStringLiteral("/dev/no-such-reader")},
         QStringLiteral("card reader /dev/no-such-reader is not available")},
        {"voice",
         {QStringLiteral("--voice"), QStringLiteral("espeak-ng")},
         QStringLiteral("no voice: espeak-ng is not installed")},
    };
    for (const MissingCase& c : cases) {
        // Without a PATH the service finds no voice program.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
        CardServiceFixture service(c.arguments, environment);
        ASSERT_TRUE(service.started()) << c.name << service.log().toStdString();
        CardLink link;
        link.connectToService(service.port());
        ASSERT_TRUE(WaitUntil([&] { return link.isConnected(); })) << c.name;
        link.speak(QStringLiteral("检票通过"));
        link.speak(QStringLiteral("报检成功！"));
        // Waits for the later text, so the service has handled both; the count then shows the
        // missing part is named once, not once per text.
        ASSERT_TRUE(WaitUntil([&] { return service.log().contains(QStringLiteral("speak: 报检成功！")); }))
            << c.name;
        EXPECT_EQ(service.log().count(c.missing), 1) << c.name << service.log().toStdString();
    }
}

}  // namespace
