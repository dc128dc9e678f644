/*
 * Fills a ddl::Style with SQLite's type names, its auto-number clause, its add-column words and
 * its value check, then hands that style to the shared ddl builders to produce the table, column
 * and index statements. The style is built once on first use, and each statement builder here
 * passes that same object. SqliteValueCheck is public so that the style and other callers share
 * one check.
 */
#include "appserver/schema/catalogue.h"
#include "appserver/schema/ddl_style.h"

namespace schema {

namespace {

// Money and Bool are stored as INTEGER. Text, DateTime and any value the switch does not name fall
// through to TEXT.
QString SqliteTypeName(ColumnType type) {
    switch (type) {
        case ColumnType::Integer:
        case ColumnType::Money:
        case ColumnType::Bool:
            return QStringLiteral("INTEGER");
        case ColumnType::Real:
            return QStringLiteral("REAL");
        case ColumnType::Blob:
            return QStringLiteral("BLOB");
        case ColumnType::Text:
        case ColumnType::DateTime:
            break;
    }
    return QStringLiteral("TEXT");
}

// Each '9' in the layout becomes one digit class, and every other character is copied unchanged.
// For example, the layout "99-99" gives the test column glob '[0-9][0-9]-[0-9][0-9]'.
QString GlobOfLayout(const QString& quotedColumn, const QString& layout) {
    QString pattern = layout;
    pattern.replace(u'9', QStringLiteral("[0-9]"));
    return QStringLiteral("%1 glob '%2'").arg(quotedColumn, pattern);
}

// AUTOINCREMENT is the auto-number clause the shared builders use for a table's auto-number
// column.
const ddl::Style& Sqlite() {
    // AUTOINCREMENT: a number once given is never given again, even after its row is deleted.
    static const ddl::Style style{SqliteTypeName, QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), false,
                                  QStringLiteral("add column"), SqliteValueCheck};
    return style;
}

}  // namespace

// SQLite stores any type in any column, so numeric columns get a typeof test that lets integer,
// real or NULL through and rejects text. The notNegative test still lets NULL through, because a
// CHECK fails only when it is false. Text columns get the date layout test, and DateTime and Blob
// get none, which is an empty string.
QString SqliteValueCheck(const Column& column) {
    switch (column.type) {
        case ColumnType::Integer:
        case ColumnType::Money:
        case ColumnType::Bool:
        case ColumnType::Real: {
            const QString quoted = ddl::Quoted(column.name);
            QString check = QStringLiteral("typeof(%1) in ('integer', 'real', 'null')").arg(quoted);
            if (column.notNegative)
                check += QStringLiteral(" and %1 >= 0").arg(quoted);
            return check;
        }
        case ColumnType::Text:
            return ddl::DateLayoutCheck(column, GlobOfLayout);
        case ColumnType::DateTime:
        case ColumnType::Blob:
            break;
    }
    return {};
}

QString SqliteColumnDefinition(const Table& table, const Column& column) {
    return ddl::ColumnDefinition(Sqlite(), table, column);
}

QString SqliteAddColumnStatement(const Table& table, const Column& column) {
    return ddl::AddColumnStatement(Sqlite(), table, column);
}

QStringList SqliteCreateTableStatements() {
    return ddl::CreateTableStatements(Sqlite());
}

// Returns one add-column statement for each catalogue column that is absent from the live table,
// in catalogue order. Names are compared without regard to case, because SQLite treats column
// names that way.
QStringList SqliteAddMissingColumnStatements(const Table& table, const QStringList& liveColumnNames) {
    QStringList statements;
    for (const Column& column : table.columns) {
        // The auto-number column is skipped because it is the primary key, and SQLite cannot add a
        // primary-key column to an existing table.
        if (column.name == table.autoNumberColumn)
            continue;
        if (liveColumnNames.contains(column.name, Qt::CaseInsensitive))
            continue;
        statements.append(SqliteAddColumnStatement(table, column));
    }
    return statements;
}

QStringList SqliteCreateIndexStatements() {
    return ddl::CreateIndexStatements(Sqlite());
}

QString SqliteCreateIndexStatement(const Index& index) {
    return ddl::CreateIndex(Sqlite(), index);
}

// Tables come first, because each index names a table that must already exist when the index is
// created.
QStringList SqliteCreateStatements() {
    return SqliteCreateTableStatements() + SqliteCreateIndexStatements();
}

}  // namespace schema
