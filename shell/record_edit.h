#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

class ClientDataSet;

// What the record edit forms of one workstation share: the main window holds one of these.
struct RecordEditState {
    // A row was appended by New or "+" and is not on the server yet.
    bool appendPending = false;
    // The bound rows entered the edit or insert state since the last save.
    bool editDirty = false;
    // The key of the current row as it was when the row became current; saves address the row by
    // it, so the key itself can be changed.
    QString keyBeforeEdit;
};

// The rules every record edit form follows while it is up, for one dataset whose first field is
// the key: moving to another row saves a changed row first, appending marks the row as pending,
// and the key of the row that became current is remembered. The form moves through these calls
// only, so no move can skip the save; a row whose save was refused stays current.
class RecordEditSession {
  public:
    // Saves the current row; false when the save was refused and the row is to stay current.
    using Save = std::function<bool()>;

    // Starts the session on the current row.
    RecordEditSession(ClientDataSet& rows, RecordEditState& state, Save save);

    ClientDataSet& rows() { return rows_; }
    RecordEditState& state() { return state_; }
    // Why the form can no longer work on its rows: they were closed (the desk lost or changed its
    // server); "" while they are there.
    QString rowsClosedReason() const;
    // Why the current row cannot be saved: the rows were closed, or the row is gone; "" when it
    // can be.
    QString rowMissingReason() const;
    QString keyField() const;
    QString currentKey() const;

    // The navigator's moves; each saves a changed row first.
    void first();
    void prior();
    void next();
    void last();
    // Moves to the row with this key; false when the changed row could not be saved or there is no
    // such row.
    bool moveToKey(const QString& key);
    // Remembers the current row, and comes back to it later (nothing when it is gone).
    void rememberPosition();
    void returnToPosition();
    // New and "+": a changed row is saved, then an empty row is appended and marked pending.
    void append();

    // An edit changed a field of the current row: the row enters the edit state.
    void setField(const QString& field, const QVariant& value);
    // The same for an edit's text: an empty number is no value, a count a whole number, an amount
    // its decimal text ("12." as typed so far counts as "12").
    void setFieldText(const QString& field, const QString& text);
    // Keeps the local row as it was saved; the changes were written with statements of their own.
    void keepSavedRow();
    // These fields of the current row were just written with a statement of their own: the row
    // keeps them as saved, while the row's other unsaved edits stay unsaved, to be written by the
    // next save (or dropped by "取消", which then leaves the written fields as they are).
    void keepWrittenFields(const QList<std::pair<QString, QVariant>>& written);
    // Drops the local changes of the current row ("取消").
    void cancelChanges();

  private:
    bool beforeMove();
    void afterMove();
    template <typename Move>
    void move(Move move);

    ClientDataSet& rows_;
    RecordEditState& state_;
    Save save_;
    QString rememberedKey_;
};
