/*
 * Keeps the operator list and the rights rows in step with the server. The rights set is filtered
 * to the operator under the cursor of the operators set. Each change is first sent to the server
 * as one SQL statement, then repeated on the local rows so the grid shows it without a new fetch.
 * Every action first checks the session's rights for the open module and returns silently without
 * them. followOperator must run after each move of the operators cursor, because the filter keeps
 * the code it was built with.
 */
#include "shell/rights_administration.h"

#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/append_row.h"
#include "shell/prompter.h"
#include "shell/session.h"

namespace {

// Field names looked up by text. kCode exists in both sets, and that is how a rights row is
// matched to its operator.
const QString kCode = QStringLiteral("操作员代号");
const QString kName = QStringLiteral("操作员姓名");
const QString kRole = QStringLiteral("操作员职务");
const QString kModule = QStringLiteral("模块名称");

}  // namespace

// Built once, on the first call, and shared. writeRight and setRow walk it in this order, and
// setCell, setColumn and toggleCell refuse any column outside it.
const QStringList& RightsAdministration::rightColumns() {
    static const QStringList columns = {QStringLiteral("新增权"), QStringLiteral("修改权"),
                                        QStringLiteral("删除权"), QStringLiteral("查找权"),
                                        QStringLiteral("打印权")};
    return columns;
}

RightsAdministration::RightsAdministration(AppServer& server, Session& session, Prompter& prompter,
                                           ClientDataSet& operators, ClientDataSet& rights)
    : server_(server), session_(session), prompter_(prompter), operators_(operators), rights_(rights) {}

// Operators open first because followOperator reads the code under their cursor. In the other
// order the filter would be built from an unopened set.
void RightsAdministration::open() {
    operators_.open(server_);
    rights_.open(server_);
    followOperator();
}

// Clearing the filter before reopening lets the fetch hold every operator's rows. followOperator
// then narrows them to whichever operator is now under the cursor.
void RightsAdministration::reloadRights() {
    rights_.clearFilter();
    rights_.open(server_);
    followOperator();
}

// An empty set gives an empty code, and followOperator then filters on that.
QString RightsAdministration::chosenCode() const {
    return operators_.isEmpty() ? QString() : operators_.text(kCode);
}

bool RightsAdministration::chosenIsAdministrator() const {
    return !operators_.isEmpty() && operators_.text(kRole) == Operator::kAdministratorRole;
}

void RightsAdministration::followOperator() {
    const QString code = chosenCode();
    // The code is captured by value, so moving the operators cursor changes nothing until
    // followOperator runs again.
    rights_.setFilter([code](const RecordView& row) { return row.text(kCode) == code; });
}

// Rows are named by both key columns: joined into one text, two different pairs could meet.
QString RightsAdministration::rowCondition() const {
    // Both values come from the current rights row, so every statement using this condition acts
    // on the row under the rights cursor.
    return QStringLiteral(" where 操作员代号=") + sqlText(rights_.text(kCode)) +
           QStringLiteral(" and 模块名称=") + sqlText(rights_.text(kModule));
}

// Callers have already checked that the module is absent. The row is stored on the server with all
// five rights as 1, then appended locally so rights_ shows it without reloading.
void RightsAdministration::appendRight(const QString& module) {
    const QString code = chosenCode();
    server_.execute(
        QStringLiteral(
            "insert into 操作权限 (操作员代号,模块名称,新增权,修改权,删除权,查找权,打印权) values(") +
        sqlText(code) + u',' + sqlText(module) + QStringLiteral(",1,1,1,1,1)"));
    QList<std::pair<QString, QVariant>> row = {{kCode, code}, {kModule, module}};
    for (const QString& column : rightColumns())
        row.append({column, true});
    AppendRow(rights_, row);
}

void RightsAdministration::grant(const QString& module) {
    // With no operator or no module name there is nothing to grant.
    if (!session_.module.rights.canEdit || operators_.isEmpty() || module.isEmpty())
        return;
    // The search covers only the filtered rows, that is, the current operator's. A module already
    // present is left as it is, and an administrator then gets no message.
    if (rights_.findRecord(kModule, false, module))
        return;
    if (chosenIsAdministrator()) {
        prompter_.information(QStringLiteral("[") + operators_.text(kName) + QStringLiteral("]是“") +
                              Operator::kAdministratorRole + QStringLiteral("”其已拥有全权。"));
        return;
    }
    appendRight(module);
}

void RightsAdministration::grantAll(const QStringList& modules) {
    if (!session_.module.rights.canEdit || operators_.isEmpty())
        return;
    if (chosenIsAdministrator()) {
        // Only the first module goes through grant, so the notice is shown once, not once per
        // module. An empty list yields an empty name, which grant ignores.
        grant(modules.value(0));
        return;
    }
    for (const QString& module : modules) {
        // Modules already granted are skipped, and each new one costs one insert.
        if (!rights_.findRecord(kModule, false, module))
            appendRight(module);
    }
}

