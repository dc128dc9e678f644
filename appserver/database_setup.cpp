/*
 * Brings the shared database up to this build's schema at start and fills a demo station when no
 * operator exists. prepare() runs in one write transaction under a fixed lock key. It reads the
 * stored version and refuses a newer one, then creates tables and adds missing columns. Next come
 * the value checks (PostgreSQL only) or a warning (SQLite), then the indexes, skipping any unique
 * index that duplicate rows would break. It records the version, installs the operator accounts
 * and the day-change table, and writes the parameter row. excessPrivileges reads the login role's
 * flags from pg_roles. fillDemoStationWhenEmpty uses the same transaction and key.
 */
#include "appserver/database_setup.h"

#include <QSet>

#include <stdexcept>
#include <variant>

#include "appserver/day_change.h"
#include "appserver/engine/write_transaction.h"
#include "appserver/operator_accounts.h"
#include "appserver/quoted_identifier.h"
#include "appserver/schema/catalogue.h"
#include "common/first_start_parameters.h"

namespace database_setup {

namespace {

// Servers that start together on one database prepare it one after the other.
constexpr qint64 kPrepareKey = 0x7469636b65740001;

// Runs work in one transaction, so a failed start leaves the database as it was.
template <typename Work>
void inTransaction(engine::Connection& db, Work work) {
    engine::WriteTransaction transaction(db);
    // The lock is taken before work() reads anything, so whatever it finds already includes a
    // concurrent server's committed preparation.
    db.lockForTransaction(kPrepareKey);
    work();
    transaction.commit();
}

void addMissingColumns(engine::Connection& db) {
    for (const schema::Table& table : schema::Tables()) {
        QSet<QString> live;
        // Names are lowered on both sides, so a column whose case differs in the database is not
        // added a second time.
        for (const QString& column : db.columnNames(table.name))
            live.insert(column.toLower());
        for (const schema::Column& column : table.columns) {
            // The table's auto-number column is never added here, even when it is missing.
            if (!live.contains(column.name.toLower()) && column.name != table.autoNumberColumn) {
                db.execute(db.kind() == engine::Connection::Kind::Postgres
                               ? schema::PostgresAddColumnStatement(table, column)
                               : schema::SqliteAddColumnStatement(table, column));
            }
        }
    }
}

// The schema version that the database was last prepared for; 0 for a new one.
qint64 storedVersion(engine::Connection& db) {
    // Created first so that the read below works on a new database.
    db.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticketd_schema_version (version INTEGER NOT NULL)"));
    const engine::Result result =
        db.execute(QStringLiteral("SELECT max(version) FROM ticketd_schema_version"));
    // max() over an empty table yields one NULL row, and NULL's toLongLong() is 0, so a new
    // database also reports version 0.
    return result.rows.isEmpty() ? 0 : result.rows.first().first().toLongLong();
}

QVariant boundValue(const std::variant<int, bool, QString, Money>& value) {
    // Money is bound as its units, a bool as 1 or 0 and an int widened to qint64, so true binds 1;
    // text passes unchanged.
    return std::visit(
        [](const auto& v) -> QVariant {
            using Value = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<Value, Money>)
                return qint64(v.units());
            else if constexpr (std::is_same_v<Value, bool>)
                return qint64(v ? 1 : 0);
            else if constexpr (std::is_same_v<Value, int>)
                return qint64(v);
            else
                return v;
        },
        value);
}

// The row that desks read the station-wide parameters from, so that no desk has to write it; its
// receipt footer names the station as 部门信息 has it (nobody yet, on a new database).
void writeFirstStartParametersWhenMissing(engine::Connection& db) {
    // Any existing row wins: the parameter row is written only into an empty table and never
    // overwritten.
    if (!db.execute(QStringLiteral("SELECT 1 FROM 系统参数表 LIMIT 1")).rows.isEmpty())
        return;
    const engine::Result organisation =
        db.execute(QStringLiteral("SELECT 部门名称, 部门电话1 FROM 部门信息 LIMIT 1"));
    // With no row in 部门信息, station is an empty list, its values are invalid, and both texts passed
    // on are empty.
    const QList<QVariant> station = organisation.rows.value(0);
    QStringList columns;
    QStringList placeholders;
    QList<QVariant> values;
    for (const first_start::Cell& cell : first_start::parameterRow(station.value(0).toString().trimmed(),
                                                                   station.value(1).toString().trimmed())) {
        // Column names are quoted and values bound as parameters, one "?" per cell.
        columns.append(quotedIdentifier(cell.column));
        placeholders.append(QStringLiteral("?"));
        values.append(boundValue(cell.value));
    }
    db.execute(QStringLiteral("INSERT INTO 系统参数表 (%1) VALUES (%2)")
                   .arg(columns.join(u", "), placeholders.join(u", ")),
               values);
}

bool onPostgres(engine::Connection& db) {
    return db.kind() == engine::Connection::Kind::Postgres;
}

bool indexExists(engine::Connection& db, const QString& name) {
    const QString sql = onPostgres(db)
                            ? QStringLiteral("SELECT 1 FROM pg_indexes WHERE indexname = ?")
                            : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
    return !db.execute(sql, {name}).rows.isEmpty();
}

// Up to three values that more than one row holds in the columns of a unique index, as text.
QStringList duplicateKeys(engine::Connection& db, const schema::Index& index) {
    QStringList terms;
    for (const QStringList& term : index.terms) {
        QStringList columns;
        for (const QString& column : term)
            columns.append(quotedIdentifier(column));
        // The columns of one term are joined with || and the terms with '/' between them: terms
        // [a] and [b, c] give a||'/'||b||c, which is the text grouped on.
        terms.append(columns.join(QStringLiteral("||")));
    }
    const QString key = terms.join(QStringLiteral("||'/'||"));
    const engine::Result rows =
        db.execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %1 HAVING count(*) > 1 LIMIT 3")
                       .arg(key, quotedIdentifier(index.table),
                            index.where.isEmpty() ? QStringLiteral("1 = 1") : index.where));
    QStringList keys;
    for (const QList<QVariant>& row : rows.rows)
        keys.append(row.first().toString());
    return keys;
}

