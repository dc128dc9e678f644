#include "shell/record_edit.h"

#include <algorithm>

#include "server_access/client_dataset.h"

namespace {

bool isEditing(const ClientDataSet& rows) {
    return rows.state() == ClientDataSet::State::Edit || rows.state() == ClientDataSet::State::Insert;
}

}  // namespace

RecordEditSession::RecordEditSession(ClientDataSet& rows, RecordEditState& state, Save save)
    : rows_(rows), state_(state), save_(std::move(save)) {
    afterMove();
}

QString RecordEditSession::rowsClosedReason() const {
    if (rows_.isActive())
        return {};
    return QStringLiteral(
        "与服务器的连接已中断，本窗口的资料已关闭，不能保存或翻看。\r请按“取消”关闭本窗口，待连接恢复后重新打"
        "开。");
}

QString RecordEditSession::rowMissingReason() const {
    const QString closed = rowsClosedReason();
    if (!closed.isEmpty())
        return closed;
    if (rows_.isEmpty() && !isEditing(rows_))
        return QStringLiteral("本记录已不存在（可能已被其他工作站删除），不能保存。\r请按“取消”关闭本窗口。");
    return {};
}

QString RecordEditSession::keyField() const {
    return rows_.fields().isEmpty() ? QString() : rows_.fields().first().name;
}

QString RecordEditSession::currentKey() const {
    return rows_.fields().isEmpty() ? QString() : rows_.text(keyField());
}

// A changed row is saved before the cursor leaves it. A row the save refused stays current as it
// was typed, for the person to correct or cancel: left behind, it would show values the server does
// not have and be addressed by a key the server does not know. An appended row nobody typed into
// goes.
bool RecordEditSession::beforeMove() {
    if (state_.editDirty && !save_())
        return false;
    if (rows_.state() == ClientDataSet::State::Insert && !state_.editDirty) {
        rows_.cancel();
    } else if (isEditing(rows_)) {
        rows_.post();
        rows_.mergeChangeLog();
    }
    state_.editDirty = false;
    state_.appendPending = false;
    return true;
}

void RecordEditSession::afterMove() {
    state_.keyBeforeEdit = currentKey();
}

template <typename Move>
void RecordEditSession::move(Move move) {
    if (!beforeMove())
        return;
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

bool RecordEditSession::moveToKey(const QString& key) {
    bool found = false;
    move([&] { found = rows_.findRecord(keyField(), true, key); });
    return found;
}

void RecordEditSession::rememberPosition() {
    rememberedKey_ = currentKey();
}

void RecordEditSession::returnToPosition() {
    if (rememberedKey_.isEmpty())
        return;
    move([this] { rows_.findRecord(keyField(), true, rememberedKey_); });
}

void RecordEditSession::append() {
    if (!beforeMove())
        return;
    rows_.append();
    state_.appendPending = true;
    afterMove();
}

void RecordEditSession::setField(const QString& field, const QVariant& value) {
    if (!isEditing(rows_)) {
        if (rows_.isEmpty())
            return;
        rows_.edit();
    }
    state_.editDirty = true;
    rows_.setValue(field, value);
}

void RecordEditSession::setFieldText(const QString& field, const QString& text) {
    if (rows_.isEmpty() && !isEditing(rows_))
        return;
    QVariant value = text;
    const wire::FieldType type = rows_.fields().value(RecordView::requireIndex(rows_.fields(), field)).type;
    if (type == wire::FieldType::Integer || type == wire::FieldType::Money) {
        const QString number = text.endsWith(u'.') ? text.chopped(1) : text;
        value = number.isEmpty() ? QVariant() : QVariant(number);
        if (type == wire::FieldType::Integer && !number.isEmpty())
            value = QVariant::fromValue<qint64>(number.toLongLong());
    }
    setField(field, value);
}

void RecordEditSession::keepSavedRow() {
    if (isEditing(rows_)) {
        rows_.post();
        rows_.mergeChangeLog();
    }
    state_.editDirty = false;
}

void RecordEditSession::keepWrittenFields(const QList<std::pair<QString, QVariant>>& written) {
    if (rows_.state() == ClientDataSet::State::Insert) {
        // A new row is not on the server yet: the fields become part of what its save writes.
        for (const auto& [field, value] : written)
            setField(field, value);
        return;
    }
    const bool otherEdits = state_.editDirty && rows_.state() == ClientDataSet::State::Edit;
    QList<QVariant> edited;
    if (otherEdits) {
        // The row as typed; it goes back to how it was saved, takes the written fields, and then
        // gets the other edits again on top.
        for (const wire::Field& field : rows_.fields())
            edited.append(rows_.current().value(field.name));
        rows_.cancel();
        state_.editDirty = false;
    }
    for (const auto& [field, value] : written)
        setField(field, value);
    keepSavedRow();
    if (!otherEdits)
        return;
    const QList<wire::Field>& fields = rows_.fields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const bool isWritten = std::any_of(written.begin(), written.end(),
                                           [&](const auto& pair) { return pair.first == fields[i].name; });
        if (!isWritten && rows_.current().value(fields[i].name) != edited[i])
            setField(fields[i].name, edited[i]);
    }
}

void RecordEditSession::cancelChanges() {
    if (isEditing(rows_))
        rows_.cancel();
    state_.editDirty = false;
    state_.appendPending = false;
}
