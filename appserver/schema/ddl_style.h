#pragma once

#include "appserver/schema/catalogue.h"

// The statements that make the catalogue's tables, written once for every engine; each engine
// says how it names types, numbers rows and writes a joined index term.
namespace schema::ddl {

struct Style {
    QString (*typeName)(ColumnType type);
    QString autoNumber;             // the auto-number column's definition after its name
    bool joinedTermsInParentheses;  // an index term of joined columns is an expression
    QString addColumn;              // "add column", with "if not exists" where the engine has it
    QString (*valueCheck)(const Column& column);  // condition of the column's CHECK, empty for none
};

// The condition that a date text in the column's date layout keeps (empty for a column without one): digits
// where the layout has "9", a month of 01 to 12 and a day of 01 to 31. `matchesLayout` is the engine's own
// test of the digits.
QString DateLayoutCheck(const Column& column,
                        QString (*matchesLayout)(const QString& quotedColumn, const QString& layout));

QString Quoted(const QString& name);
QString ColumnDefinition(const Style& style, const Table& table, const Column& column);
QString AddColumnStatement(const Style& style, const Table& table, const Column& column);
QStringList CreateTableStatements(const Style& style);
QStringList CreateIndexStatements(const Style& style);
QString CreateIndex(const Style& style, const Index& index);

}  // namespace schema::ddl
