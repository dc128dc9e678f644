#include "shell/operator_editor.h"

#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/append_row.h"
#include "shell/prompter.h"
#include "shell/rights_administration.h"
#include "shell/session.h"

namespace {

// Field names in the local datasets; the SQL text spells the same names out.
const QString kCode = QStringLiteral("操作员代号");
const QString kName = QStringLiteral("操作员姓名");
const QString kRole = QStringLiteral("操作员职务");

}  // namespace

const QStringList& OperatorEditor::roles() {
    // Built once; this order is the role box's order, and its first entry is the administrator
    // role.
    static const QStringList names = {
        Operator::kAdministratorRole, QStringLiteral("数据管理员"), QStringLiteral("财务人员"),
        QStringLiteral("调度员"),     QStringLiteral("售票员"),     QStringLiteral("检票员"),
        QStringLiteral("出单员"),     QStringLiteral("安检员"),     QStringLiteral("站长查询")};
    return names;
}

OperatorEditor::OperatorEditor(AppServer& server, Session& session, Prompter& prompter,
                               ClientDataSet& operators, ClientDataSet& rights,
                               std::function<void(const QString&)> relay)
    : server_(server),
      session_(session),
      prompter_(prompter),
      operators_(operators),
      rights_(rights),
      relay_(std::move(relay)) {}

bool OperatorEditor::passwordEditable() const {
    return session_.user.isAdministrator();
}

OperatorEntry OperatorEditor::current() const {
    // With no rows every field is empty, so a save would then match on an empty code.
    if (operators_.isEmpty())
        return {};
    return {operators_.text(kCode), operators_.text(kName), operators_.text(kRole), QString()};
}

// Callers find out which box failed by testing the code again.
bool OperatorEditor::checkRequired(const OperatorEntry& entry) {
    if (entry.code.trimmed().isEmpty()) {
        prompter_.error(QStringLiteral("操作员代号不能为空!"));
        return false;
    }
    if (entry.name.trimmed().isEmpty()) {
        prompter_.error(QStringLiteral("操作员姓名不能为空!"));
        return false;
    }
    return true;
}

// Only an administrator makes another administrator.
bool OperatorEditor::roleAllowed(const QString& role) {
    // The test looks only at the role being saved: a non-administrator saving an operator who
    // already is an administrator is refused even with the role unchanged.
    if (session_.user.isAdministrator() || role != Operator::kAdministratorRole)
        return true;
    prompter_.error(kRoleRefused);
    return false;
}

bool OperatorEditor::mayAdd() {
    if (passwordEditable())
        return true;
    prompter_.error(kAddRefused);
    return false;
}

OperatorEditor::Outcome OperatorEditor::add(const OperatorEntry& entry) {
    // Checks run in this order: right to add, required boxes, password, then a code already
    // present in operators_.
    if (!mayAdd())
        return Outcome::AddRefused;
    if (!checkRequired(entry))
        return entry.code.trimmed().isEmpty() ? Outcome::MissingCode : Outcome::MissingName;
    if (entry.password.isEmpty()) {
        prompter_.error(kPasswordMissing);
        return Outcome::MissingPassword;
    }
    if (operators_.findRecord(kCode, false, entry.code)) {
        prompter_.error(QStringLiteral("本操作员代号已有人用,请更改!"));
        return Outcome::CodeTaken;
    }
    // The password is not part of the insert; it is set through setPassword once the row exists.
    server_.execute(QStringLiteral("insert into 操作员 (操作员代号,操作员姓名,操作员职务) values(") +
                    sqlText(entry.code) + u',' + sqlText(entry.name) + u',' + sqlText(entry.role) + u')');
    server_.setPassword(entry.code, entry.password);
    AppendRow(operators_, {{kCode, entry.code}, {kName, entry.name}, {kRole, entry.role}});
    // The outcome is ignored: with no other operator of that role the new one simply has no
    // rights.
    copyRights(entry.code, entry.role);
    return Outcome::Saved;
}