void RightsAdministration::removeOne() {
    if (!session_.module.rights.canEdit || rights_.isEmpty())
        return;
    // The condition is built before deleteRecord, while the cursor is still on the row to delete.
    server_.execute(QStringLiteral("delete from 操作权限") + rowCondition());
    rights_.deleteRecord();
}

void RightsAdministration::removeAll() {
    if (!session_.module.rights.canEdit)
        return;
    // Each pass goes back to the first row instead of relying on where deleteRecord leaves the
    // cursor. The loop ends when the filtered set is empty.
    while (!rights_.isEmpty()) {
        rights_.first();
        removeOne();
    }
}

// assignments is SQL text. Every right column whose name appears in it is set to value locally, so
// single-cell and whole-row updates share this path. Example: setCell("删除权", true) writes only
// 删除权.
void RightsAdministration::writeRight(const QString& assignments, bool value) {
    server_.execute(QStringLiteral("update 操作权限 set ") + assignments + rowCondition());
    rights_.edit();
    for (const QString& column : rightColumns()) {
        if (assignments.contains(column))
            rights_.setValue(column, value);
    }
    rights_.post();
}

void RightsAdministration::setCell(const QString& column, bool value) {
    // Only the five known columns are accepted, because the name goes straight into the statement.
    if (!session_.module.rights.canEdit || rights_.isEmpty() || !rightColumns().contains(column))
        return;
    writeRight(column + u'=' + sqlBool(value), value);
}

void RightsAdministration::setRow(bool value) {
    if (!session_.module.rights.canEdit || rights_.isEmpty())
        return;
    QStringList assignments;
    for (const QString& column : rightColumns())
        assignments << column + u'=' + sqlBool(value);
    writeRight(assignments.join(u','), value);
}

void RightsAdministration::setColumn(const QString& column, bool value) {
    if (!session_.module.rights.canEdit || !rightColumns().contains(column))
        return;
    // Record numbers run from 1 to recordCount over the filtered rows. Each row sends its own
    // update, so n rows cost n statements.
    for (int row = 1; row <= rights_.recordCount(); ++row) {
        rights_.setRecNo(row);
        setCell(column, value);
    }
}

void RightsAdministration::toggleCell(const QString& column) {
    if (rights_.isEmpty() || !rightColumns().contains(column))
        return;
    // Reads the current value and writes its opposite; setCell does the rights check.
    setCell(column, !rights_.boolean(column));
}

bool RightsAdministration::onlineElsewhere(const QStringList& onlineList) const {
    const QString code = chosenCode();
    if (code == session_.user.code)
        return false;
    // Entries must match exactly: the code in 〖〗 followed by the name, the form registerWithServer
    // sends with op_add2co. The logged-in operator was excluded above even when listed.
    return onlineList.contains(QStringLiteral("〖") + code + QStringLiteral("〗") + operators_.text(kName));
}

bool RightsAdministration::mayEditOperator(const QStringList& onlineList) {
    if (!onlineElsewhere(onlineList))
        return true;
    prompter_.information(kOperatorOnline);
    return false;
}

// Checks run in order: delete right and at least two operators (silent), online elsewhere,
// oneself, last administrator, confirmation, then sales on SQL databases. The first that fails
// stops.
bool RightsAdministration::deleteOperator(const QStringList& onlineList) {
    if (!session_.module.rights.canDelete || operators_.recordCount() <= 1)
        return false;
    if (onlineElsewhere(onlineList)) {
        prompter_.information(kDeleteOnline);
        return false;
    }
    const QString code = chosenCode();
    if (code == session_.user.code) {
        prompter_.error(kOwnRecord);
        return false;
    }
    if (chosenIsAdministrator()) {
        ClientDataSet administrators(provider::Query3);
        administrators.setCommandText(QStringLiteral("select count(*) from 操作员 where 操作员职务=") +
                                      sqlText(Operator::kAdministratorRole));
        administrators.open(server_);
        // Administrators are counted on the server, not in operators_. The count is read from the
        // first field, whatever its name; one or fewer means the chosen operator is the last.
        if (administrators.current().integer(administrators.fields().first().name) <= 1) {
            prompter_.error(kLastAdministrator);
            return false;
        }
    }
    if (!prompter_.question(QStringLiteral("操作员:[") + operators_.text(kName) +
                            QStringLiteral("]\r确实要删除此操作员资料吗?"))) {
        return false;
    }
    // Only for this database kind are sales checked and rights rows deleted by this code.
    if (session_.connection.databaseKind == u"SQL") {
        ClientDataSet sales(provider::Query3);
        sales.setCommandText(QStringLiteral("select count(*) from 已售车票 where 售票员=") + sqlText(code));
        sales.open(server_);
        if (sales.current().integer(sales.fields().first().name) > 0) {
            prompter_.error(kHasSales);
            return false;
        }
        server_.execute(QStringLiteral("delete from 操作权限 where 操作员代号=") + sqlText(code));
    }
    // The server row goes first, then the local one. reloadRights then refilters to the operator
    // the cursor now rests on.
    server_.execute(QStringLiteral("delete from 操作员 where 操作员代号=") + sqlText(code));
    operators_.deleteRecord();
    reloadRights();
    return true;
}
