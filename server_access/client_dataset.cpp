/*
 * Keeps a provider's rows in memory together with an index list of the rows the filter lets
 * through, and a cursor that is a position in that index list rather than in the rows. Every
 * operation that replaces, reorders, filters or removes rows, and each post that inserts a row or
 * runs under a filter, ends in resetVisible. resetVisible rebuilds the index list, places the
 * cursor and emits aboutToReset, reset and cursorMoved in that order. Edits go into a separate
 * buffer while the state is Edit or Insert. post writes that buffer into the rows and marks the
 * row, and pendingChanges turns the marks and the kept originals of deleted rows into what
 * applyUpdates sends.
 */
#include "server_access/client_dataset.h"

#include <QCborValue>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "server_access/app_server.h"

ClientDataSet::ClientDataSet(QString providerName, QObject* parent)
    : QObject(parent), providerName_(std::move(providerName)) {}

// Inactive passes as well; only an unfinished edit blocks navigation, so on a closed set these
// calls just work on empty lists.
void ClientDataSet::requireBrowse(const char* action) const {
    if (state_ == State::Edit || state_ == State::Insert) {
        throw std::logic_error(std::string(action) + ": a row is being edited; post or cancel it first");
    }
}

void ClientDataSet::requireEditing(const char* action) const {
    if (state_ != State::Edit && state_ != State::Insert) {
        throw std::logic_error(std::string(action) + ": no row is being edited");
    }
}

// Walks the rows in order, so the index list stays ascending; without a filter it holds every
// index from 0 to the row count minus one.
void ClientDataSet::rebuildVisible() {
    visible_.clear();
    for (int i = 0; i < rows_.size(); ++i) {
        if (!filter_ || filter_(RecordView(fields_, rows_[i].values)))
            visible_.append(i);
    }
}

// Emits only on a real move, so a call with the current position is silent; callers set bof and
// eof themselves.
void ClientDataSet::moveTo(int position) {
    if (position == cursor_)
        return;
    cursor_ = position;
    emit cursorMoved(cursor_);
}

void ClientDataSet::resetVisible(int preferredRow, int fallbackPosition) {
    emit aboutToReset();
    rebuildVisible();
    // indexOf gives -1 for preferredRow -1 or a row the filter hides, and the fallback is then
    // capped at the last position: with 5 visible rows and fallback 7 the cursor lands on 4, and
    // with no rows qMin gives -1.
    cursor_ = static_cast<int>(visible_.indexOf(preferredRow));
    if (cursor_ < 0)
        cursor_ = qMin(fallbackPosition, recordCount() - 1);
    bof_ = cursor_ <= 0;
    eof_ = visible_.isEmpty();
    emit reset();
    emit cursorMoved(cursor_);
}

// Drops the deleted log and any edit buffer, so edits not yet applied are lost; each fetched row
// starts unchanged with no original.
void ClientDataSet::replaceRows(wire::DataSet data) {
    fields_ = std::move(data.fields);
    rows_.clear();
    rows_.reserve(data.rows.size());
    for (QList<QVariant>& cells : data.rows)
        rows_.append(Row{std::move(cells), {}, Change::None});
    deleted_.clear();
    buffer_.clear();
    state_ = State::Browse;
    // -1 matches no row, so the cursor goes to position 0, or to -1 when nothing is visible.
    resetVisible(-1, 0);
}

void ClientDataSet::open(AppServer& server) {
    replaceRows(server.open(providerName_, commandText_));
}

// A key field the set lacks maps to -1, and keyOf's cells.value(-1) then yields a null cell for
// it.
QList<int> ClientDataSet::keyColumns() const {
    QList<int> columns;
    for (const QString& field : keyFields_)
        columns.append(RecordView::indexOf(fields_, field));
    return columns;
}

// An empty column list means no key fields, so the whole row serves as the key.
QList<QVariant> ClientDataSet::keyOf(const QList<QVariant>& cells, const QList<int>& keyColumns) {
    if (keyColumns.isEmpty())
        return cells;
    QList<QVariant> key;
    for (const int column : keyColumns)
        key.append(cells.value(column));
    return key;
}

