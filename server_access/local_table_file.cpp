/*
 * Stores a dataset inside a map with the layout's format name and version, written in one go
 * through QSaveFile so a failed write leaves the old file. Reading parses the file and returns the
 * table only when format, version and field list all equal the layout's; every other outcome
 * returns nothing.
 */
#include "server_access/local_table_file.h"

#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QSaveFile>

namespace {

const QString kFormatKey = QStringLiteral("format");
const QString kVersionKey = QStringLiteral("version");
const QString kTableKey = QStringLiteral("table");

}  // namespace

bool SaveLocalTable(const QString& path, const LocalTableLayout& layout, const wire::DataSet& table) {
    QCborMap content;
    content.insert(kFormatKey, layout.format);
    content.insert(kVersionKey, layout.version);
    content.insert(kTableKey, table.toCbor());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QCborValue(content).toCbor());
    return file.commit();
}

std::optional<wire::DataSet> LoadLocalTable(const QString& path, const LocalTableLayout& layout) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCborParserError error;
    const QCborValue content = QCborValue::fromCbor(file.readAll(), &error);
    if (error.error != QCborError::NoError || !content.isMap())
        return std::nullopt;
    const QCborMap map = content.toMap();
    // A missing or non-integer version reads as -1 and so matches no layout whose version is not
    // -1.
    if (map.value(kFormatKey).toString() != layout.format ||
        map.value(kVersionKey).toInteger(-1) != layout.version)
        return std::nullopt;
    auto table = wire::DataSet::fromCbor(map.value(kTableKey).toMap());
    // The decoded field list must equal the layout's, so a file written with other fields is
    // refused even when format and version match.
    if (!table || table->fields != layout.fields)
        return std::nullopt;
    return table;
}
