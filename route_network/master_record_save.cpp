/*
 * Saves the current row of a master table's edit form, using one fixed description per table that
 * a function-local static returns by reference. SaveMasterRecord fills empty numbers, runs the
 * column checks through refusedColumn and asks the server about the key with KeyLookup. It then
 * sends the NewRowInsert, RowUpdate and KeyChangeUpdates statements as one group. The session's
 * state (whether an append is pending, and the key before the edit) is read at the start and
 * changed only after the group is sent.
 */
#include "route_network/master_record_save.h"

#include "common/money.h"
#include "common/sql.h"
#include "route_network/list_checks.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "shell/field_checks.h"
#include "shell/record_edit.h"

namespace {

using Kind = MasterTable::Kind;

MasterTable::Column text(const char16_t* name, MasterTable::Check check = {}) {
    return {QString::fromUtf16(name), Kind::Text, QString(), std::move(check)};
}

// The name and limits are captured by value, so the check still has them long after this returns.
// whenEmpty is written by fillEmptyNumbers before the range check, so an empty 座位数 becomes 10 and
// passes 1..9999.
MasterTable::Column integer(const char16_t* name, const char16_t* whenEmpty, qint64 minimum, qint64 maximum) {
    const QString label = QString::fromUtf16(name);
    return {label, Kind::Integer, QString::fromUtf16(whenEmpty),
            [=](AppServer&, QString& typed) { return IntegerRangeRefusal(typed, label, minimum, maximum); }};
}

// No extra check: refusedColumn refuses any text Money::parse rejects, and an empty one has
// already been set to 0.
MasterTable::Column money(const char16_t* name) {
    return {QString::fromUtf16(name), Kind::Money, QStringLiteral("0"), {}};
}

// The stops a route lists, stored separated by "", each a stop of the fare table.
std::optional<QString> stopListRefusal(AppServer& server, QString& typed) {
    const QStringList stops = SplitStopList(typed);
    // The typed text is rewritten into its stored form before the check; refusedColumn keeps the
    // rewrite only when nothing is refused.
    typed = StopListText(stops);
    if (stops.isEmpty())
        return std::nullopt;
    // The stop names of the fares table are read again on every save and trimmed before
    // StopListRefusal compares the route's stops with them.
    QStringList known;
    for (const QList<QVariant>& row :
         server.open(provider::Query, QStringLiteral("select 站点名称 from 票价表")).rows) {
        known.append(row.value(0).toString().trimmed());
    }
    return StopListRefusal(stops, known);
}

// A purchase month such as 2001-10; the column may stay empty.
std::optional<QString> purchaseMonthRefusal(AppServer&, QString& typed) {
    // Only text that is blank after trimming counts as empty; the text is never rewritten here.
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    return DateRefusal(typed, QStringLiteral("购买日期"), QStringLiteral("yyyy-MM"));
}

// Empty numbers are stored as their defaults, and the row shows what was stored.
void fillEmptyNumbers(const MasterTable& table, RecordEditSession& session) {
    // Only Integer and Money columns are filled; empty text columns stay empty. Because this runs
    // before refusedColumn, the defaults are what get checked and stored.
    for (const MasterTable::Column& column : table.columns) {
        if (column.kind != Kind::Text && session.rows().text(column.name).trimmed().isEmpty())
            session.setFieldText(column.name, column.whenEmpty);
    }
}

// Renders one column as an SQL literal for RowUpdate. Integers go through toLongLong, which gives
// 0 for text it cannot read; money goes through Money::parse, falling back to an empty Money; text
// goes untrimmed through sqlText.
QString literal(const RecordView& row, const MasterTable::Column& column) {
    switch (column.kind) {
        case Kind::Text:
            break;
        case Kind::Integer:
            return sqlInt(row.text(column.name).trimmed().toLongLong());
        case Kind::Money:
            return sqlMoney(Money::parse(row.text(column.name).trimmed()).value_or(Money()));
    }
    return sqlText(row.text(column.name));
}

// Checks every column in order; a check that rewrites a text leaves the rewritten text in the row.
std::optional<QString> refusedColumn(AppServer& server, const MasterTable& table, RecordEditSession& session,
                                     MasterSaveResult& result) {
    for (const MasterTable::Column& column : table.columns) {
        QString typed = session.rows().text(column.name);
        std::optional<QString> refusal;
        if (column.kind == Kind::Money && !Money::parse(typed.trimmed())) {
            refusal = QStringLiteral("“") + column.name + QStringLiteral("”必须是数字：") + typed;
        } else if (column.check) {
            const QString before = typed;
            refusal = column.check(server, typed);
            // A rewrite goes back into the row only when the column passed, so a refused text
            // stays as it was typed.
            if (!refusal && typed != before)
                session.setFieldText(column.name, typed);
        }
        if (refusal) {
            result.field = column.name;
            return refusal;
        }
    }
    return std::nullopt;
}

}  // namespace

