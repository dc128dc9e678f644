#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Where rows of one table hold a value of a master table's row: a copy of its key (a trip's bay),
// or the value inside a list (a route's stops, separated by a backslash). A master row whose value
// is still held elsewhere is not deleted.
namespace schema {

struct MasterReference {
    QString masterTable;
    QString masterColumn;  // the value the referring rows hold: the key, or a stop's name
    QString masterNoun;    // what a person calls such a row: "卡位"
    QString referrerTable;
    QStringList referrerColumns;  // a row refers when any of them holds the value
    QString referrerName;         // the column that names a referring row: "车次"
    QString referrerNoun;         // counted: "个班次"
    bool listed = false;          // the column holds a list of values separated by a backslash
};

const QList<MasterReference>& MasterReferences();
// The references to one master table, letter case ignored; empty for any other table.
QList<MasterReference> ReferencesTo(QStringView masterTable);

}  // namespace schema
