#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "appserver/dialect/translator.h"
#include "appserver/engine/engine.h"
#include "tests/support/server_fixture.h"

// A database without a server, for running statements the way the server's engines run them: in
// memory on SQLite, or a fresh database on the tests' PostgreSQL cluster (see server_fixture.h).
// A database that cannot be made throws std::runtime_error, which fails the running test.
class StationDatabase {
  public:
    // Every table of the station, on the engine the tests run on (or the one asked for).
    explicit StationDatabase(ServerFixture::Engine engine = ServerFixture::Engine::FromEnvironment);
    // An empty in-memory SQLite database, for checks of the SQLite schema itself.
    static StationDatabase emptySqlite();
    // An existing SQLite file, such as the database of a fixture's running server.
    static StationDatabase sqliteFile(const QString& path);
    // An existing PostgreSQL database, such as the one a benchmark keeps.
    static StationDatabase postgresDatabase(const QString& conninfo);

    ~StationDatabase();
    StationDatabase(const StationDatabase&) = delete;
    StationDatabase& operator=(const StationDatabase&) = delete;

    dialect::Target target() const { return target_; }

    // Statements in the engine's own dialect.
    // Runs one statement; the engine's error message, empty when it ran.
    QString run(const QString& statement);
    // Runs every statement; the first error as "statement: error", empty when all ran.
    QString runAll(const QStringList& statements);
    // Every row of a query, the columns of a row joined with "|" ("NULL" for a null); a query the
    // engine refuses gives the one row "error: " and its message.
    QStringList rows(const QString& query);
    // The first column of the first row, empty when there is no row.
    QString value(const QString& query);

    // Translated statements, as the server runs them.
    // Empty when the engine runs the statement, else its error message; what it changed is undone.
    QString prepareError(const dialect::Translated& statement);
    // Runs a statement and returns its rows; throws when the engine refuses it.
    QList<QVariantList> execute(const dialect::Translated& statement);
    // Result column names of the last execute().
    const QStringList& columnNames() const { return columnNames_; }
    // Translates for this engine and executes; throws when the statement is outside the subset.
    QList<QVariantList> translateAndRun(QStringView statement);
    // How the engine would run the statement, translated with its literals: the lines of SQLite's
    // EXPLAIN QUERY PLAN or PostgreSQL's EXPLAIN. Throws when the engine refuses it.
    QStringList plan(QStringView statement);

  private:
    enum class Tables { None, Station };
    // `location`: the SQLite file, or the conninfo of a PostgreSQL database (a fresh scratch one
    // when empty).
    StationDatabase(dialect::Target target, const QString& location, Tables tables);

    dialect::Target target_;
    std::unique_ptr<PostgresScratchDatabase> scratch_;
    std::unique_ptr<engine::Connection> db_;
    dialect::Translator translator_;
    QStringList columnNames_;
};
