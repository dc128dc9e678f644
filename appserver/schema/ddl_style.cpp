/*
 * Writes the DDL text for the catalogue's tables and indexes, with each engine's differences taken
 * from a Style: type names, auto-number definition, add-column wording, value checks and
 * index-term brackets. ColumnDefinition is shared by create table and by the add-column upgrade,
 * so both produce the same column. The statement lists follow the order of Tables() and Indexes().
 */
#include "appserver/schema/ddl_style.h"

namespace schema::ddl {

namespace {

QString CreateTable(const Style& style, const Table& table) {
    QStringList columns;
    for (const Column& column : table.columns)
        columns.append(ColumnDefinition(style, table, column));
    return QStringLiteral("create table if not exists %1 (%2)")
        .arg(Quoted(table.name), columns.join(QStringLiteral(", ")));
}

QString IndexTerm(const Style& style, const QStringList& joinedColumns) {
    QStringList quoted;
    for (const QString& column : joinedColumns)
        quoted.append(Quoted(column));
    const QString term = quoted.join(QStringLiteral("||"));
    // {"DATE0","CCNO"} gives "DATE0"||"CCNO", or ("DATE0"||"CCNO") when the style wants an
    // expression. A single column is never bracketed.
    return style.joinedTermsInParentheses && joinedColumns.size() > 1 ? u'(' + term + u')' : term;
}

struct DatePattern {
    QString layout;
    int month;  // position of the month's two digits, from 1
    int day;    // of the day's, 0 when the layout has none
};

DatePattern PatternOf(DateLayout layout) {
    switch (layout) {
        case DateLayout::Date:
            // Positions are 1-based, as substr takes them: in "9999-99-99" the month starts at 6
            // and the day at 9.
            return {QStringLiteral("9999-99-99"), 6, 9};
        case DateLayout::CompactDate:
            return {QStringLiteral("99999999"), 5, 7};
        case DateLayout::YearMonth:
            return {QStringLiteral("9999-99"), 6, 0};
        case DateLayout::None:
            break;
    }
    // DateLayout::None yields an empty layout, which tells DateLayoutCheck to write no condition.
    return {};
}

QString TwoDigitsBetween(const QString& quoted, int position, const char* lowest, const char* highest) {
    // The two characters are compared as text. Because the layout test has already required
    // digits, '01' to '12' works as a numeric range.
    return QStringLiteral(" and substr(%1,%2,2) between '%3' and '%4'")
        .arg(quoted)
        .arg(position)
        .arg(QLatin1String(lowest), QLatin1String(highest));
}

}  // namespace

QString DateLayoutCheck(const Column& column,
                        QString (*matchesLayout)(const QString& quotedColumn, const QString& layout)) {
    const DatePattern pattern = PatternOf(column.dateLayout);
    if (pattern.layout.isEmpty())
        return {};
    const QString quoted = Quoted(column.name);
    QString condition =
        matchesLayout(quoted, pattern.layout) + TwoDigitsBetween(quoted, pattern.month, "01", "12");
    if (pattern.day > 0)
        condition += TwoDigitsBetween(quoted, pattern.day, "01", "31");
    // Produces, for a Date column, "c" = '' or (layout test and substr("c",6,2) between '01' and
    // '12' and substr("c",9,2) between '01' and '31').
    return QStringLiteral("%1 = '' or (%2)").arg(quoted, condition);
}

QString CreateIndex(const Style& style, const Index& index) {
    QStringList terms;
    for (const QStringList& term : index.terms)
        terms.append(IndexTerm(style, term));
    QString statement = QStringLiteral("create %1index if not exists %2 on %3 (%4)")
                            .arg(index.unique ? QStringLiteral("unique ") : QString(), Quoted(index.name),
                                 Quoted(index.table), terms.join(QStringLiteral(", ")));
    if (!index.where.isEmpty())
        statement += QStringLiteral(" where ") + index.where;
    return statement;
}

QString Quoted(const QString& name) {
    QString escaped = name;
    // Inner double quotes are doubled: a"b becomes "a""b".
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString ColumnDefinition(const Style& style, const Table& table, const Column& column) {
    // The auto-number column takes only the style's definition; its notNull, default and check are
    // ignored.
    if (column.name == table.autoNumberColumn)
        return Quoted(column.name) + u' ' + style.autoNumber;
    QString definition = Quoted(column.name) + u' ' + style.typeName(column.type);
    if (column.notNull)
        definition += QStringLiteral(" NOT NULL");
    if (!column.defaultSql.isEmpty())
        definition += QStringLiteral(" DEFAULT ") + column.defaultSql;
    // The constraint bears the column's own quoted name.
    if (const QString check = style.valueCheck(column); !check.isEmpty())
        definition += QStringLiteral(" CONSTRAINT %1 CHECK (%2)").arg(Quoted(column.name), check);
    return definition;
}

QString AddColumnStatement(const Style& style, const Table& table, const Column& column) {
    // Rows that exist before the column is added have no value for it, so a required column
    // without a default is added as an optional one.
    Column added = column;
    // A column with a default keeps NOT NULL, since the default fills the existing rows.
    if (added.defaultSql.isEmpty())
        added.notNull = false;
    return QStringLiteral("alter table %1 %2 %3")
        .arg(Quoted(table.name), style.addColumn, ColumnDefinition(style, table, added));
}

QStringList CreateTableStatements(const Style& style) {
    QStringList statements;
    for (const Table& table : Tables())
        statements.append(CreateTable(style, table));
    return statements;
}

QStringList CreateIndexStatements(const Style& style) {
    QStringList statements;
    for (const Index& index : Indexes())
        statements.append(CreateIndex(style, index));
    return statements;
}

}  // namespace schema::ddl
