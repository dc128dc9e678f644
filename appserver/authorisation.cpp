#include "appserver/authorisation.h"

#include <QHash>

#include "appserver/dialect/access.h"

namespace authorisation {

namespace {

using Kind = TableWriters::Kind;

// The one map of which module writes which table, after the modules' own statements: a module is
// named as the rights table names it (the menu entry without its "&x." prefix). The generic
// delete of a grid module counts as that module's write. Tables that no module writes (the
// summaries the server fills, tables the administrator made) are the administrator's alone.
const QHash<QString, TableWriters>& writersByTable() {
    static const QHash<QString, TableWriters> writers = [] {
        const std::pair<const char16_t*, TableWriters> entries[] = {
            {u"操作记录", {Kind::Everyone, {}}},
            {u"操作员", {Kind::Administrator, {}}},
            {u"操作权限", {Kind::Administrator, {}}},
            {u"系统参数表", {Kind::Administrator, {}}},
            {u"部门信息", {Kind::Modules, {u"使用单位"_qs}}},
            {u"站台", {Kind::Modules, {u"卡位设定"_qs}}},
            {u"票价表", {Kind::Modules, {u"各站票价"_qs}}},
            {u"票价表节日", {Kind::Modules, {u"各站票价"_qs}}},
            {u"客车", {Kind::Modules, {u"客车信息"_qs}}},
            {u"行车线路表", {Kind::Modules, {u"行车线路"_qs}}},
            // Renaming a route, a bay or a bus carries the new key into the timetable; a card
            // swipe, while the timetable module runs the card service, opens or stops a trip.
            {u"站台客车", {Kind::Modules, {u"班次管理"_qs, u"行车线路"_qs, u"卡位设定"_qs, u"客车信息"_qs}}},
            {u"IC卡报班记录", {Kind::Modules, {u"班次管理"_qs}}},
            {u"发车表",
             {Kind::Modules,
              {u"班次管理"_qs, u"报班情况"_qs, u"售票系统"_qs, u"检票系统"_qs, u"车次日结"_qs}}},
            {u"已售车票", {Kind::Modules, {u"售票系统"_qs, u"售票登记"_qs, u"检票系统"_qs, u"车次日结"_qs}}},
            {u"已售车票_往日", {Kind::Modules, {u"售票登记"_qs}}},
            {u"DeskList", {Kind::Modules, {u"售票系统"_qs, u"检票系统"_qs, u"车次日结"_qs, u"包车系统"_qs}}},
            {u"重打车票", {Kind::Modules, {u"售票系统"_qs}}},
            {u"现金管理", {Kind::Modules, {u"售票登记"_qs, u"售票系统"_qs}}},
            {u"财务期间", {Kind::Modules, {u"财务期间结算汇总"_qs}}},
            {u"车次日结单", {Kind::Modules, {u"车次日结"_qs}}},
            {u"车次月结单", {Kind::Modules, {u"车次日结"_qs}}},
            {u"车次月结单_往日", {Kind::Modules, {u"车次月结"_qs}}},
            {u"月结单结算汇总", {Kind::Modules, {u"车次月结"_qs}}},
            {u"包车", {Kind::Modules, {u"包车系统"_qs}}},
            // The route sheet's layout is kept from the parameter window.
            {u"ZSdes", {Kind::Modules, {u"系统参数"_qs}}},
            {u"包裹物品管理", {Kind::Modules, {u"行李投保及退保办理"_qs, u"保管当班登记及结算"_qs}}},
            {u"保管费收入", {Kind::Modules, {u"保管当班登记及结算"_qs}}},
            {u"收费项目表", {Kind::Modules, {u"收费项目定义"_qs}}},
            {u"应交费用表", {Kind::Modules, {u"应交费用设定"_qs}}},
            {u"已交费用表", {Kind::Modules, {u"业主交费登记"_qs, u"车次月结"_qs}}},
            {u"客车安检", {Kind::Modules, {u"安检系统"_qs, u"车次日结"_qs}}},
            {u"客车安检表", {Kind::Modules, {u"安检系统"_qs}}},
            {u"客车检查设定表", {Kind::Modules, {u"安检系统"_qs}}},
        };
        QHash<QString, TableWriters> byTable;
        for (const auto& [table, tableWriters] : entries)
            byTable.insert(QString::fromUtf16(table).toLower(), tableWriters);
        return byTable;
    }();
    return writers;
}

const QString kPasswordRefusal = QStringLiteral("密码不能写在语句里，请用修改密码功能设定密码。");
const QString kTablesRefusal = QStringLiteral("只有系统管理员可以建立或删除表。");
// Emptied at once, the operator table would take every password with it.
const QString kOperatorsStay = QStringLiteral("操作员表不能整表清空。");
const QString kOutsideTheDialect = QStringLiteral("只有系统管理员可以执行这种语句。");

const QString kSoldTickets = QStringLiteral("已售车票");
const QString kHoldFlag = QStringLiteral("留位");

// A sold ticket is refunded, never deleted: only the administrator deletes one. Anybody who may
// write the table deletes holds, which the statement must show by its condition 标志='留位'.
QString deletionRefusal(const operator_accounts::Identity& who, const dialect::Access& access) {
    if (who.isAdministrator() || !access.tablesDeletedFrom.contains(kSoldTickets, Qt::CaseInsensitive))
        return {};
    for (const dialect::Access::FixedValue& fixed : access.deletedRowsHave) {
        if (fixed.column == u"标志" && fixed.value.toString() == kHoldFlag)
            return {};
    }
    return QStringLiteral("只有系统管理员可以删除已售车票，其他人只能删除留位。");
}

bool namesThePasswordColumn(const QStringList& names) {
    return names.contains(operator_accounts::kPasswordColumn, Qt::CaseInsensitive);
}

}  // namespace

TableWriters writersOf(const QString& table) {
    return writersByTable().value(table.toLower());
}

QString writeRefusal(const operator_accounts::Identity& who, const QString& table,
                     const QStringList& columns) {
    if (namesThePasswordColumn(columns))
        return kPasswordRefusal;
    if (who.isAdministrator())
        return {};
    const TableWriters writers = writersOf(table);
    switch (writers.kind) {
        case Kind::Everyone:
            return {};
        case Kind::Modules:
            for (const QString& module : writers.modules) {
                if (who.modules.contains(module))
                    return {};
            }
            return QStringLiteral("您没有修改%1的权限（需要%2模块之一）。")
                .arg(table, writers.modules.join(u"、"));
        case Kind::Administrator:
            break;
    }
    return QStringLiteral("只有系统管理员可以修改%1。").arg(table);
}

QString saleRefusal(const operator_accounts::Identity& who) {
    if (who.isAdministrator() || who.modules.contains(kSaleModule))
        return {};
    return QStringLiteral("您没有售票权限（需要%1模块）。").arg(kSaleModule);
}

QString refusal(const operator_accounts::Identity& who, const dialect::Translated& statement) {
    if (!statement.refusal.isEmpty())
        return statement.refusal;
    const dialect::Access& access = statement.access;
    if (statement.passedThrough) {
        if (namesThePasswordColumn(access.namesOutsideTheSubset))
            return kPasswordRefusal;
        return who.isAdministrator() ? QString() : kOutsideTheDialect;
    }
    if (namesThePasswordColumn(access.columnsWritten))
        return kPasswordRefusal;
    // The console's removal of duplicate rows drops a table and selects it back, which for the
    // operators would write the password column: it stops before the table is emptied.
    if (access.definesTables && access.tablesWritten.contains(operator_accounts::kOperatorTable))
        return kOperatorsStay;
    if (!who.isAdministrator()) {
        for (const QString& function : access.functions) {
            if (!dialect::isWorkstationFunction(function))
                return kOutsideTheDialect;
        }
        if (access.definesTables)
            return kTablesRefusal;
    }
    for (const QString& table : access.tablesWritten) {
        if (const QString refused = writeRefusal(who, table, {}); !refused.isEmpty())
            return refused;
    }
    return deletionRefusal(who, access);
}

}  // namespace authorisation