void ClientDataSet::refresh(AppServer& server) {
    // The key is taken before the fetch because replaceRows replaces both fields and rows. An edit
    // in progress is not checked for: its buffer is dropped and the cursor stays on the first row.
    const bool onRow = state_ == State::Browse && cursor_ >= 0;
    const QList<QVariant> key =
        onRow ? keyOf(rows_[visible_[cursor_]].values, keyColumns()) : QList<QVariant>();
    replaceRows(server.open(providerName_, commandText_));
    // After replaceRows a negative cursor means the new fetch has no visible rows.
    if (!onRow || cursor_ < 0)
        return;
    const QList<int> columns = keyColumns();
    // Linear search comparing whole key lists; with no key fields every cell must still match, so
    // a row whose values changed on the server is not found.
    for (int position = 0; position < recordCount(); ++position) {
        if (keyOf(rows_[visible_[position]].values, columns) == key) {
            // resetVisible left bof set for position 0, so it must be cleared when the match is
            // further down; eof is already false because rows exist.
            bof_ = position == 0;
            moveTo(position);
            return;
        }
    }
    // Row gone: last() moves to the final visible row and sets eof.
    last();
}

// Emits the same reset bracket as resetVisible so an attached model drops its rows.
void ClientDataSet::close() {
    emit aboutToReset();
    fields_.clear();
    rows_.clear();
    visible_.clear();
    deleted_.clear();
    buffer_.clear();
    state_ = State::Inactive;
    cursor_ = -1;
    bof_ = eof_ = true;
    emit reset();
    emit cursorMoved(cursor_);
}

void ClientDataSet::assign(wire::DataSet data) {
    replaceRows(std::move(data));
}

// Pending inserts and edits appear with their current values and deleted rows are absent; an
// unposted edit buffer is not included.
wire::DataSet ClientDataSet::toDataSet() const {
    wire::DataSet data;
    data.fields = fields_;
    data.rows.reserve(rows_.size());
    for (const Row& row : rows_)
        data.rows.append(row.values);
    return data;
}

// On an empty set both flags end up true and the cursor goes to -1.
void ClientDataSet::first() {
    requireBrowse("first");
    bof_ = true;
    eof_ = visible_.isEmpty();
    moveTo(visible_.isEmpty() ? -1 : 0);
}

// recordCount() - 1 is -1 on an empty set, so the cursor then shows no row.
void ClientDataSet::last() {
    requireBrowse("last");
    eof_ = true;
    bof_ = visible_.isEmpty();
    moveTo(recordCount() - 1);
}

void ClientDataSet::next() {
    requireBrowse("next");
    // At the last row only eof changes and no signal is sent: with 3 rows and the cursor on 2,
    // next() leaves it on 2 with eof true.
    if (cursor_ + 1 < recordCount()) {
        bof_ = eof_ = false;
        moveTo(cursor_ + 1);
    } else {
        eof_ = true;
    }
}

void ClientDataSet::prior() {
    requireBrowse("prior");
    // At the first row, or with no row, only bof is set and the cursor does not move.
    if (cursor_ > 0) {
        bof_ = eof_ = false;
        moveTo(cursor_ - 1);
    } else {
        bof_ = true;
    }
}

bool ClientDataSet::setRecNo(int n) {
    requireBrowse("setRecNo");
    // n counts from 1, so n = 1 is position 0; an n out of range returns false without touching
    // bof or eof.
    if (n < 1 || n > recordCount())
        return false;
    bof_ = eof_ = false;
    moveTo(n - 1);
    return true;
}

RecordView ClientDataSet::current() const {
    // Static so the returned view, which holds a reference, outlives the call; every field read on
    // it gives a null cell.
    static const QList<QVariant> kNoCells;
    // During an edit the buffer is read, so field access already sees values that have not been
    // posted.
    if (state_ == State::Edit || state_ == State::Insert)
        return RecordView(fields_, buffer_);
    if (cursor_ < 0)
        return RecordView(fields_, kNoCells);
    return RecordView(fields_, rows_[visible_[cursor_]].values);
}

RecordView ClientDataSet::rowAt(int position) const {
    if (position < 0 || position >= recordCount())
        throw std::out_of_range("no row at this position");
    return RecordView(fields_, rows_[visible_[position]].values);
}

void ClientDataSet::setFilter(RowFilter filter) {
    requireBrowse("setFilter");
    filter_ = std::move(filter);
    // -1 never matches, so the cursor goes to the first row the new filter accepts.
    resetVisible(-1, 0);
}

void ClientDataSet::clearFilter() {
    setFilter(nullptr);
}

