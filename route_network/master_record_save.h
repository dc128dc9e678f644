#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AppServer;
class RecordEditSession;
class RecordView;

// How the edit form of one master table (routes, stops and fares, bays, buses) saves a row. The
// key is the table's first column; other tables hold copies of it, which follow a key change.
struct MasterTable {
    enum class Kind { Text, Integer, Money };
    // Why a column's text cannot be stored, or nothing; it may rewrite the text into the form in
    // which it is stored. It may ask the server (the stops a route lists must exist).
    using Check = std::function<std::optional<QString>(AppServer& server, QString& text)>;
    struct Column {
        QString name;
        Kind kind = Kind::Text;
        QString whenEmpty;  // what an empty edit is stored as
        Check check;        // besides the kind's own check; none for most columns
    };
    struct Reference {
        QString table;
        QString column;
    };

    QString table;
    QString keyField;
    // A code that cannot be saved, given to a new row whose code is taken; empty when the table
    // takes any key and is not tested for duplicates.
    QString placeholder;
    QStringList insertColumns;  // what the insert of a new row writes
    QList<Column> columns;      // what the update writes, in order
    QList<Reference> references;
    QString refreshNotice;  // the broadcast after a save
};

const MasterTable& RoutesTable();
const MasterTable& FaresTable();
const MasterTable& BaysTable();
const MasterTable& BusesTable();

struct MasterSaveResult {
    std::optional<QString> refusal;  // the message to show; nothing was written
    QString field;                   // the field whose value was refused, "" for the row as a whole
    bool codeTaken = false;          // the new row's key was taken: the row now holds the placeholder
    bool written = false;            // false also when a new row without a key was dropped
};

// The statements of a save: the look-up of a new key, the insert of a new row, the update of every
// column addressed by the key the row had, and the carrying of a changed key into the tables that
// hold it.
QString KeyLookup(const MasterTable& table, const QString& key);
QString NewRowInsert(const MasterTable& table, const RecordView& row);
QString RowUpdate(const MasterTable& table, const RecordView& row, const QString& keyBeforeEdit);
QStringList KeyChangeUpdates(const MasterTable& table, const QString& newKey, const QString& keyBeforeEdit);

// Saves the current row of a master table's edit form: the placeholder and duplicate checks (for a
// new row, and for a row whose key was changed to one in use), empty numbers set to their defaults
// in the row, every column checked (the first refused one is named), then the insert (for a pending new row),
// the update and the key change as one group, all or none, and the row kept locally as saved. A new row whose
// key is taken gets the placeholder and stays pending, so another key can be typed; a new row without a key
// is dropped. The broadcast is left to the caller. A server error leaves the state as it was before the save,
// so the row can be saved again.
MasterSaveResult SaveMasterRecord(AppServer& server, const MasterTable& table, RecordEditSession& session);
