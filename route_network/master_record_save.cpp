#include "route_network/master_record_save.h"

#include "common/money.h"
#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "shell/record_edit.h"

namespace {

using Kind = MasterTable::Kind;

MasterTable::Column text(const char16_t* name) {
    return {QString::fromUtf16(name), Kind::Text, QString()};
}

MasterTable::Column number(const char16_t* name, const char16_t* whenEmpty) {
    return {QString::fromUtf16(name), Kind::Number, QString::fromUtf16(whenEmpty)};
}

// The number an edit holds; nothing when it is not a number.
std::optional<QString> numberLiteral(const RecordView& row, const MasterTable::Column& column) {
    const auto amount = Money::parse(row.text(column.name).trimmed());
    if (!amount)
        return std::nullopt;
    return sqlMoney(*amount);
}

// Empty numbers are stored as their defaults, and the row shows what was stored.
void fillEmptyNumbers(const MasterTable& table, RecordEditSession& session) {
    for (const MasterTable::Column& column : table.columns) {
        if (column.kind == Kind::Number && session.rows().text(column.name).trimmed().isEmpty())
            session.setFieldText(column.name, column.whenEmpty);
    }
}

QString literal(const RecordView& row, const MasterTable::Column& column) {
    if (column.kind == Kind::Text)
        return sqlText(row.text(column.name));
    return numberLiteral(row, column).value_or(QString());
}

std::optional<QString> notANumber(const MasterTable& table, const RecordView& row) {
    for (const MasterTable::Column& column : table.columns) {
        if (column.kind == Kind::Number && !numberLiteral(row, column)) {
            return QStringLiteral("“") + column.name + QStringLiteral("”必须是数字：") +
                   row.text(column.name);
        }
    }
    return std::nullopt;
}

}  // namespace

const MasterTable& RoutesTable() {
    static const MasterTable routes{
        table::Routes,
        QStringLiteral("线路编号"),
        QStringLiteral("0000"),
        {QStringLiteral("线路编号")},
        {text(u"线路编号"), text(u"线路名称"), text(u"沿途停靠站")},
        {{table::Timetable, QStringLiteral("行车线路")}},
        QStringLiteral("op_sd2allRefleshdb_roads"),
    };
    return routes;
}

const MasterTable& FaresTable() {
    static const MasterTable fares{
        table::Fares,
        QStringLiteral("站点编号"),
        QStringLiteral("000"),
        {QStringLiteral("站点编号")},
        {text(u"站点编号"), text(u"站点名称"), number(u"路程", u"0"), number(u"六类价", u"0"),
         number(u"五类价", u"0"), number(u"四类价", u"0"), number(u"三类价", u"0"), number(u"二类价", u"0"),
         number(u"一类价", u"0")},
        {{QStringLiteral("票价表节日"), QStringLiteral("站点编号")}},
        QStringLiteral("op_sd2allRefleshdb_tkPrices"),
    };
    return fares;
}

const MasterTable& BaysTable() {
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
    static const MasterTable buses{
        table::Buses,
        QStringLiteral("客车编号"),
        QStringLiteral("0000"),
        {QStringLiteral("客车编号"), QStringLiteral("客车名称")},
        {text(u"客车编号"), text(u"客车名称"), text(u"车牌号码"), number(u"座位数", u"10"), text(u"购买日期"),
         text(u"车主姓名"), text(u"车主电话"), text(u"车属单位"), text(u"驾驶员"), text(u"IC卡号")},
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
    QStringList values;
    for (const QString& column : table.insertColumns)
        values.append(sqlText(row.text(column)));
    return QStringLiteral("insert into ") + table.table + QStringLiteral(" (") +
           table.insertColumns.join(u',') + QStringLiteral(") values(") + values.join(u',') +
           QStringLiteral(")");
}

QString RowUpdate(const MasterTable& table, const RecordView& row, const QString& keyBeforeEdit) {
    QStringList assignments;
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
    if (state.appendPending && key.isEmpty()) {
        session.cancelChanges();
        return result;
    }
    fillEmptyNumbers(table, session);
    result.refusal = notANumber(table, session.rows().current());
    if (result.refusal)
        return result;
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
            session.setField(table.keyField, table.placeholder);
            return result;
        }
        statements.append(NewRowInsert(table, session.rows().current()));
        addressedBy = key;
    } else if (key != addressedBy && keyTaken()) {
        // Renaming onto another row's code would merge the two rows' references: refused, and the
        // typed code stays for the person to correct.
        result.refusal = takenMessage;
        return result;
    }
    statements.append(RowUpdate(table, session.rows().current(), addressedBy));
    if (key != addressedBy)
        statements += KeyChangeUpdates(table, key, addressedBy);
    server.executeGroup(statements);
    state.appendPending = false;
    state.keyBeforeEdit = key;
    session.keepSavedRow();
    result.written = true;
    return result;
}
