/*
 * True when 客车安检 has at least one row for the bus that is still open ("88:88") and passed
 * (检验结果=1).
 */
#include "inspection/bus_passed_inspection.h"

#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/schema_names.h"

bool BusPassedInspection(AppServer& server, const QString& bus) {
    return !server
                .open(provider::Query0, QStringLiteral("select 客车编号 from 客车安检 where 客车编号=") +
                                            sqlText(bus) + QStringLiteral(" and 离站时间=") +
                                            sqlText(u"88:88") + QStringLiteral(" and 检验结果=1"))
                .rows.isEmpty();
}
