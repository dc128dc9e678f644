/*
 * Flattens the three change lists into one CBOR map for the provider, keeping each list's order,
 * with each modification as a two-element array of its original row and its changed fields.
 */
#include "server_access/row_changes.h"

#include <QCborArray>

QCborMap RowChanges::toCbor() const {
    QCborArray deletedRows;
    for (const QCborMap& row : deleted)
        deletedRows.append(row);
    QCborArray modifiedRows;
    for (const Modification& m : modified)
        modifiedRows.append(QCborArray{m.original, m.changed});
    QCborArray insertedRows;
    for (const QCborMap& row : inserted)
        insertedRows.append(row);
    QCborMap map;
    // All three keys are written even when their list is empty.
    map.insert(QStringLiteral("deleted"), deletedRows);
    map.insert(QStringLiteral("modified"), modifiedRows);
    map.insert(QStringLiteral("inserted"), insertedRows);
    return map;
}
