/*
 * Fixture shared by the board tests. The constructor asks ServerFixture for a server with the
 * board on loopback port 0; SetUp skips when the fixture gives a reason, fails unless the server
 * started and reported a nonzero board port, then logs in as administrator. The helpers change and
 * read 发车表 through that login, or through a database connection of their own.
 */
#include "tests/appserver/board/board_station_test.h"

#include "appserver/engine/postgres/postgres_engine.h"
#include "appserver/engine/sqlite/sqlite_engine.h"
#include "common/sql.h"
#include "server_access/schema_names.h"

BoardStationTest::BoardStationTest()
    : server(ServerFixture::Options{true, {QStringLiteral("--board"), QStringLiteral("127.0.0.1:0")}}) {}

void BoardStationTest::SetUp() {
    if (!server.skipReason().isEmpty())
        GTEST_SKIP() << server.skipReason().toStdString();
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    ASSERT_NE(server.boardPort(), 0) << "ticketd did not say where its board is";
    // The login is made last, only after every server check passed; the helpers rely on it being
    // set.
    administrator =
        std::make_unique<LoggedInDesk>(server, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
}

void BoardStationTest::startChecking(const QString& trip, const QString& bus, const QString& gate) {
    // Exactly one row must change, so an unknown or duplicated trip code fails the test; the
    // ASSERT returns only from this helper.
    ASSERT_EQ(administrator->server.execute(QStringLiteral("update 发车表 set 检票=") + sqlText(u"是") +
                                            QStringLiteral(", 承运客车=") + sqlText(bus) +
                                            QStringLiteral(", 检票口=") + sqlText(gate) +
                                            QStringLiteral(" where 车次=") + sqlText(trip)),
              1);
}

void BoardStationTest::stopChecking(const QString& trip) {
    ASSERT_EQ(administrator->server.execute(QStringLiteral("update 发车表 set 检票=") + sqlText(u"否") +
                                            QStringLiteral(" where 车次=") + sqlText(trip)),
              1);
}

QList<BoardStationTest::Departure> BoardStationTest::todaysTrips() {
    QList<Departure> trips;
    const wire::DataSet rows = administrator->server.open(
        provider::Query, QStringLiteral("select 车次, 发车时间 from 发车表 order by 发车时间"));
    for (const QList<QVariant>& row : rows.rows)
        trips.append({row.at(0).toString().trimmed(), row.at(1).toString().trimmed()});
    return trips;
}

void BoardStationTest::executeDirectly(const QString& statement) {
    // Picks the engine matching the server's backend and opens a separate connection to the same
    // database.
    const std::unique_ptr<engine::Connection> db =
        server.onPostgres() ? engine::PostgresEngine(server.postgresConninfo()).connect()
                            : engine::SqliteEngine(server.databasePath()).connect();
    db->execute(statement);
}