void ClientDataSet::sortBy(const QString& field) {
    requireBrowse("sortBy");
    const int column = RecordView::requireIndex(fields_, field);
    const wire::FieldType type = fields_[column].type;
    // The rows_ index of the cursor's row is remembered so it can be found again after reordering.
    const int currentRow = cursor_ < 0 ? -1 : visible_[cursor_];
    QList<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    // A permutation is sorted instead of the rows so the old index can be traced. Cells compare by
    // their text, so an Integer field orders 10 before 9, and null cells, whose text is empty,
    // come first.
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        return RecordView::cellText(type, rows_[left].values.value(column)) <
               RecordView::cellText(type, rows_[right].values.value(column));
    });
    QList<Row> sorted;
    sorted.reserve(rows_.size());
    for (int index : order)
        sorted.append(std::move(rows_[index]));
    rows_ = std::move(sorted);
    // order.indexOf(old) is the row's new index in rows_; with no cursor it is -1 and the cursor
    // goes to position 0.
    resetVisible(static_cast<int>(order.indexOf(currentRow)), 0);
}

bool ClientDataSet::findRecord(const QString& field, bool keepPosition, const QString& value) {
    requireBrowse("findRecord");
    if (visible_.isEmpty())
        return false;
    const int column = RecordView::requireIndex(fields_, field);
    const wire::FieldType type = fields_[column].type;
    // Stops at the first match in visible order; the comparison is on cellText, so a money value
    // must be given in the text form that cellText produces.
    for (int position = 0; position < recordCount(); ++position) {
        const QString cell = RecordView::cellText(type, rows_[visible_[position]].values.value(column));
        if (cell.compare(value, Qt::CaseInsensitive) != 0)
            continue;
        // Without keepPosition a match moves nothing and emits nothing; only the result reports
        // it.
        if (keepPosition) {
            bof_ = eof_ = false;
            moveTo(position);
        }
        return true;
    }
    return false;
}

bool ClientDataSet::saveToFile(const QString& path) const {
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
    // place. Change marks and deleted rows are not written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QCborValue(toDataSet().toCbor()).toCbor());
    return file.commit();
}

bool ClientDataSet::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCborParserError error;
    const QCborValue content = QCborValue::fromCbor(file.readAll(), &error);
    // Every failure returns before replaceRows, so the rows in memory stay as they were; success
    // drops all pending changes.
    if (error.error != QCborError::NoError || !content.isMap())
        return false;
    auto data = wire::DataSet::fromCbor(content.toMap());
    if (!data)
        return false;
    replaceRows(*std::move(data));
    return true;
}

void ClientDataSet::edit() {
    requireBrowse("edit");
    // A closed or empty set has cursor -1 and cannot be edited.
    if (cursor_ < 0)
        throw std::logic_error("edit: there is no row to edit");
    // A copy; the row itself is untouched until post, which is why cancel only has to discard the
    // buffer.
    buffer_ = rows_[visible_[cursor_]].values;
    state_ = State::Edit;
}

void ClientDataSet::insert() {
    requireBrowse("insert");
    if (state_ == State::Inactive)
        throw std::logic_error("insert: the dataset is not open");
    // The rows_ index of the current row, so the new row goes before it even when the filter hides
    // rows in between; with no cursor it goes at the end.
    insertAt_ = cursor_ < 0 ? static_cast<int>(rows_.size()) : visible_[cursor_];
    // One null cell per field.
    buffer_ = QList<QVariant>(fields_.size());
    state_ = State::Insert;
}

void ClientDataSet::append() {
    insert();
    // insert() has already done the state checks; only the target index changes.
    insertAt_ = static_cast<int>(rows_.size());
}

