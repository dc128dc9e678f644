#include "server_access/registered_cards.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/card_service_fixture.h"
#include "tests/support/qt_print.h"

namespace {

struct KeyCase {
    const char* card;
    std::optional<QString> key;
};

// 12345678: A 1234, B 5678, k 8, t1 9872, t2 45424, joined 4542409872.
// 1234: A 12, B 34, k 4, t1 48, t2 136, joined 136048. 123: A 1, B 23, k 5, t1 9, t2 115, joined
// 11509, whose middle character is left out.
TEST(RegisteredCards, TheStoredFormOfACardNumber) {
    const KeyCase cases[] = {
        {"12345678", QStringLiteral("2475849204")},
        {"1234", QStringLiteral("814306")},
        {"123", QStringLiteral("9101")},
        {"", std::nullopt},
        {"7", std::nullopt},
        {"1234567A", std::nullopt},
        {" 12345678", std::nullopt},
        {"１２３４", std::nullopt},
        {"1234567890123456789012345678901234567", std::nullopt},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(RegisteredCards::keyOf(QString::fromUtf8(c.card)), c.key) << c.card;
}

// The longest cards have halves of 18 digits: the products stay within 64 bits, and every key has
// the length of the card and two more, rounded down to even.
TEST(RegisteredCards, LongCardsKeepTheirFullLength) {
    for (const QString& card : {QStringLiteral("999999999999999999999999999999999999"),
                                QStringLiteral("0000000100000001"), QStringLiteral("98765432109876543")}) {
        const std::optional<QString> key = RegisteredCards::keyOf(card);
        ASSERT_TRUE(key) << card.toStdString();
        EXPECT_EQ(key->size(), (card.size() + 2) / 2 * 2) << card.toStdString();
    }
}

class RegisteredCardFile : public ::testing::Test {
  protected:
    QString path() const { return folder.filePath(RegisteredCards::kFileName); }
    QTemporaryDir folder;
};

TEST_F(RegisteredCardFile, OnlyTheListedCardsAreRegistered) {
    ASSERT_TRUE(RegisteredCards::write(path(), {QStringLiteral("12345678"), QStringLiteral("87654321")}));
    RegisteredCards cards;
    ASSERT_TRUE(cards.load(path()));
    EXPECT_TRUE(cards.isRegistered(u"12345678"));
    EXPECT_TRUE(cards.isRegistered(u"87654321"));
    EXPECT_FALSE(cards.isRegistered(u"11112222"));
    EXPECT_FALSE(cards.isRegistered(u"2475849204"));  // the stored form is not a card
}

TEST_F(RegisteredCardFile, AListWithANumberThatIsNoCardWritesNothing) {
    QStringList refused;
    EXPECT_FALSE(
        RegisteredCards::write(path(), {QStringLiteral("12345678"), QStringLiteral("12-34")}, &refused));
    EXPECT_EQ(refused, QStringList{QStringLiteral("12-34")});
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(RegisteredCardFile, AFileOfAnotherKindRegistersNoCard) {
    QFile other(path());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("2475849204\n");
    other.close();
    RegisteredCards cards;
    EXPECT_FALSE(cards.load(path()));
    EXPECT_FALSE(cards.isRegistered(u"12345678"));
}

// The tool writes the file of a workstation's folder from the numbers on its standard input; a
// list with a line that is no card number is refused as a whole.
TEST_F(RegisteredCardFile, TheCardFileToolRegistersTheCardsItIsGiven) {
    struct ToolCase {
        const char* name;
        QByteArray input;
        int exitCode;
        QStringList registered;
    };
    const ToolCase cases[] = {
        {"numbers",
         "# drivers of route 1001\n12345678\n\n87654321\r\n",
         0,
         {QStringLiteral("12345678"), QStringLiteral("87654321")}},
        {"a name among the numbers", "12345678\nZhang\n", 1, {}},
    };
    for (const ToolCase& c : cases) {
        QFile::remove(path());
        QProcess tool;
        tool.start(cardFileProgram(), {folder.path()});
        ASSERT_TRUE(tool.waitForStarted()) << c.name;
        tool.write(c.input);
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished()) << c.name;
        EXPECT_EQ(tool.exitCode(), c.exitCode) << c.name << tool.readAllStandardError().toStdString();
        RegisteredCards cards;
        EXPECT_EQ(cards.load(path()), !c.registered.isEmpty()) << c.name;
        for (const QString& card : c.registered)
            EXPECT_TRUE(cards.isRegistered(card)) << c.name;
        EXPECT_FALSE(cards.isRegistered(u"11112222")) << c.name;
    }
}

}  // namespace
