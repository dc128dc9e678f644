/*
 * Turns an engine result into a typed wire dataset. For each column, the wire type comes from one
 * of three sources, tried in order: the catalogue column the engine names as its origin, then a
 * money-like name for an expression column, then the first non-null value in the rows. Cells are
 * then converted to that type. Password columns are forced to Text and sent as empty strings. The
 * set of money names is built lazily, once, from the whole catalogue and reused by every later
 * call.
 */
#include "appserver/result_shape.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

#include "appserver/operator_accounts.h"
#include "appserver/schema/catalogue.h"

namespace {

// Every enumerator is mapped, so the nullopt at the end is reached only for a value outside the
// enum, and typeOfColumn then falls back to its other rules.
std::optional<wire::FieldType> fieldTypeOf(schema::ColumnType type) {
    switch (type) {
        case schema::ColumnType::Money:
            return wire::FieldType::Money;
        case schema::ColumnType::Bool:
            return wire::FieldType::Bool;
        case schema::ColumnType::Integer:
            return wire::FieldType::Integer;
        case schema::ColumnType::Real:
            return wire::FieldType::Real;
        case schema::ColumnType::Blob:
            return wire::FieldType::Blob;
        case schema::ColumnType::Text:
        case schema::ColumnType::DateTime:
            return wire::FieldType::Text;
    }
    return std::nullopt;
}

// Column names that mean money in every table that has them, lower-cased.
const QSet<QString>& moneyNames() {
    // Built on first use and kept in a function-local static, so the catalogue is scanned once per
    // process.
    static const QSet<QString> names = [] {
        QHash<QString, bool> alwaysMoney;
        for (const schema::Table& table : schema::Tables()) {
            for (const schema::Column& column : table.columns) {
                const QString key = column.name.toLower();
                const bool money = column.type == schema::ColumnType::Money;
                // A name starts as true and stays true only while every occurrence is Money. For
                // example, a name that is Money in two tables but Text in a third is left out.
                alwaysMoney.insert(key, alwaysMoney.value(key, true) && money);
            }
        }
        QSet<QString> result;
        for (auto it = alwaysMoney.cbegin(); it != alwaysMoney.cend(); ++it) {
            if (it.value())
                result.insert(it.key());
        }
        return result;
    }();
    return names;
}

// An expression column (sum(票价), 票价 as alias of a money column) has no origin; its name still
// tells whether it carries money units.
bool namesMoney(const QString& columnName) {
    static const QRegularExpression aggregate(
        QStringLiteral(R"(^\s*(?:sum|min|max|total|avg)\s*\(\s*(.+?)\s*\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = aggregate.match(columnName);
    // A matching aggregate is reduced to its argument: "SUM( 票价 )" yields "票价". Any other name is
    // only trimmed, so a plain alias is looked up as it stands.
    const QString inner = match.hasMatch() ? match.captured(1) : columnName.trimmed();
    return moneyNames().contains(inner.toLower());
}

// The first non-null value decides the type. Types other than the three listed, including bool,
// fall to Text, as does a column that is empty or all null.
wire::FieldType typeOfValues(const QList<QList<QVariant>>& rows, int column) {
    for (const auto& row : rows) {
        const QVariant& value = row.at(column);
        if (value.isNull())
            continue;
        switch (value.typeId()) {
            case QMetaType::LongLong:
                return wire::FieldType::Integer;
            case QMetaType::Double:
                return wire::FieldType::Real;
            case QMetaType::QByteArray:
                return wire::FieldType::Blob;
            default:
                return wire::FieldType::Text;
        }
    }
    return wire::FieldType::Text;
}

wire::FieldType typeOfColumn(const engine::Result& result, int column) {
    const engine::ColumnInfo& info = result.columns.at(column);
    // Both lookups ignore letter case. The type found there wins over the column's name and over
    // its values.
    if (const schema::Table* table = schema::FindTable(info.originTable)) {
        if (const schema::Column* found = schema::FindColumn(*table, info.originColumn)) {
            if (const auto type = fieldTypeOf(found->type))
                return *type;
        }
    }
    // Only a column with no origin table is judged by its name. A column whose origin table is not
    // in the catalogue goes straight to its values.
    if (info.originTable.isEmpty() && namesMoney(info.name))
        return wire::FieldType::Money;
    return typeOfValues(result.rows, column);
}

// A null passes through unchanged, so it stays null whatever the type. A double money value is
// rounded to the nearest whole unit, halves away from zero, so 12.5 becomes 13. For Bool, any
// nonzero number becomes true.
QVariant cellOf(const QVariant& value, wire::FieldType type) {
    if (value.isNull())
        return value;
    switch (type) {
        case wire::FieldType::Money:
            if (value.typeId() == QMetaType::Double)
                return QVariant(static_cast<qint64>(std::llround(value.toDouble())));
            return QVariant(value.toLongLong());
        case wire::FieldType::Bool:
            return QVariant(value.toLongLong() != 0);
        default:
            return value;
    }
}

// Passwords never leave the server: their columns travel empty.
bool isSecretColumn(const QString& name) {
    // Both names are compared without regard to letter case.
    return name.compare(operator_accounts::kPasswordColumn, Qt::CaseInsensitive) == 0 ||
           name.compare(kManualCheckPasswordColumn, Qt::CaseInsensitive) == 0;
}

}  // namespace

wire::DataSet shapeResult(const engine::Result& result) {
    wire::DataSet set;
    QList<bool> hidden;
    for (int i = 0; i < result.columns.size(); ++i) {
        const engine::ColumnInfo& info = result.columns.at(i);
        set.fields.append({info.name, typeOfColumn(result, i)});
        // Both the result name and the origin column are tested, so a password column renamed by
        // an alias is still hidden.
        hidden.append(isSecretColumn(info.name) || isSecretColumn(info.originColumn));
        // The type becomes Text because the hidden cells are sent as empty strings, not as values
        // of the column's type.
        if (hidden.last())
            set.fields.last().type = wire::FieldType::Text;
    }
    set.rows.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        QList<QVariant> cells;
        cells.reserve(row.size());
        for (int i = 0; i < row.size(); ++i) {
            cells.append(hidden.at(i) ? QVariant(QString()) : cellOf(row.at(i), set.fields.at(i).type));
        }
        set.rows.append(std::move(cells));
    }
    return set;
}