void ClientDataSet::setValue(const QString& field, const QVariant& value) {
    requireEditing("setValue");
    const int column = RecordView::requireIndex(fields_, field);
    const bool wholeNumber = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
    // Non-money columns, nulls and whole numbers are stored as given, so a whole number in a money
    // column is taken as ten-thousandths. A double goes through four-decimal text, for example
    // 12.5 becomes "12.5000".
    if (fields_[column].type != wire::FieldType::Money || value.isNull() || wholeNumber) {
        buffer_[column] = value;
        return;
    }
    // A money column holds ten-thousandths, so an amount given as a decimal text is converted
    // here rather than sent on as a text.
    const auto amount = Money::parse(
        value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', 4) : value.toString());
    if (!amount)
        throw std::invalid_argument("setValue: not an amount: " + value.toString().toStdString());
    buffer_[column] = QVariant::fromValue<qint64>(amount->units());
}

void ClientDataSet::setMoney(const QString& field, Money value) {
    // Passes the units as a whole number, which setValue stores unchanged.
    setValue(field, QVariant::fromValue<qint64>(value.units()));
}

void ClientDataSet::post() {
    requireEditing("post");
    int rowIndex = 0;
    if (state_ == State::Insert) {
        rowIndex = insertAt_;
        // The buffer is moved in, so it must not be read afterwards; the new row is marked
        // Inserted.
        rows_.insert(rowIndex, Row{std::move(buffer_), {}, Change::Inserted});
    } else {
        rowIndex = visible_[cursor_];
        Row& row = rows_[rowIndex];
        // The original is kept only on the first edit of an unchanged row, so later edits are
        // still compared with the values as read.
        if (row.change == Change::None) {
            row.original = row.values;
            row.change = Change::Modified;
        }
        row.values = std::move(buffer_);
    }
    // Read before state_ is reset, because the test depends on the state at the time of posting.
    const bool inserted = state_ == State::Insert;
    buffer_.clear();
    state_ = State::Browse;
    // An insert or an active filter can change which rows are visible, so the list is rebuilt with
    // the cursor on the posted row, or at its old position if the filter now hides it. Otherwise
    // only that row is repainted.
    if (inserted || filter_) {
        resetVisible(rowIndex, cursor_);
    } else {
        emit rowChanged(cursor_);
    }
}

void ClientDataSet::cancel() {
    requireEditing("cancel");
    buffer_.clear();
    state_ = State::Browse;
}

void ClientDataSet::deleteRecord() {
    requireBrowse("deleteRecord");
    if (cursor_ < 0)
        throw std::logic_error("deleteRecord: there is no row to delete");
    // The row is taken out before resetVisible runs.
    const Row row = rows_.takeAt(visible_[cursor_]);
    // Only rows the server has are logged, each by its values as read. An inserted row simply
    // disappears.
    if (row.change == Change::None)
        deleted_.append(row.values);
    if (row.change == Change::Modified)
        deleted_.append(row.original);
    // The cursor keeps its position, which now shows the following row, or the last one when the
    // deleted row was last.
    resetVisible(-1, cursor_);
}

QCborMap ClientDataSet::rowMap(const QList<QVariant>& cells) const {
    QCborMap map;
    for (int i = 0; i < fields_.size(); ++i) {
        const QVariant cell = cells.value(i);
        // A missing cell reads as null and is written as a CBOR null, so every field appears in
        // the map.
        map.insert(fields_[i].name,
                   cell.isNull() ? QCborValue(QCborValue::Null) : QCborValue::fromVariant(cell));
    }
    return map;
}

RowChanges ClientDataSet::pendingChanges() const {
    RowChanges changes;
    for (const QList<QVariant>& original : deleted_)
        changes.deleted.append(rowMap(original));
    for (const Row& row : rows_) {
        if (row.change == Change::Inserted)
            changes.inserted.append(rowMap(row.values));
        if (row.change != Change::Modified)
            continue;
        QCborMap changed;
        // Only cells that differ from the original are sent: original [1, "a", 5] with values [1,
        // "b", 5] sends only the second field. A row edited back to its original values sends
        // nothing.
        for (int i = 0; i < fields_.size(); ++i) {
            if (row.values.value(i) == row.original.value(i))
                continue;
            const QVariant cell = row.values.value(i);
            changed.insert(fields_[i].name,
                           cell.isNull() ? QCborValue(QCborValue::Null) : QCborValue::fromVariant(cell));
        }
        if (!changed.isEmpty())
            changes.modified.append({rowMap(row.original), changed});
    }
    return changes;
}

bool ClientDataSet::hasPendingChanges() const {
    return !pendingChanges().isEmpty();
}

int ClientDataSet::applyUpdates(AppServer& server) {
    requireBrowse("applyUpdates");
    const RowChanges changes = pendingChanges();
    if (changes.isEmpty())
        return 0;
    // If this call throws, mergeChangeLog is skipped and the changes stay pending.
    const int affected = server.applyUpdates(providerName_, changes);
    mergeChangeLog();
    return affected;
}

void ClientDataSet::mergeChangeLog() {
    deleted_.clear();
    // Current values become the new baseline; inserted and modified rows turn into ordinary rows.
    for (Row& row : rows_) {
        row.change = Change::None;
        row.original.clear();
    }
}
