#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "appserver/dialect/translator.h"
#include "appserver/engine/engine.h"
#include "tests/support/server_fixture.h"

// A database with every table of the station, for running translated statements the way the
// server runs them: in-memory SQLite, or a fresh PostgreSQL database when the tests run on
// PostgreSQL (TICKETD_TEST_ENGINE=postgres; see server_fixture.h).
class EngineStation {
  public:
    EngineStation();
    ~EngineStation();
    EngineStation(const EngineStation&) = delete;
    EngineStation& operator=(const EngineStation&) = delete;

    dialect::Target target() const { return target_; }

    // Empty when the engine runs the statement, else its error message; what it changed is undone.
    QString prepareError(const dialect::Translated& statement);
    // Runs a statement and returns its rows; a failure fails the running test.
    QList<QVariantList> run(const dialect::Translated& statement);
    // Result column names of the last run.
    const QStringList& columnNames() const { return columnNames_; }

    // Translates for this engine and runs.
    QList<QVariantList> translateAndRun(QStringView statement);

  private:
    dialect::Target target_;
    std::unique_ptr<PostgresScratchDatabase> scratch_;
    std::unique_ptr<engine::Connection> db_;
    dialect::Translator translator_;
    QStringList columnNames_;
};
