/*
 * Builds a database for tests on SQLite or PostgreSQL and runs statements on it, either in the
 * engine's own dialect or translated as the server runs them. Every constructor ends in the
 * private one, which connects: SQLite by file path or ":memory:", PostgreSQL by conninfo or, with
 * no conninfo, a scratch database that this object owns. The station tables are created only for
 * Tables::Station. The own-dialect methods (run, runAll, rows, value) give errors back as text,
 * the translated ones (execute, translateAndRun, plan) throw, and execute also keeps the result's
 * column names for columnNames().
 */
#include "tests/support/station_database.h"

#include <stdexcept>

#include "appserver/engine/postgres/postgres_engine.h"
#include "appserver/engine/sqlite/sqlite_engine.h"
#include "appserver/schema/catalogue.h"

namespace {

dialect::Target targetOf(ServerFixture::Engine engine) {
    // FromEnvironment picks PostgreSQL only when testsRunOnPostgres() holds; any other case falls
    // to SQLite.
    const bool postgres = engine == ServerFixture::Engine::Postgres ||
                          (engine == ServerFixture::Engine::FromEnvironment && testsRunOnPostgres());
    return postgres ? dialect::Target::Postgres : dialect::Target::Sqlite;
}

QString cellText(const QVariant& cell) {
    // An invalid QVariant is an SQL null, shown as the word NULL so that rows() tells a null apart
    // from an empty string.
    return cell.isValid() ? cell.toString() : QStringLiteral("NULL");
}

}  // namespace

// For PostgreSQL the location is left empty, which makes the private constructor create and own a
// scratch database.
StationDatabase::StationDatabase(ServerFixture::Engine engine)
    : StationDatabase(targetOf(engine),
                      targetOf(engine) == dialect::Target::Sqlite ? QStringLiteral(":memory:") : QString(),
                      Tables::Station) {}

StationDatabase StationDatabase::emptySqlite() {
    return StationDatabase(dialect::Target::Sqlite, QStringLiteral(":memory:"), Tables::None);
}

StationDatabase StationDatabase::sqliteFile(const QString& path) {
    return StationDatabase(dialect::Target::Sqlite, path, Tables::None);
}

StationDatabase StationDatabase::postgresDatabase(const QString& conninfo) {
    return StationDatabase(dialect::Target::Postgres, conninfo, Tables::None);
}

StationDatabase::StationDatabase(dialect::Target target, const QString& location, Tables tables)
    : target_(target), translator_(target) {
    if (target_ == dialect::Target::Sqlite) {
        db_ = engine::SqliteEngine(location).connect();
    } else if (!location.isEmpty()) {
        db_ = engine::PostgresEngine(location).connect();
    } else {
        // The scratch database is kept in scratch_ so it lives as long as this object; its failure
        // comes as text and is raised here so the test stops.
        scratch_ = std::make_unique<PostgresScratchDatabase>();
        if (!scratch_->failure().isEmpty())
            throw std::runtime_error(scratch_->failure().toStdString());
        db_ = engine::PostgresEngine(scratch_->conninfo()).connect();
    }
    if (tables == Tables::None)
        return;
    // Schema creation stops at the first statement that fails, and the error names that statement.
    const QString error = runAll(target_ == dialect::Target::Postgres ? schema::PostgresCreateStatements()
                                                                      : schema::SqliteCreateStatements());
    if (!error.isEmpty())
        throw std::runtime_error("schema: " + error.toStdString());
}

StationDatabase::~StationDatabase() {
    // The explicit reset closes the connection first thing, whatever order the members are
    // declared in.
    db_.reset();  // before its database is dropped
}

QString StationDatabase::run(const QString& statement) {
    try {
        db_->execute(statement);
        return {};
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

// Statements after the first failing one are not run; an empty list gives an empty result.
QString StationDatabase::runAll(const QStringList& statements) {
    for (const QString& statement : statements) {
        const QString error = run(statement);
        if (!error.isEmpty())
            return statement + QStringLiteral(": ") + error;
    }
    return {};
}

QStringList StationDatabase::rows(const QString& query) {
    engine::Result result;
    try {
        result = db_->execute(query);
    } catch (const std::exception& error) {
        // A refused query becomes one row, so a test comparing rows shows the engine's message.
        return {QStringLiteral("error: ") + QString::fromUtf8(error.what())};
    }
    QStringList texts;
    for (const QVariantList& row : result.rows) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells.append(cellText(cell));
        // For example, the row (1, null, "a") gives "1|NULL|a".
        texts.append(cells.join(u'|'));
    }
    return texts;
}

QString StationDatabase::value(const QString& query) {
    const QStringList all = rows(query);
    // Takes the text before the first '|', so "1|NULL|a" gives "1"; for a refused query it gives
    // the "error: " row's text.
    return all.isEmpty() ? QString() : all.first().section(u'|', 0, 0);
}

QString StationDatabase::prepareError(const dialect::Translated& statement) {
    // The statement runs inside a transaction that is always rolled back, so anything it changed
    // is undone whether it ran or failed.
    db_->beginImmediate();
    QString error;
    try {
        db_->execute(statement.sql, statement.parameters);
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    db_->rollback();
    return error;
}

QList<QVariantList> StationDatabase::execute(const dialect::Translated& statement) {
    // Cleared first, so a failing statement leaves no names from an earlier one.
    columnNames_.clear();
    try {
        const engine::Result result = db_->execute(statement.sql, statement.parameters);
        for (const engine::ColumnInfo& column : result.columns)
            columnNames_.append(column.name);
        return result.rows;
    } catch (const std::exception& error) {
        // Raised again with the translated SQL appended, so a failing test shows what the engine
        // was given.
        throw std::runtime_error(std::string(error.what()) + " running " + statement.sql.toStdString());
    }
}

QList<QVariantList> StationDatabase::translateAndRun(QStringView statement) {
    const dialect::Translated translated = translator_.translate(statement);
    // A statement the translator passed through unchanged is refused rather than run untranslated.
    if (translated.passedThrough)
        throw std::runtime_error("outside the subset: " + statement.toString().toStdString());
    return execute(translated);
}

QStringList StationDatabase::plan(QStringView statement) {
    dialect::Translated explained = translator_.translate(statement);
    const bool sqlite = target_ == dialect::Target::Sqlite;
    // For example, "SELECT 1" on SQLite is run as "EXPLAIN QUERY PLAN SELECT 1".
    explained.sql.prepend(sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN "));
    QStringList lines;
    for (const QVariantList& row : execute(explained))
        lines.append(row.value(sqlite ? 3 : 0).toString());
    return lines;
}
