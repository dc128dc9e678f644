/*
 * Runs the demo station and checks that operator passwords and the manual-check password never
 * leave the server. Every fixed provider and free selects over the operator and parameter tables
 * are scanned for the secret or an argon2 hash. The ticketd_ objects are refused and left out of
 * name listings. Further tests cover who may set whose password, the other desks named at login,
 * and an older database whose clear password and triggers are converted at restart.
 */
#include <QCborMap>

#include "appserver/schema/catalogue.h"

#include "tests/appserver/station_test.h"
#include "tests/support/wait_until.h"

namespace {

// Opened below with an empty second argument; free statements go through QueryPV instead.
const QStringList kFixedProviders{
    QStringLiteral("operpv"),       QStringLiteral("deppv"),       QStringLiteral("oprigthpv"),
    QStringLiteral("buspv"),        QStringLiteral("roadspv"),     QStringLiteral("stationpv"),
    QStringLiteral("stabuspv"),     QStringLiteral("tickpricepv"), QStringLiteral("SaledTickspv"),
    QStringLiteral("SystemdataPV"), QStringLiteral("CostUserPV")};

// True when any cell of the reply's rows holds the text, or looks like a stored hash.
bool revealsSecret(const wire::Reply& reply, const QString& secret) {
    // A result that does not decode as a data set has no rows, so it reveals nothing.
    const auto rows = wire::DataSet::fromCbor(reply.result.toMap());
    if (!rows)
        return false;
    for (const auto& row : rows->rows) {
        for (const QVariant& cell : row) {
            const QString text = cell.toString();
            // An empty secret is skipped because every text contains it. The $argon2 prefix
            // catches a stored hash whatever password produced it.
            if ((!secret.isEmpty() && text.contains(secret)) || text.contains(QStringLiteral("$argon2")))
                return true;
        }
    }
    return false;
}

class PasswordsTest : public StationTest {
  protected:
    PasswordsTest() : StationTest(ServerFixture::Options{.demo = true}) {}
};

TEST_F(PasswordsTest, NoProviderOrStatementReturnsAPasswordOrItsHash) {
    auto admin = desk();
    ASSERT_TRUE(admin);
    // Passwords as desks set them: by the server's method, never inside a statement.
    const QString secret = QStringLiteral("s3cret-新密码");
    // Both an existing operator and a newly inserted one get the secret, so a password column read
    // back for either would show it.
    ASSERT_TRUE(admin->call(QStringLiteral("SetPassword"), {QStringLiteral("1001"), secret}).ok);
    ASSERT_EQ(admin->execute(QStringLiteral("insert into 操作员 (操作员代号,操作员姓名,操作员职务) "
                                            "values('1009','赵新','售票员')")),
              1);
    ASSERT_TRUE(admin->call(QStringLiteral("SetPassword"), {QStringLiteral("1009"), secret}).ok);

    for (const QString& provider : kFixedProviders) {
        const wire::Reply reply = admin->call(QStringLiteral("Open"), {provider, QString()});
        ASSERT_TRUE(reply.ok) << provider.toStdString() << ": " << reply.error.toStdString();
        EXPECT_FALSE(revealsSecret(reply, secret)) << provider.toStdString();
    }
    // A star select, the password column by name and an alias must all come back without the
    // secret.
    for (const QString& statement :
         {QStringLiteral("select * from 操作员"), QStringLiteral("select 操作员密码 from 操作员"),
          QStringLiteral("select 操作员密码 as p from 操作员 where 操作员代号='1009'")}) {
        const wire::Reply reply = admin->call(QStringLiteral("Open"), {QStringLiteral("QueryPV"), statement});
        ASSERT_TRUE(reply.ok) << reply.error.toStdString();
        EXPECT_FALSE(revealsSecret(reply, secret)) << statement.toStdString();
    }

    // The secrets table, also written in upper case, and dropping the trigger are refused as
    // NotPermitted rather than returning nothing.
    for (const QString& statement : {QStringLiteral("select * from ticketd_operator_secrets"),
                                     QStringLiteral("select hash from TICKETD_OPERATOR_SECRETS"),
                                     QStringLiteral("drop trigger ticketd_password_follows_code")}) {
        const wire::Reply reply = admin->call(QStringLiteral("Open"), {QStringLiteral("QueryPV"), statement});
        EXPECT_FALSE(reply.ok) << statement.toStdString();
        EXPECT_EQ(reply.code, wire::ErrorCode::NotPermitted);
    }
    // The table list names no ticketd_ object, and Getfn gives an empty string for the secrets
    // table.
    EXPECT_FALSE(admin->call(QStringLiteral("Gettb")).result.toString().contains(QStringLiteral("ticketd_")));
    EXPECT_EQ(
        admin->call(QStringLiteral("Getfn"), {QStringLiteral("ticketd_operator_secrets")}).result.toString(),
        QString());

    // A fresh connection logs in with the new password as both operators, so SetPassword stored it
    // where login reads it.
    WireClient changed;
    ASSERT_TRUE(changed.connectTo(server.host(), server.port()));
    EXPECT_TRUE(changed.login(QStringLiteral("1001"), secret));
    EXPECT_TRUE(changed.login(QStringLiteral("1009"), secret));
}

// The gate's manual-check password is a station secret too: the administrator writes it with the
// parameters, no desk reads it back, and the server says whether a typed text matches it.
TEST_F(PasswordsTest, TheManualCheckPasswordIsComparedOnTheServerAndNeverRead) {
    auto admin = desk();
    ASSERT_TRUE(admin);
    const QString secret = QStringLiteral("73150246");
    ASSERT_EQ(admin->execute(QStringLiteral("update 系统参数表 set 手工检票密码='73150246'")), 1);
    for (const QString& statement : {QStringLiteral("select * from 系统参数表"),
                                     QStringLiteral("select 手工检票密码 as p from 系统参数表")}) {
        const wire::Reply reply = admin->call(QStringLiteral("Open"), {QStringLiteral("QueryPV"), statement});
        ASSERT_TRUE(reply.ok) << reply.error.toStdString();
        EXPECT_FALSE(revealsSecret(reply, secret)) << statement.toStdString();
    }
    // The SystemdataPV provider leaves the secret out as well.
    EXPECT_FALSE(revealsSecret(
        admin->call(QStringLiteral("Open"), {QStringLiteral("SystemdataPV"), QString()}), secret));

    WireClient gate;
    ASSERT_TRUE(gate.connectTo(server.host(), server.port()));
    ASSERT_TRUE(gate.login(QStringLiteral("2001"), QStringLiteral("1234")));
    // Only the exact text matches: a prefix one digit short, an empty text and a quoted SQL
    // fragment all give false.
    for (const auto& [typed, matches] :
         {std::pair{secret, true}, std::pair{QStringLiteral("7315024"), false}, std::pair{QString(), false},
          std::pair{QStringLiteral("' or 1=1"), false}})
        EXPECT_EQ(gate.call(QStringLiteral("CheckManualPassword"), {typed}).result.toBool(), matches)
            << typed.toStdString();
}

TEST_F(PasswordsTest, OperatorsSetTheirOwnPasswordAndOnlyTheAdministratorSetsOthers) {
    // Picks the first demo operator who is not the system administrator; an empty code means there
    // is none, which fails the test.
    const schema::DemoOperator seller = [] {
        for (const auto& demo : schema::DemoOperators()) {
            if (demo.role != QStringLiteral("系统管理员"))
                return demo;
        }
        return schema::DemoOperator{};
    }();
    ASSERT_FALSE(seller.code.isEmpty());
    WireClient desk;
    ASSERT_TRUE(desk.connectTo(server.host(), server.port()));
    ASSERT_TRUE(desk.login(seller.code, seller.password));

    EXPECT_TRUE(desk.call(QStringLiteral("CheckPassword"), {seller.code, seller.password}).result.toBool());
    EXPECT_FALSE(
        desk.call(QStringLiteral("CheckPassword"), {seller.code, QStringLiteral("wrong")}).result.toBool());
    EXPECT_FALSE(
        desk.call(QStringLiteral("SetPassword"), {ServerFixture::kAdminCode, QStringLiteral("x")}).ok);
    EXPECT_TRUE(desk.call(QStringLiteral("SetPassword"), {seller.code, QStringLiteral("新的")}).ok);
    EXPECT_TRUE(
        desk.call(QStringLiteral("CheckPassword"), {seller.code, QStringLiteral("新的")}).result.toBool());

    // this-> reaches the fixture's desk() helper, which the local WireClient named desk hides.
    auto admin = this->desk();
    ASSERT_TRUE(admin);
    EXPECT_TRUE(admin->call(QStringLiteral("SetPassword"), {seller.code, QStringLiteral("由管理员设")}).ok);
    EXPECT_FALSE(
        admin->call(QStringLiteral("SetPassword"), {QStringLiteral("nobody"), QStringLiteral("x")}).ok);
    WireClient again;
    ASSERT_TRUE(again.connectTo(server.host(), server.port()));
    // The administrator's change replaced the seller's own, so the seller's password no longer
    // logs in.
    EXPECT_FALSE(again.login(seller.code, QStringLiteral("新的")));
    EXPECT_TRUE(again.login(seller.code, QStringLiteral("由管理员设")));

    // Nobody is left without a password, whoever sets it.
    for (WireClient* setter : {&again, admin.get()}) {
        // Both the seller and the administrator are refused an empty password, and the check after
        // this loop shows the administrator's password still holds.
        const wire::Reply empty = setter->call(QStringLiteral("SetPassword"), {seller.code, QString()});
        EXPECT_FALSE(empty.ok);
        EXPECT_TRUE(empty.error.startsWith(u"密码不能为空")) << empty.error.toStdString();
    }
    EXPECT_TRUE(admin->call(QStringLiteral("CheckPassword"), {seller.code, QStringLiteral("由管理员设")})
                    .result.toBool());
}

// A login tells the desk where else its operator is logged in, by the other desks' addresses; a desk
// that has gone is no longer named.
TEST_F(PasswordsTest, ALoginNamesTheOtherDesksOfTheSameOperator) {
    // Logs in on the given connection and returns the addresses listed under elsewhere in the
    // reply; a failed login is reported and yields an empty list.
    const auto elsewhere = [](WireClient& desk, const QString& code, const QString& password) {
        const wire::Reply reply = desk.call(QStringLiteral("Login"), {code, password});
        EXPECT_TRUE(reply.ok) << reply.error.toStdString();
        QStringList desks;
        for (const QCborValue& desk : reply.result.toMap().value(QStringLiteral("elsewhere")).toArray())
            desks << desk.toString();
        return desks;
    };
    WireClient first;
    ASSERT_TRUE(first.connectTo(server.host(), server.port()));
    EXPECT_EQ(elsewhere(first, QStringLiteral("1001"), QStringLiteral("1234")), QStringList());
    auto second = std::make_unique<WireClient>();
    ASSERT_TRUE(second->connectTo(server.host(), server.port()));
    // The test's desks all connect to server.host(), and that address is the one the second login
    // lists.
    EXPECT_EQ(elsewhere(*second, QStringLiteral("1001"), QStringLiteral("1234")), QStringList{server.host()});
    // Another operator, and the same connection logging in again, are not counted.
    WireClient other;
    ASSERT_TRUE(other.connectTo(server.host(), server.port()));
    EXPECT_EQ(elsewhere(other, QStringLiteral("1002"), QStringLiteral("1234")), QStringList());
    // The first connection, logging in again, sees only the second desk and not itself.
    EXPECT_EQ(elsewhere(first, QStringLiteral("1001"), QStringLiteral("1234")), QStringList{server.host()});

    second->disconnect();
    second.reset();
    // The server drops the closed desk some time after the disconnect, so a fresh login is retried
    // until it names exactly one other desk.
    EXPECT_TRUE(WaitUntil([&] {
        WireClient third;
        return third.connectTo(server.host(), server.port()) &&
               elsewhere(third, QStringLiteral("1001"), QStringLiteral("1234")).size() == 1;
    }));
}

// A database from before: a password in clear in the operator table, and the triggers that hashed a
// password a statement wrote. Started again, the server keeps the password, hashed, and drops the
// triggers.
TEST_F(PasswordsTest, AnOlderDatabaseKeepsItsPasswordsAndLosesThePasswordTriggers) {
    // Stopped so the database can be edited directly while no server holds it.
    server.stop();
    executeDirectly(QStringLiteral("UPDATE 操作员 SET 操作员密码 = 'old-secret' WHERE 操作员代号 = '1001'"));
    // On PostgreSQL the older layout has one trigger on a function, and on SQLite two triggers,
    // for insert and for update; the count query matches those names.
    const QString triggersLeft =
        server.onPostgres()
            ? QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'ticketd_password_taken'")
            : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'ticketd_password_on_%'");
    if (server.onPostgres()) {
        executeDirectly(
            QStringLiteral("CREATE FUNCTION ticketd_password_taken() RETURNS trigger LANGUAGE plpgsql "
                           "AS $$ BEGIN RETURN NEW; END $$"));
        executeDirectly(
            QStringLiteral("CREATE TRIGGER ticketd_password_taken BEFORE INSERT OR UPDATE OF 操作员密码 "
                           "ON 操作员 FOR EACH ROW EXECUTE FUNCTION ticketd_password_taken()"));
    } else {
        executeDirectly(QStringLiteral(
            "CREATE TRIGGER ticketd_password_on_insert AFTER INSERT ON 操作员 BEGIN SELECT 1; END"));
        executeDirectly(
            QStringLiteral("CREATE TRIGGER ticketd_password_on_update AFTER UPDATE OF 操作员密码 ON 操作员 "
                           "BEGIN SELECT 1; END"));
    }
    // Confirms the triggers exist before the restart, so a count of zero afterwards shows the
    // server removed them.
    ASSERT_EQ(database()->execute(triggersLeft).rows.value(0).value(0).toInt(), server.onPostgres() ? 1 : 2);

    ASSERT_TRUE(server.restart()) << server.failure().toStdString();
    WireClient seller;
    ASSERT_TRUE(seller.connectTo(server.host(), server.port()));
    // The clear password still logs in after the restart.
    EXPECT_TRUE(seller.login(QStringLiteral("1001"), QStringLiteral("old-secret")));
    const auto db = database();
    EXPECT_EQ(db->execute(triggersLeft).rows.value(0).value(0).toInt(), 0);
    // No operator row keeps a value in the password column.
    EXPECT_EQ(db->execute(QStringLiteral("SELECT count(*) FROM 操作员 WHERE 操作员密码 IS NOT NULL"))
                  .rows.value(0)
                  .value(0)
                  .toInt(),
              0);
}

}  // namespace
