#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "protocol/dataset.h"

// A table the desk keeps in a file of its own in the program folder (the trip list, the seller's
// pending tickets, the registered cards). The file is one CBOR map (RFC 8949):
//
//   {"format": <text naming the table>, "version": <integer>,
//    "table": {"cols": [[name, type], ...], "rows": [[cell, ...], ...]}}
//
// "table" is a dataset as it travels on the wire (protocol/dataset.h). A layout names its table,
// its version and its fields; a file is read only when all three are the same, so a file of an
// older layout, of another table or that cannot be decoded is treated as absent.
struct LocalTableLayout {
    QString format;
    int version = 1;
    QList<wire::Field> fields;
};

bool SaveLocalTable(const QString& path, const LocalTableLayout& layout, const wire::DataSet& table);

// The rows of the file; nothing when it is missing, unreadable or of another layout.
std::optional<wire::DataSet> LoadLocalTable(const QString& path, const LocalTableLayout& layout);