void createIndexes(engine::Connection& db, QStringList& warnings) {
    for (const schema::Index& index : schema::Indexes()) {
        // Only unique indexes that do not yet exist are checked for duplicates; every other index
        // goes straight to its create statement on each start.
        if (index.unique && !indexExists(db, index.name)) {
            if (const QStringList keys = duplicateKeys(db, index); !keys.isEmpty()) {
                warnings.append(QStringLiteral("%1 has rows that share a key (%2), so the unique index %3 "
                                               "is not made; remove the extra rows and restart")
                                    .arg(index.table, keys.join(QStringLiteral(", ")), index.name));
                // The index is skipped and the warning logged, but preparation goes on.
                continue;
            }
        }
        db.execute(onPostgres(db) ? schema::PostgresCreateIndexStatement(index)
                                  : schema::SqliteCreateIndexStatement(index));
    }
}

// A table made by an older build gets the value checks it lacks, for the rows written from now on.
void addMissingValueChecks(engine::Connection& db) {
    for (const schema::Table& table : schema::Tables()) {
        for (const schema::Column& column : table.columns) {
            const QString check = schema::PostgresValueCheck(column);
            // An empty check means the column has no value rule.
            if (check.isEmpty())
                continue;
            // The constraint is looked up by the table's regclass and a name equal to the
            // column's, which is also the name it is created with below.
            const bool present = !db.execute(QStringLiteral("SELECT 1 FROM pg_constraint WHERE conrelid = "
                                                            "to_regclass(?) AND conname = ?"),
                                             {quotedIdentifier(table.name), column.name})
                                      .rows.isEmpty();
            if (!present) {
                // With NOT VALID, PostgreSQL leaves existing rows unchecked and checks rows as
                // they are inserted or updated.
                db.execute(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK (%3) NOT VALID")
                               .arg(quotedIdentifier(table.name), quotedIdentifier(column.name), check));
            }
        }
    }
}

