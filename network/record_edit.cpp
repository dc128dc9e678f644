/*
 * Wraps moves of the cursor on a ClientDataSet so that the row being edited is saved, posted or
 * dropped before the cursor leaves it, and the key of the row reached is recorded afterwards. The
 * shared RecordEditState carries the dirty and pending-append flags and that key between the
 * session and its caller. setField marks the row dirty, and keepSavedRow or cancelChanges settle
 * it without a move.
 */
#include "network/record_edit.h"

#include "server/client_dataset.h"

namespace {

bool isEditing(const ClientDataSet& rows) {
    return rows.state() == ClientDataSet::State::Edit || rows.state() == ClientDataSet::State::Insert;
}

}  // namespace

RecordEditSession::RecordEditSession(ClientDataSet& rows, RecordEditState& state, Save save)
    : rows_(rows), state_(state), save_(std::move(save)) {
    afterMove();
}

// The first field serves as the key. With no fields, both the key field and the current key are
// empty.
QString RecordEditSession::keyField() const {
    return rows_.fields().isEmpty() ? QString() : rows_.fields().first().name;
}

QString RecordEditSession::currentKey() const {
    return rows_.fields().isEmpty() ? QString() : rows_.text(keyField());
}

// A changed row is saved before the cursor leaves it. A row the save refused stays as it was typed
// (the refused code shows the person which row to delete); an appended row nobody typed into goes.
void RecordEditSession::beforeMove() {
    // save_ runs on the row while it is still open, before it is posted or cancelled.
    if (state_.EditDirty)
        save_();
    // An appended row that nothing was typed into is cancelled rather than posted.
    if (rows_.state() == ClientDataSet::State::Insert && !state_.EditDirty) {
        rows_.cancel();
    } else if (isEditing(rows_)) {
        rows_.post();
        rows_.mergeChangeLog();
    }
    state_.EditDirty = false;
    state_.AppendPending = false;
}

void RecordEditSession::afterMove() {
    state_.KeyBeforeEdit = currentKey();
}

template <typename Move>
void RecordEditSession::move(Move move) {
    beforeMove();
    move();
    afterMove();
}

void RecordEditSession::first() {
    move([this] { rows_.first(); });
}

void RecordEditSession::prior() {
    move([this] { rows_.prior(); });
}

void RecordEditSession::next() {
    move([this] { rows_.next(); });
}

void RecordEditSession::last() {
    move([this] { rows_.last(); });
}

void RecordEditSession::rememberPosition() {
    rememberedKey_ = currentKey();
}

// An empty remembered key means no position was kept, so the cursor stays where it is.
void RecordEditSession::returnToPosition() {
    if (rememberedKey_.isEmpty())
        return;
    move([this] { rows_.FindRecord(keyField(), true, rememberedKey_); });
}

void RecordEditSession::append() {
    beforeMove();
    rows_.append();
    // Set after beforeMove has cleared it, so the flag describes only the new row.
    state_.AppendPending = true;
    afterMove();
}

void RecordEditSession::setField(const QString& field, const QVariant& value) {
    // Calls on an empty dataset are ignored. Otherwise a row in browse state is put into edit
    // before the value is set.
    if (!isEditing(rows_)) {
        if (rows_.isEmpty())
            return;
        rows_.edit();
    }
    state_.EditDirty = true;
    rows_.setValue(field, value);
}

void RecordEditSession::keepSavedRow() {
    if (isEditing(rows_)) {
        rows_.post();
        rows_.mergeChangeLog();
    }
    state_.EditDirty = false;
}

void RecordEditSession::cancelChanges() {
    if (isEditing(rows_))
        rows_.cancel();
    state_.EditDirty = false;
    state_.AppendPending = false;
}
