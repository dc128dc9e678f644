#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "appserver/dialect/translator.h"
#include "appserver/engine/engine.h"

// Brings a database to the tables of this build at start: every table and index created when
// missing, the columns that an older build did not have added, the schema version recorded.
namespace database_setup {

struct Preparation {
    qint64 previousVersion = 0;  // 0 for a new database
    QStringList warnings;        // what the database could not be given, for the log
};

// Refuses a database that a newer build prepared. A parameter table without its row gets the
// first-start row. A database made by an older build never stops the start: a key index that
// its rows break (two bays of one name) is left out and named in the warnings until the rows are
// mended; the value checks reach its tables on PostgreSQL for rows written from now on, while its
// SQLite tables keep the definitions they were made with.
Preparation prepare(engine::Connection& db);

// What the PostgreSQL role that ticketd logs in with may do beyond keeping its own tables (it is a
// superuser, may bypass row security, create roles, or reach the server's files and programs), as
// a sentence; empty when nothing, and always on SQLite.
QString excessPrivileges(engine::Connection& db);

struct DemoLogin {
    QString code;
    QString name;
    QString role;
    QString password;
};
// Fills the demo station when the database has no operator yet. Returns the demo logins, or
// nothing when the database already had operators.
QList<DemoLogin> fillDemoStationWhenEmpty(engine::Connection& db, dialect::Translator& translation,
                                          const QDate& today);

}  // namespace database_setup
