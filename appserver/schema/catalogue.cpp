/*
 * Holds the one catalogue list, built once from the table groups, and finds tables and columns in
 * it by name without regard to letter case.
 */
#include "appserver/schema/catalogue.h"

#include "appserver/schema/table_groups.h"

namespace schema {

const QList<Table>& Tables() {
    // The order of the groups is the order in which tables are created and searched.
    static const QList<Table> tables = OfficeTables() + NetworkTables() + SaleTables() + SettlementTables() +
                                       ServiceTables() + SummaryTables();
    return tables;
}

// Linear scan; the first table whose name matches, ignoring case, is returned.
const Table* FindTable(QStringView name) {
    for (const Table& table : Tables()) {
        if (name.compare(table.name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

const Column* FindColumn(const Table& table, QStringView name) {
    for (const Column& column : table.columns) {
        if (name.compare(column.name, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

int Version() {
    return 2;
}

}  // namespace schema
