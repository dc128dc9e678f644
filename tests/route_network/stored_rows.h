#pragma once

#include <QStringList>
#include <QVariant>

#include "server_access/app_server.h"
#include "server_access/schema_names.h"

// The rows a query reads from the server, each row's cells joined with "|" (amounts in
// ten-thousandths of a yuan, an empty cell for null).
inline QStringList StoredRows(AppServer& server, const QString& query) {
    QStringList texts;
    for (const QList<QVariant>& row : server.open(provider::Query, query).rows) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells << cell.toString();
        texts << cells.join(u'|');
    }
    return texts;
}
