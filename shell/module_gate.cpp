/*
 * Decides whether the operator may enter a module. It reads the operator's rows of 操作权限 from the
 * server and writes an admitted entry to the operation log.
 */
#include "shell/module_gate.h"

#include "common/sql.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/menu_map.h"
#include "shell/operation_log.h"
#include "shell/prompter.h"
#include "shell/session.h"

ModuleGate::ModuleGate(AppServer& server, Session& session, Prompter& prompter, OperationLog& log)
    : server_(server), session_(session), prompter_(prompter), log_(log) {}

bool ModuleGate::admit(const QString& caption) {
    // Clearing first means a refusal, or a query that throws, leaves none of the previous module's
    // rights behind.
    session_.module.rights = ModuleRights{};
    const QString module = ModuleNameOf(caption);
    if (session_.user.isAdministrator()) {
        session_.module.rights = ModuleRights{true, true, true, true, true, true};
        log_.logModuleEntry(module);
        return true;
    }
    ClientDataSet rights(provider::Query);
    rights.setCommandText(QStringLiteral("select * from 操作权限 where 操作员代号=") +
                          sqlText(session_.user.code));
    rights.open(server_);
    // The module name is the caption cut to the default of 30 characters, so 模块名称 must hold that
    // same cut.
    if (!rights.findRecord(QStringLiteral("模块名称"), true, module)) {
        prompter_.information(kRefusal);
        return false;
    }
    // The first flag is set by admission itself; the other five come from the found row's columns.
    session_.module.rights = ModuleRights{true,
                                          rights.boolean(QStringLiteral("新增权")),
                                          rights.boolean(QStringLiteral("修改权")),
                                          rights.boolean(QStringLiteral("删除权")),
                                          rights.boolean(QStringLiteral("查找权")),
                                          rights.boolean(QStringLiteral("打印权"))};
    log_.logModuleEntry(module);
    return true;
}