const MasterTable& RoutesTable() {
    // Routes: a key change is carried into the timetable's 行车线路 column, and 沿途停靠站 is checked
    // against the fares table's stops.
    static const MasterTable routes{
        table::Routes,
        QStringLiteral("线路编号"),
        QStringLiteral("0000"),
        {QStringLiteral("线路编号")},
        {text(u"线路编号"), text(u"线路名称"), text(u"沿途停靠站", stopListRefusal)},
        {{table::Timetable, QStringLiteral("行车线路")}},
        QStringLiteral("op_sd2allRefleshdb_roads"),
    };
    return routes;
}

const MasterTable& FaresTable() {
    // 路程 is an integer from 0 to 32767 that is stored as 0 when empty, and the six fare columns
    // are money.
    static const MasterTable fares{
        table::Fares,
        QStringLiteral("站点编号"),
        QStringLiteral("000"),
        {QStringLiteral("站点编号")},
        {text(u"站点编号"), text(u"站点名称"), integer(u"路程", u"0", 0, 32767), money(u"六类价"),
         money(u"五类价"), money(u"四类价"), money(u"三类价"), money(u"二类价"), money(u"一类价")},
        {{QStringLiteral("票价表节日"), QStringLiteral("站点编号")}},
        QStringLiteral("op_sd2allRefleshdb_tkPrices"),
    };
    return fares;
}

const MasterTable& BaysTable() {
    // The placeholder is empty, so SaveMasterRecord neither refuses a placeholder key nor looks
    // for a duplicate key in this table.
    static const MasterTable bays{
        table::Bays,
        QStringLiteral("站台卡位"),
        QString(),
        {QStringLiteral("站台卡位")},
        {text(u"站台卡位")},
        {{table::Timetable, QStringLiteral("停靠站台")}},
        QStringLiteral("op_sd2allRefleshdb_station"),
    };
    return bays;
}

const MasterTable& BusesTable() {
    // The insert writes both 客车编号 and 客车名称, and a key change updates two timetable columns.
    static const MasterTable buses{
        table::Buses,
        QStringLiteral("客车编号"),
        QStringLiteral("0000"),
        {QStringLiteral("客车编号"), QStringLiteral("客车名称")},
        {text(u"客车编号"), text(u"客车名称"), text(u"车牌号码"), integer(u"座位数", u"10", 1, 9999),
         text(u"购买日期", purchaseMonthRefusal), text(u"车主姓名"), text(u"车主电话"), text(u"车属单位"),
         text(u"驾驶员"), text(u"IC卡号")},
        {{table::Timetable, QStringLiteral("进站客车")}, {table::Timetable, QStringLiteral("默认客车")}},
        QStringLiteral("op_sd2allRefleshdb_Busdb"),
    };
    return buses;
}

QString KeyLookup(const MasterTable& table, const QString& key) {
    return QStringLiteral("select ") + table.keyField + QStringLiteral(" from ") + table.table +
           QStringLiteral(" where ") + table.keyField + QStringLiteral("=") + sqlText(key);
}

