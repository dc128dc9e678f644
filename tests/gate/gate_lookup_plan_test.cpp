// A scan at the gate must cost the same with years of tickets in the table as with a day's: every
// statement the gate sends finds its rows of 已售车票 through an index. SQLite keeps no statistics
// here, so its plan does not depend on the rows and a small station shows the plan of a large one.
// PostgreSQL plans by its statistics; bench_gate prints its plans on millions of rows.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/gate/gate_station.h"
#include "tests/support/qt_print.h"
#include "tests/support/statement_recorder.h"
#include "tests/support/station_database.h"

namespace {

using Outcome = CheckResult::Outcome;

class GateLookupPlanTest : public GateStation {};

TEST_F(GateLookupPlanTest, EveryLookupOfACheckSearchesTheTicketsThroughAnIndex) {
    if (fixture.onPostgres())
        GTEST_SKIP() << "PostgreSQL plans by its statistics: see bench_gate";
    arrange(QStringLiteral("1101"), busOf(QStringLiteral("1101")), 45);
    auto desk = openDesk();
    const QStringList today = sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 2, this->today());
    const QString tomorrow =
        sell(*desk, QStringLiteral("广州"), QStringLiteral("1101"), 1, this->today().addDays(1)).value(0);
    ASSERT_EQ(today.size(), 2);

    StatementRecorder recorder(checker->server);
    BoardingCheck gate = gateOn(recorder);
    recorder.statements.clear();
    EXPECT_EQ(gate.scan(barcodeOf(today.at(0))).outcome, Outcome::Checked);
    EXPECT_EQ(gate.scan(barcodeOf(tomorrow)).outcome, Outcome::WrongDate);
    EXPECT_EQ(gate.type(today.at(1).right(6), true).outcome, Outcome::Checked);

    StationDatabase db = StationDatabase::sqliteFile(fixture.databasePath());
    for (const QString& statement : recorder.statements) {
        const QStringList plan = db.plan(statement);
        const bool readsEveryTicket = std::any_of(plan.begin(), plan.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("SCAN 已售车票"));
        });
        EXPECT_FALSE(readsEveryTicket) << statement.toStdString() << "\n" << plan.join(u'\n').toStdString();
        // The lookup by number must not read a day's tickets through the date: only its numbers.
        if (statement.contains(QStringLiteral(" or 原票号="))) {
            for (const QString& line : plan) {
                if (line.startsWith(QStringLiteral("SEARCH 已售车票"))) {
                    EXPECT_TRUE(line.contains(QStringLiteral("票号=?"))) << statement.toStdString() << "\n"
                                                                         << line.toStdString();
                }
            }
        }
    }
}

}  // namespace
