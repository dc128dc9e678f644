/*
 * Turns an engine's refusal of a statement into the Chinese sentence a desk shows. messageFor
 * passes on as it is any text the engine marks for people. Otherwise it picks a sentence by the
 * kind of breach, using the schema catalogue to turn constraint and index names into tables and
 * columns. When the engine leaves the table out, the tables and columns the statement writes stand
 * in for it. A breach it cannot place gets one general sentence.
 */
#include "appserver/statement_failure.h"

#include "appserver/schema/catalogue.h"

namespace statement_failure {

namespace {

using Kind = engine::Breach::Kind;

const QString kGeneralFailure = QStringLiteral("数据库未能执行这条语句，详细原因已记入服务器日志。");

// Anything but text, date-time or blob counts as a number, so a column type added to the schema
// falls on this side.
bool isNumber(schema::ColumnType type) {
    return type != schema::ColumnType::Text && type != schema::ColumnType::DateTime &&
           type != schema::ColumnType::Blob;
}

// The table the breach is in: the engine's word for it, or the one the statement writes.
const schema::Table* tableOf(const engine::Breach& breach, const dialect::Access& access) {
    if (!breach.table.isEmpty())
        return schema::FindTable(breach.table);
    // Only a statement writing exactly one table can name it; one writing two leaves the table
    // unknown and the message falls back to raw names.
    return access.tablesWritten.size() == 1 ? schema::FindTable(access.tablesWritten.first()) : nullptr;
}

QString expectedValue(const schema::Column& column) {
    switch (column.dateLayout) {
        case schema::DateLayout::Date:
            return QStringLiteral("，应为 2008-05-07 这样的日期");
        case schema::DateLayout::CompactDate:
            return QStringLiteral("，应为 20080507 这样的日期");
        case schema::DateLayout::YearMonth:
            return QStringLiteral("，应为 2001-10 这样的年月");
        case schema::DateLayout::None:
            break;
    }
    // A date layout wins over the other hints, so a date column that must also not be negative
    // still asks for a date.
    if (column.notNegative)
        return QStringLiteral("，应为不小于 0 的整数");
    return isNumber(column.type) ? QStringLiteral("，应为数字") : QString();
}

QString wrongValue(const engine::Breach& breach, const dialect::Access& access) {
    const schema::Table* table = tableOf(breach, access);
    // A check constraint is looked up as a column of that name; when none matches, the
    // constraint's raw name is shown.
    const schema::Column* column = table ? schema::FindColumn(*table, breach.constraint) : nullptr;
    if (!column)
        return QStringLiteral("%1的值不正确。").arg(breach.constraint);
    return QStringLiteral("%1的值不正确%2。").arg(column->name, expectedValue(*column));
}

// The engine tells the text but not the column: the number columns that the statement writes.
QString notANumber(const engine::Breach& breach, const dialect::Access& access) {
    // Every number column the statement writes is listed, since the engine does not say which one
    // held the text.
    QStringList columns;
    if (const schema::Table* table = tableOf(breach, access)) {
        for (const QString& name : access.columnsWritten) {
            const schema::Column* column = schema::FindColumn(*table, name);
            if (column && isNumber(column->type))
                columns.append(column->name);
        }
    }
    if (columns.isEmpty())
        return QStringLiteral("“%1”不是数字，值不正确。").arg(breach.value);
    return QStringLiteral("%1的值不正确，应为数字（不能是“%2”）。").arg(columns.join(u"或"), breach.value);
}

QString duplicateKey(const engine::Breach& breach) {
    QString table = breach.table;
    QStringList columns = breach.columns;
    for (const schema::Index& index : schema::Indexes()) {
        // An empty constraint matches no index, so the engine's own table and columns stay; when
        // several indexes share the name, the last one met wins.
        if (breach.constraint.isEmpty() || index.name != breach.constraint)
            continue;
        table = index.table;
        columns.clear();
        for (const QStringList& term : index.terms)
            columns += term;
    }
    if (columns.isEmpty())
        return QStringLiteral("%1中已有相同的记录，不能重复。").arg(table);
    // Three columns A, B and C read "A、B和C"; a single column stands alone.
    const QString joined = columns.size() > 1 ? columns.mid(0, columns.size() - 1).join(u"、") +
                                                    QStringLiteral("和") + columns.last()
                                              : columns.first();
    return QStringLiteral("%1中已有相同的%2，不能重复。").arg(table, joined);
}

}  // namespace

QString messageFor(const engine::StatementError& error, const dialect::Access& access) {
    if (error.isToldToPeople())
        return QString::fromUtf8(error.what());
    const engine::Breach& breach = error.breach();
    switch (breach.kind) {
        case Kind::Unique:
            return duplicateKey(breach);
        case Kind::Check:
            return wrongValue(breach, access);
        case Kind::NotNull:
            // A breach with no column gives an empty name here.
            return QStringLiteral("%1不能为空。").arg(breach.columns.value(0));
        case Kind::NotANumber:
            return notANumber(breach, access);
        case Kind::NoSuchName:
            return QStringLiteral("数据库中没有%1这个表或字段。").arg(breach.value);
        case Kind::None:
            break;
    }
    return kGeneralFailure;
}

}  // namespace statement_failure
