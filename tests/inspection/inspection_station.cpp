/*
 * Builds the scene each inspection test runs in. SetUp logs the administrator and the inspector
 * into the demo server, reads the system parameters and fixes the clock. openDesk hands the
 * inspector's connection, session, parameters, bus list and clock to a new desk. run, rows and
 * value go through the administrator's connection, so tests read what the inspector's desk stored
 * from outside it.
 */
#include "tests/inspection/inspection_station.h"

#include "server_access/record_view.h"
#include "server_access/schema_names.h"

void InspectionStation::SetUp() {
    // A non-empty skip reason skips the test; otherwise the server must have started.
    if (!fixture.skipReason().isEmpty())
        GTEST_SKIP() << fixture.skipReason().toStdString();
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    admin = std::make_unique<LoggedInDesk>(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    inspector = std::make_unique<LoggedInDesk>(fixture, kInspector, QStringLiteral("1234"));
    inspector->session.module.rights = ModuleRights{true, true, true, true, true, true};
    // Read once here; tests that need other values change these fields directly.
    parameters = SystemParameters::fromRow(admin->server.open(provider::SystemParameters));
    buses.setProviderName(provider::Buses);
    clock.moment = QDateTime(QDate(2008, 5, 7), QTime(9, 5));
}

std::unique_ptr<InspectionDesk> InspectionStation::openDesk() {
    buses.open(inspector->server);
    auto desk = std::make_unique<InspectionDesk>(inspector->server, inspector->session, parameters, buses,
                                                 clock, inspector->prompter);
    desk->open();
    return desk;
}

void InspectionStation::run(const QString& statement) {
    admin->server.execute(statement);
}

QStringList InspectionStation::rows(const QString& query) {
    const wire::DataSet data = admin->server.open(provider::Query, query);
    QStringList lines;
    for (const QList<QVariant>& cells : data.rows) {
        QStringList texts;
        for (qsizetype column = 0; column < data.fields.size(); ++column)
            texts.append(RecordView::cellText(data.fields.at(column).type, cells.at(column)));
        lines.append(texts.join(u'|'));
    }
    return lines;
}

QString InspectionStation::value(const QString& query) {
    const QStringList found = rows(query);
    // An empty QString when the query finds no rows.
    return found.isEmpty() ? QString() : found.first().section(u'|', 0, 0);
}
