#include "appserver/schema/catalogue.h"
#include "appserver/schema/ddl_style.h"

namespace schema {

namespace {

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

const ddl::Style& Sqlite() {
    // AUTOINCREMENT: a number once given is never given again, even after its row is deleted.
    static const ddl::Style style{SqliteTypeName, QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), false,
                                  QStringLiteral("add column")};
    return style;
}

}  // namespace

QString SqliteColumnDefinition(const Table& table, const Column& column) {
    return ddl::ColumnDefinition(Sqlite(), table, column);
}

QString SqliteAddColumnStatement(const Table& table, const Column& column) {
    return ddl::AddColumnStatement(Sqlite(), table, column);
}

QStringList SqliteCreateTableStatements() {
    return ddl::CreateTableStatements(Sqlite());
}

QStringList SqliteAddMissingColumnStatements(const Table& table, const QStringList& liveColumnNames) {
    QStringList statements;
    for (const Column& column : table.columns) {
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

QStringList SqliteCreateStatements() {
    return SqliteCreateTableStatements() + SqliteCreateIndexStatements();
}

}  // namespace schema
