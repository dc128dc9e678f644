/*
 * Records each module visit in 操作记录 by sending SQL to the server and keeping the visit's state in
 * the shared Session. Entry inserts a row whose exit column holds a placeholder and stores the
 * module name and entry stamp in the session. Exit updates that row, matched on operator code,
 * module name and entry stamp, then resets the module name. Both statements go through send, which
 * swallows ServerError.
 */
#include "shell/operation_log.h"

#include "common/format_stamp.h"
#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/server_error.h"
#include "shell/session.h"

OperationLog::OperationLog(AppServer& server, Session& session, QString hostName)
    : server_(server), session_(session), hostName_(std::move(hostName)) {}

void OperationLog::logModuleEntry(const QString& module, const QDateTime& now) {
    if (session_.module.isOpen())
        logModuleExit(now);
    session_.module.name = module;
    // The stamp is kept as text because the exit update matches 进入时间 against exactly this string.
    session_.module.enteredAt = FormatStamp(stamp::LogStamp, now);
    send(QStringLiteral("insert into 操作记录 (操作员代号,操作模块,操作机器,进入时间,退出时间) values(") +
         sqlText(session_.user.code) + u',' + sqlText(module) + u',' + sqlText(hostName_) + u',' +
         sqlText(session_.module.enteredAt) + u',' +
         sqlText(session_.module.enteredAt.left(5) + QStringLiteral(",正操作中...")) + u')');
}

void OperationLog::logModuleExit(const QDateTime& now) {
    if (!session_.module.isOpen())
        return;
    send(QStringLiteral("update 操作记录 set 退出时间=") + sqlText(FormatStamp(stamp::LogStamp, now)) +
         QStringLiteral(" where 操作员代号=") + sqlText(session_.user.code) +
         QStringLiteral(" and 操作模块=") + sqlText(session_.module.name) + QStringLiteral(" and 进入时间=") +
         sqlText(session_.module.enteredAt));
    // The name is reset even when the update failed, because send never lets a ServerError out.
    session_.module.name = OpenModule::kNone;
}

void OperationLog::send(const QString& statement) {
    try {
        // Only ServerError is caught; any other exception still reaches the caller.
        server_.execute(statement);
    } catch (const ServerError&) {
        // The log must never stand in the way of the work it records.
    }
}