OperatorEditor::Outcome OperatorEditor::save(const OperatorEntry& entry) {
    if (!checkRequired(entry))
        return entry.code.trimmed().isEmpty() ? Outcome::MissingCode : Outcome::MissingName;
    if (!roleAllowed(entry.role))
        return Outcome::RoleRefused;
    // Taken from the cursor before the update, so its code still names the stored row in the where
    // clause and reveals a rename.
    const OperatorEntry before = current();
    server_.execute(QStringLiteral("update 操作员 set  操作员代号=") + sqlText(entry.code) +
                    QStringLiteral(",操作员姓名=") + sqlText(entry.name) + QStringLiteral(",操作员职务=") +
                    sqlText(entry.role) + QStringLiteral(" where 操作员代号=") + sqlText(before.code));
    if (entry.code != before.code) {
        // The rights rows carry the code as a copy: they follow the new one.
        server_.execute(QStringLiteral("update 操作权限 set 操作员代号=") + sqlText(entry.code) +
                        QStringLiteral(" where 操作员代号=") + sqlText(before.code));
    }
    // An empty password, or one from a non-administrator, leaves the stored one as it is.
    if (passwordEditable() && !entry.password.isEmpty())
        server_.setPassword(entry.code, entry.password);
    // The local row is changed in place to match what was just sent.
    operators_.edit();
    operators_.setValue(kCode, entry.code);
    operators_.setValue(kName, entry.name);
    operators_.setValue(kRole, entry.role);
    operators_.post();
    // When the edited operator is the logged-in one, the session follows; the notice goes out only
    // for a new code or name, as "op_reuser〖" + code + "〗" + name.
    if (before.code == session_.user.code) {
        session_.user.code = entry.code;
        session_.user.name = entry.name;
        session_.user.role = entry.role;
        if (passwordEditable() && !entry.password.isEmpty())
            session_.user.password = entry.password;
        if (entry.code != before.code || entry.name != before.name) {
            relay_(QStringLiteral("op_reuser〖") + entry.code + QStringLiteral("〗") + entry.name);
        }
    }
    return Outcome::Saved;
}

OperatorEditor::Outcome OperatorEditor::copyRights(const QString& code, const QString& role) {
    ClientDataSet query(provider::Query);
    query.setCommandText(QStringLiteral("select * from 操作权限 where 操作员代号=") + sqlText(code));
    query.open(server_);
    // Any existing rights row for the code refuses the copy.
    if (!query.isEmpty()) {
        prompter_.information(QStringLiteral("只有操作权限为空才能用此功能。"));
        return Outcome::RightsNotEmpty;
    }
    // The model is an earlier operator: the one being given rights is never its own model.
    query.close();
    query.setCommandText(QStringLiteral("select 操作员代号 from 操作员 where 操作员职务=") + sqlText(role) +
                         QStringLiteral(" and 操作员代号<>") + sqlText(code));
    query.open(server_);
    // The first row returned is the model; the query has no ordering. No row, or a blank code,
    // means no model and no message.
    const QString model = query.isEmpty() ? QString() : query.text(kCode).trimmed();
    if (model.isEmpty())
        return Outcome::NoModel;
    query.close();
    query.setCommandText(
        QStringLiteral("select 模块名称,新增权,修改权,删除权,查找权,打印权 from 操作权限 where 操作员代号=") +
        sqlText(model));
    query.open(server_);
    // Rows are numbered from 1 for setRecNo.
    for (int row = 1; row <= query.recordCount(); ++row) {
        query.setRecNo(row);
        QStringList flags;
        // The insert lists 新增权,修改权,删除权,查找权,打印权 in that order, so rightColumns must yield the flags
        // in the same order.
        for (const QString& column : RightsAdministration::rightColumns())
            flags << sqlBool(query.boolean(column));
        const QString module = query.text(QStringLiteral("模块名称"));
        server_.execute(
            QStringLiteral(
                "insert into 操作权限 (操作员代号,模块名称,新增权,修改权,删除权,查找权,打印权) values(") +
            sqlText(code) + u',' + sqlText(module) + u',' + flags.join(u',') + u')');
        // The local rights rows are only extended while that dataset is open; the server rows are
        // inserted either way.
        if (!rights_.isActive())
            continue;
        QList<std::pair<QString, QVariant>> copy = {{kCode, code}, {QStringLiteral("模块名称"), module}};
        for (const QString& column : RightsAdministration::rightColumns())
            copy.append({column, query.boolean(column)});
        AppendRow(rights_, copy);
    }
    return Outcome::Saved;
}