void recordVersion(engine::Connection& db) {
    // Delete then insert, so the table always holds exactly one version row.
    db.execute(QStringLiteral("DELETE FROM ticketd_schema_version"));
    db.execute(QStringLiteral("INSERT INTO ticketd_schema_version (version) VALUES (?)"),
               {static_cast<qint64>(schema::Version())});
}

}  // namespace

Preparation prepare(engine::Connection& db) {
    Preparation preparation;
    qint64& previous = preparation.previousVersion;
    inTransaction(db, [&] {
        previous = storedVersion(db);
        // An older build would drop what it does not know of on the next upgrade: refuse it.
        if (previous > schema::Version()) {
            throw std::runtime_error(QStringLiteral("the database has schema version %1, newer than this "
                                                    "ticketd's %2; run the newer ticketd")
                                         .arg(previous)
                                         .arg(schema::Version())
                                         .toStdString());
        }
        // Tables first: an index may name a column that an older database receives only now.
        for (const QString& statement :
             onPostgres(db) ? schema::PostgresCreateTableStatements() : schema::SqliteCreateTableStatements())
            db.execute(statement);
        addMissingColumns(db);
        if (onPostgres(db))
            addMissingValueChecks(db);
        else if (previous > 0 && previous < 2)
            preparation.warnings.append(QStringLiteral(
                "the tables were made by an older build: SQLite checks the values of new tables only"));
        // After the columns, since an index may name a column that was only just added.
        createIndexes(db, preparation.warnings);
        recordVersion(db);
        operator_accounts::install(db);
        day_change::prepareTable(db);
        writeFirstStartParametersWhenMissing(db);
    });
    return preparation;
}

QString excessPrivileges(engine::Connection& db) {
    // SQLite has no roles, so it always returns empty.
    if (db.kind() != engine::Connection::Kind::Postgres)
        return {};
    const engine::Result role =
        db.execute(QStringLiteral("SELECT current_user, rolsuper, rolbypassrls, rolcreaterole, "
                                  "pg_has_role(current_user, 'pg_execute_server_program', 'MEMBER'), "
                                  "pg_has_role(current_user, 'pg_read_server_files', 'MEMBER'), "
                                  "pg_has_role(current_user, 'pg_write_server_files', 'MEMBER') "
                                  "FROM pg_roles WHERE rolname = current_user"));
    // Column 0 is the role name; columns 1 to 6 match powers in order. With no row, the list is
    // empty and every value() reads as false.
    const QList<QVariant> flags = role.rows.value(0);
    const char* const powers[] = {"is a superuser",
                                  "may bypass row security",
                                  "may create roles",
                                  "may run programs on the database server",
                                  "may read the database server's files",
                                  "may write the database server's files"};
    QStringList found;
    for (int i = 0; i < int(std::size(powers)); ++i) {
        if (flags.value(i + 1).toBool())
            found.append(QString::fromUtf8(powers[i]));
    }
    if (found.isEmpty())
        return {};
    // A superuser that may also create roles gives "the role X is a superuser, may create roles".
    return QStringLiteral("the role %1 %2").arg(flags.value(0).toString(), found.join(QStringLiteral(", ")));
}

QList<DemoLogin> fillDemoStationWhenEmpty(engine::Connection& db, dialect::Translator& translation,
                                          const QDate& today) {
    QList<DemoLogin> logins;
    inTransaction(db, [&] {
        if (operator_accounts::anyOperator(db))
            return;
        for (const QString& statement : schema::DemoStatements(today)) {
            // Demo statements are in the desks' dialect and go through the same translator as desk
            // SQL.
            const dialect::Translated translated = translation.translate(statement);
            db.execute(translated.sql, translated.parameters);
        }
        for (const schema::DemoOperator& demo : schema::DemoOperators()) {
            operator_accounts::createOrUpdate(db, {demo.code, demo.name, demo.role, {}}, demo.password);
            logins.append({demo.code, demo.name, demo.role, demo.password});
        }
    });
    return logins;
}

}  // namespace database_setup
