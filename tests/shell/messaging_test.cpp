/*
 * Checks the chat helpers. OutgoingMessage builds the wire text for a line sent from a Session to
 * every desk or to one desk, and TrimReceivedLines caps the history of received lines. When the
 * administrator broadcasts an order, the Session's relay records it so that its own echo can be
 * recognised later.
 */
#include "shell/messaging.h"

#include <gtest/gtest.h>

#include "shell/session.h"
#include "tests/support/qt_print.h"

namespace {

Session seller() {
    Session s;
    s.user.name = QStringLiteral("李红");
    s.user.role = QStringLiteral("售票员");
    return s;
}

Session administrator() {
    Session s;
    s.user.name = QStringLiteral("管理员");
    s.user.role = Operator::kAdministratorRole;
    return s;
}

TEST(OutgoingMessage, OrdinaryLinesToEverybodyAndToOneDesk) {
    Session s = seller();
    // Desk 0 addresses everybody with op_sd2all. Desk 2 gives op_sd2oth2 followed by five spaces,
    // and in both cases the text follows the speaker's name in brackets.
    EXPECT_EQ(OutgoingMessage(s, QStringLiteral("好的"), 0, 3), u"op_sd2all【李红】说：好的");
    EXPECT_EQ(OutgoingMessage(s, QStringLiteral("好的"), 2, 3), u"op_sd2oth2     【李红】说：好的");
    EXPECT_FALSE(s.relay.expectsEcho());
}

TEST(OutgoingMessage, OnlyTheAdministratorSendsOrders) {
    Session s = seller();
    // A seller's order text is not sent as an order. It goes out as an ordinary line with the
    // warning prefix, and no echo is recorded.
    EXPECT_EQ(OutgoingMessage(s, QStringLiteral("请你退出!"), 0, 3), u"op_sd2all【李红】说：注意:请你退出!");
    EXPECT_FALSE(s.relay.expectsEcho());

    Session admin = administrator();
    EXPECT_EQ(OutgoingMessage(admin, QStringLiteral("请你关机!"), 3, 4), u"op_sd2oth3     请你关机!");
    EXPECT_FALSE(admin.relay.expectsEcho());  // an order to one desk never comes back here
    // Only the administrator's broadcast order goes out bare, and only it is remembered as an
    // echo.
    EXPECT_EQ(OutgoingMessage(admin, QStringLiteral("请你退出!"), 0, 4), u"op_sd2all请你退出!");
    EXPECT_TRUE(admin.relay.isOwnEcho(QStringLiteral("请你退出!")));
}

TEST(OutgoingMessage, NothingGoesOutWhenEmptyOrAlone) {
    Session s = seller();
    // Empty text produces no message. So does a fourth argument of 1 or 0, which means nobody else
    // is there.
    EXPECT_FALSE(OutgoingMessage(s, QString(), 0, 3));
    EXPECT_FALSE(OutgoingMessage(s, QStringLiteral("有人吗"), 0, 1));
    EXPECT_FALSE(OutgoingMessage(s, QStringLiteral("有人吗"), 0, 0));
}

TEST(ReceivedLines, KeepAHundredThenTheNinetyNineNewest) {
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines << QString::number(i);
    EXPECT_EQ(TrimReceivedLines(lines).size(), 100);
    lines << QStringLiteral("101");
    const QStringList kept = TrimReceivedLines(lines);
    ASSERT_EQ(kept.size(), 99);
    EXPECT_EQ(kept.first(), u"3");
    EXPECT_EQ(kept.last(), u"101");
}

}  // namespace