QString NewRowInsert(const MasterTable& table, const RecordView& row) {
    // Each insert column is written as a text literal; the RowUpdate that follows in the same
    // group then writes all columns according to their kinds.
    QStringList values;
    for (const QString& column : table.insertColumns)
        values.append(sqlText(row.text(column)));
    return QStringLiteral("insert into ") + table.table + QStringLiteral(" (") +
           table.insertColumns.join(u',') + QStringLiteral(") values(") + values.join(u',') +
           QStringLiteral(")");
}

QString RowUpdate(const MasterTable& table, const RecordView& row, const QString& keyBeforeEdit) {
    QStringList assignments;
    // Every column is assigned, the key included, so a renamed key is written here while the where
    // clause still finds the row by its old key.
    for (const MasterTable::Column& column : table.columns)
        assignments.append(column.name + QStringLiteral("=") + literal(row, column));
    return QStringLiteral("update ") + table.table + QStringLiteral(" set ") +
           assignments.join(QStringLiteral(", ")) + QStringLiteral(" where ") + table.keyField +
           QStringLiteral("=") + sqlText(keyBeforeEdit);
}

QStringList KeyChangeUpdates(const MasterTable& table, const QString& newKey, const QString& keyBeforeEdit) {
    QStringList updates;
    for (const MasterTable::Reference& reference : table.references) {
        updates.append(QStringLiteral("update ") + reference.table + QStringLiteral(" set ") +
                       reference.column + QStringLiteral("=") + sqlText(newKey) + QStringLiteral(" where ") +
                       reference.column + QStringLiteral("=") + sqlText(keyBeforeEdit));
    }
    return updates;
}

MasterSaveResult SaveMasterRecord(AppServer& server, const MasterTable& table, RecordEditSession& session) {
    MasterSaveResult result;
    RecordEditState& state = session.state();
    const QString key = session.rows().text(table.keyField);
    if (!table.placeholder.isEmpty() && key == table.placeholder) {
        result.refusal =
            QStringLiteral("\"") + table.placeholder + QStringLiteral("\",不能使用该编号，请删除本记录！");
        return result;
    }
    // A new row left without a key is dropped locally, nothing is sent, and written stays false.
    if (state.appendPending && key.isEmpty()) {
        session.cancelChanges();
        return result;
    }
    fillEmptyNumbers(table, session);
    result.refusal = refusedColumn(server, table, session, result);
    if (result.refusal)
        return result;
    // Each call queries the server, unless the placeholder is empty, in which case it gives false
    // without a query. It is called only for a new row or a changed key.
    const auto keyTaken = [&] {
        return !table.placeholder.isEmpty() &&
               !server.open(provider::Query, KeyLookup(table, key)).rows.isEmpty();
    };
    const QString takenMessage = QStringLiteral("[") + key + QStringLiteral("]该") + table.keyField +
                                 QStringLiteral("已被使用，请改用其它编号！");
    QStringList statements;
    QString addressedBy = state.keyBeforeEdit;
    if (state.appendPending) {
        if (keyTaken()) {
            result.refusal = takenMessage;
            result.codeTaken = true;
            // The row stays pending with the placeholder, so the person must type another key;
            // saving with the placeholder is refused at the top.
            session.setField(table.keyField, table.placeholder);
            return result;
        }
        // A new row is addressed by its own key, so the update below fills in the remaining
        // columns and no key change is carried.
        statements.append(NewRowInsert(table, session.rows().current()));
        addressedBy = key;
    } else if (key != addressedBy && keyTaken()) {
        // Renaming onto another row's code would merge the two rows' references: refused, and the
        // typed code stays for the person to correct.
        result.refusal = takenMessage;
        return result;
    }
    // An existing row is addressed by the key it had before the edit. If that key changed from A
    // to B, each referencing column is moved from A to B within the same group.
    statements.append(RowUpdate(table, session.rows().current(), addressedBy));
    if (key != addressedBy)
        statements += KeyChangeUpdates(table, key, addressedBy);
    // The state changes only after executeGroup returns; if it throws, appendPending and
    // keyBeforeEdit stay as they were.
    server.executeGroup(statements);
    state.appendPending = false;
    state.keyBeforeEdit = key;
    session.keepSavedRow();
    result.written = true;
    return result;
}
