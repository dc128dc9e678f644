/*
 * Implements the shared fixture. SetUp checks that the demo server started, logs the administrator
 * and the seller in, pins the clock to 05:00 on the server's own date and reads the station
 * parameters. The administrator's connection serves every scene statement and query, while desks,
 * shift windows and refunds work through the seller's connection, so the tests observe the
 * seller's work from a second session.
 */
#include "tests/sale/sale_station.h"

#include "common/format_stamp.h"
#include "common/sql.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"

void SaleStation::SetUp() {
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    ASSERT_TRUE(folder.isValid());
    admin = std::make_unique<LoggedInDesk>(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    seller = std::make_unique<LoggedInDesk>(fixture, kSeller, QStringLiteral("1234"));
    // Taking the date from the server rather than the machine keeps ticket numbers and DeskList
    // keys on the server's day.
    clock.moment = QDateTime(admin->server.serverTime().date(), QTime(5, 0));
    reloadParameters();
}

void SaleStation::run(const QString& statement) {
    admin->server.execute(statement);
}

QStringList SaleStation::rows(const QString& query) {
    return RowTexts(admin->server, query);
}

QStringList RowTexts(AppServer& server, const QString& query) {
    const wire::DataSet data = server.open(provider::Query, query);
    QStringList lines;
    for (const QList<QVariant>& cells : data.rows) {
        QStringList texts;
        // Each cell is turned into text by its field's type, so query results compare as the
        // record view shows them.
        for (qsizetype column = 0; column < data.fields.size(); ++column)
            texts.append(RecordView::cellText(data.fields.at(column).type, cells.at(column)));
        lines.append(texts.join(u'|'));
    }
    return lines;
}

QString SaleStation::value(const QString& query) {
    const QStringList found = rows(query);
    // No row gives a null text. Otherwise the result is the text before the first '|' of the first
    // row, which is its first column.
    return found.isEmpty() ? QString() : found.first().section(u'|', 0, 0);
}

void SaleStation::reloadParameters() {
    parameters = SystemParameters::fromRow(admin->server.open(provider::SystemParameters));
}

QString SaleStation::seatCounter(const QString& trip, QDate date) {
    // The key is the short date and the trip run together, matching the DATE0+CCNO concatenation
    // in the query.
    return value(QStringLiteral("select SSUM from DeskList where DATE0+CCNO=") +
                 sqlText(FormatStamp(stamp::ShortDate, date.startOfDay()) + trip));
}

QString SaleStation::departuresSold(const QString& trip) {
    return value(QStringLiteral("select 售出 from 发车表 where 车次=") + sqlText(trip));
}

std::unique_ptr<SaleDesk> SaleStation::openDesk(AppServer* server) {
    // The cast gives both arms of the choice the type AppServer&, so a wrapping server can stand
    // in for the seller's connection.
    AppServer& link = server ? *server : static_cast<AppServer&>(seller->server);
    const ModuleRights granted{true, true, true, true, true, true};
    const SaleDeskAdmission admission =
        AdmitToSaleDesk(link, seller->session.user.code, granted, SaleDeskAttempt::First);
    // The rights returned by admission are stored in the session before the desk is built, so the
    // desk works with what was admitted rather than the six rights requested.
    seller->session.module.rights = admission.rights;
    auto desk = std::make_unique<SaleDesk>(link, seller->session, parameters, clock, seller->prompter,
                                           programFolder(), admission.shiftNumber);
    desk->open();
    return desk;
}

TripSetUp SaleStation::chooseTrip(SaleDesk& desk, const QString& stopName, const QString& trip, QDate date) {
    const QString stopCode =
        value(QStringLiteral("select 站点编号 from 票价表 where 站点名称=") + sqlText(stopName));
    // The date is chosen before listing because the trip list depends on it.
    desk.chooseTravelDate(date);
    desk.listTrips(stopCode, stopName, TripFilter::All);
    // A trip missing from the list records a test failure and returns a default TripSetUp.
    if (!desk.tripList().rows().findRecord(QStringLiteral("车次"), true, trip)) {
        ADD_FAILURE() << trip.toStdString() << " is not listed to " << stopName.toStdString();
        return TripSetUp{};
    }
    return desk.setUpTrip();
}

std::unique_ptr<ShiftRegistration> SaleStation::registration() {
    auto made =
        std::make_unique<ShiftRegistration>(seller->server, seller->prompter, clock, settings, kSeller);
    // load() reads the open shift and its totals before the window is handed to a test.
    made->load();
    return made;
}

SettlementEntry SaleStation::entryFor(const ShiftRegistration& shift) {
    return SettlementEntry{shift.proposedNumbers(), kFinance,        QStringLiteral("1234"),
                           QStringLiteral("1234"),  shift.cashDue(), shift.cashDue()};
}

void SaleStation::startSecondServer() {
    // On SQLite nothing is started and secondServer stays null, so serverOf sends every desk to
    // the one fixture.
    if (!fixture.onPostgres())
        return;
    secondServer = std::make_unique<ServerFixture>(
        ServerFixture::Options{false, {}, ServerFixture::Engine::Postgres, fixture.postgresConninfo()});
    ASSERT_TRUE(secondServer->started()) << secondServer->failure().toStdString();
}
