/*
 * Converts a DataSet of typed columns and QVariant rows to and from a CBOR map. The map holds a
 * cols array of name and type-name pairs and a rows array of cell arrays. Type names come from one
 * table that both directions read. Cells are mapped by their variant type on the way out and by
 * their CBOR kind on the way back. fromCbor refuses the whole set on any malformed column or row.
 */
#include "protocol/dataset.h"

#include <QCborArray>

namespace wire {

namespace {

const QString kCols = QStringLiteral("cols");
const QString kRows = QStringLiteral("rows");

struct TypeName {
    FieldType type;
    const char* name;
};
// Both directions read this table, and a type name absent from it is refused on decoding.
constexpr TypeName kTypeNames[] = {
    {FieldType::Text, "text"}, {FieldType::Integer, "int"}, {FieldType::Money, "money"},
    {FieldType::Bool, "bool"}, {FieldType::Real, "real"},   {FieldType::Blob, "blob"},
};

QCborValue cellToCbor(const QVariant& cell) {
    // A null variant of any type becomes CBOR null, which decodes back as an invalid QVariant.
    if (cell.isNull())
        return QCborValue(QCborValue::Null);
    switch (cell.typeId()) {
        case QMetaType::Bool:
            return QCborValue(cell.toBool());
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            // All four integer types go out as one CBOR integer, so they all come back as qint64
            // whatever they were.
            return QCborValue(cell.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return QCborValue(cell.toDouble());
        case QMetaType::QByteArray:
            return QCborValue(cell.toByteArray());
        default:
            // Any other type is sent as its toString() text and comes back as a string.
            return QCborValue(cell.toString());
    }
}

// A cell's type comes from its CBOR kind alone, not from its column's declared type; for example,
// 75 returns as an integer variant and 75.0 as a double.
QVariant cellFromCbor(const QCborValue& value) {
    if (value.isInteger())
        return QVariant(value.toInteger());
    if (value.isDouble())
        return QVariant(value.toDouble());
    if (value.isBool())
        return QVariant(value.toBool());
    if (value.isString())
        return QVariant(value.toString());
    if (value.isByteArray())
        return QVariant(value.toByteArray());
    // Null, undefined and any other CBOR kind give an invalid QVariant.
    return QVariant();
}

}  // namespace

QString fieldTypeName(FieldType type) {
    for (const TypeName& t : kTypeNames) {
        if (t.type == type)
            return QString::fromLatin1(t.name);
    }
    // A type missing from the table is named text.
    return QStringLiteral("text");
}

std::optional<FieldType> fieldTypeFromName(QStringView name) {
    for (const TypeName& t : kTypeNames) {
        if (name == QLatin1String(t.name))
            return t.type;
    }
    return std::nullopt;
}

QCborMap DataSet::toCbor() const {
    QCborArray cols;
    for (const Field& f : fields)
        cols.append(QCborArray{f.name, fieldTypeName(f.type)});
    QCborArray rowArray;
    for (const QList<QVariant>& row : rows) {
        QCborArray cells;
        for (const QVariant& cell : row)
            cells.append(cellToCbor(cell));
        rowArray.append(cells);
    }
    QCborMap map;
    map.insert(kCols, cols);
    map.insert(kRows, rowArray);
    return map;
}

std::optional<DataSet> DataSet::fromCbor(const QCborMap& map) {
    const QCborValue cols = map.value(kCols);
    const QCborValue rowsValue = map.value(kRows);
    // Both keys must hold arrays; a missing key reads as undefined and is refused.
    if (!cols.isArray() || !rowsValue.isArray())
        return std::nullopt;
    DataSet set;
    for (const QCborValue& col : cols.toArray()) {
        const QCborArray pair = col.toArray();
        // A column that is not an array reads as an empty array, so it also fails the pair check.
        if (pair.size() != 2 || !pair.at(0).isString())
            return std::nullopt;
        const auto type = fieldTypeFromName(pair.at(1).toString());
        if (!type)
            return std::nullopt;
        set.fields.append({pair.at(0).toString(), *type});
    }
    for (const QCborValue& rowValue : rowsValue.toArray()) {
        if (!rowValue.isArray())
            return std::nullopt;
        const QCborArray cells = rowValue.toArray();
        // Each row must hold exactly one cell per column; a row of the wrong width refuses the
        // whole set.
        if (cells.size() != set.fields.size())
            return std::nullopt;
        QList<QVariant> row;
        row.reserve(cells.size());
        for (const QCborValue& cell : cells)
            row.append(cellFromCbor(cell));
        set.rows.append(std::move(row));
    }
    return set;
}

}  // namespace wire
