/*
 * Sets up a database holding every station table, on PostgreSQL when testsRunOnPostgres() says so
 * and on in-memory SQLite otherwise, and runs translated statements on it through the server's
 * engine connection. The constructor picks the target, connects and creates the schema.
 * prepareError, run and translateAndRun then share that one connection and the translator built
 * for the same target. When the PostgreSQL scratch database cannot be made, the connection stays
 * empty, so prepareError answers "no database" and run returns no rows. A global test environment
 * skips the whole binary on PostgreSQL when no cluster is configured.
 */
#include "tests/appserver/dialect/engine_station.h"

#include <gtest/gtest.h>

#include "appserver/engine/postgres/postgres_engine.h"
#include "appserver/engine/sqlite/sqlite_engine.h"
#include "appserver/schema/catalogue.h"

namespace {

// On PostgreSQL without a cluster to run on, every test of the binary is skipped.
class EngineEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (testsRunOnPostgres() && postgresForTests().isEmpty())
            GTEST_SKIP() << "no PostgreSQL cluster for the tests (TICKETD_TEST_PG is not set)";
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace

// target_ is initialised before translator_ because the translator is built from it, and both are
// set before the body chooses an engine.
EngineStation::EngineStation()
    : target_(testsRunOnPostgres() ? dialect::Target::Postgres : dialect::Target::Sqlite),
      translator_(target_) {
    QStringList schema;
    if (target_ == dialect::Target::Postgres) {
        scratch_ = std::make_unique<PostgresScratchDatabase>();
        // Returning here leaves db_ null, and the other methods check for that instead of failing
        // a second time.
        if (!scratch_->failure().isEmpty()) {
            ADD_FAILURE() << scratch_->failure().toStdString();
            return;
        }
        db_ = engine::PostgresEngine(scratch_->conninfo()).connect();
        schema = schema::PostgresCreateStatements();
    } else {
        db_ = engine::SqliteEngine(QStringLiteral(":memory:")).connect();
        schema = schema::SqliteCreateStatements();
    }
    // Each create statement is tried on its own, so one bad statement is reported without hiding
    // failures in the ones after it.
    for (const QString& create : schema) {
        try {
            db_->execute(create);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "schema: " << error.what() << " in " << create.toStdString();
        }
    }
}

EngineStation::~EngineStation() {
    db_.reset();  // before its database is dropped
}

// The statement is actually executed, not only prepared, inside an immediate transaction that is
// always rolled back. An engine error comes back as the exception's text.
QString EngineStation::prepareError(const dialect::Translated& statement) {
    if (!db_)
        return QStringLiteral("no database");
    db_->beginImmediate();
    QString error;
    try {
        db_->execute(statement.sql, statement.parameters);
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    // The rollback comes after the catch, so it runs whether or not the statement failed, and the
    // next statement sees an unchanged database.
    db_->rollback();
    return error;
}

// columnNames_ is cleared first, so after a failure or with no connection it is empty rather than
// left over from the last run.
QList<QVariantList> EngineStation::run(const dialect::Translated& statement) {
    columnNames_.clear();
    if (!db_)
        return {};
    try {
        const engine::Result result = db_->execute(statement.sql, statement.parameters);
        for (const engine::ColumnInfo& column : result.columns)
            columnNames_.append(column.name);
        return result.rows;
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what() << " running " << statement.sql.toStdString();
        return {};
    }
}

// A statement the translator passes through untouched fails the test but is still run as it
// stands.
QList<QVariantList> EngineStation::translateAndRun(QStringView statement) {
    const dialect::Translated translated = translator_.translate(statement);
    EXPECT_FALSE(translated.passedThrough) << statement.toString().toStdString();
    return run(translated);
}
