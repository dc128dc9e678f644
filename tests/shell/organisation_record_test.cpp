/*
 * Checks that OrganisationRecord loads the single organisation row as ten text values, creating
 * the row when the table is empty. It also checks that save writes the values back unchanged
 * without adding a second row.
 */
#include <gtest/gtest.h>

#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/organisation_record.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"

namespace {

TEST(OrganisationRecord, AnEmptyTableGetsItsRowAndTheTenBoxesAreWrittenAsTyped) {
    ServerFixture fixture;
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    LoggedInDesk admin(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    ClientDataSet depinf(provider::Department);
    OrganisationRecord record(admin.server, depinf);

    QStringList values = record.load();
    ASSERT_EQ(values.size(), 10);
    EXPECT_EQ(values.first(), u"**汽车站");

    // A single quote, and digits joined by a dash, must survive the round trip as typed.
    values[0] = QStringLiteral("O'Hare 客运站");
    values[6] = QStringLiteral("0791-8888");
    record.save(values);
    const QStringList stored = record.load();
    EXPECT_EQ(stored, values);
    // Saving updated the row that load created rather than inserting another.
    EXPECT_EQ(admin.server.open(provider::Department).rows.size(), 1);
}

}  // namespace
