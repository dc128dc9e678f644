/*
 * Checks for, and closes, open passed inspections of a bus, using one shared WHERE suffix.
 */
#include "inspection/bus_inspection_status.h"

#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/schema_names.h"

namespace {

// Sharing this suffix makes the check and the close select exactly the same rows: open (离站时间
// "88:88") and passed (检验结果 1).
const QString kOpenPassed = QStringLiteral(" and 离站时间='88:88' and 检验结果=1");

}  // namespace

bool BusPassedInspection(AppServer& server, const QString& bus) {
    return !server
                .open(provider::Query0, QStringLiteral("select 客车编号 from 客车安检 where 客车编号=") +
                                            sqlText(bus) + kOpenPassed)
                .rows.isEmpty();
}

QString CloseInspectionsStatement(const QString& bus, const QString& leftAt) {
    return QStringLiteral("update 客车安检 set 离站时间=") + sqlText(leftAt) +
           QStringLiteral(" where 客车编号=") + sqlText(bus) + kOpenPassed;
}
