#include "shell/record_deletion.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>

#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "shell/prompter.h"
#include "shell/session.h"

namespace {

// How one module deletes a row: an optional query of what still refers to the row (one column,
// nothing may come back), the refusal when something does and what those rows are called in it,
// and the statements, all built from the row.
struct DeletionRule {
    QString module;
    std::function<QString(const ClientDataSet&)> references;
    QString refusal;
    QString referrers;
    std::function<QStringList(const ClientDataSet&)> statements;
};

// The refusal names at most this many of the rows that refer.
constexpr qsizetype kNamedReferrers = 10;

QString key(const ClientDataSet& row, const char16_t* field) {
    return sqlText(row.text(QString::fromUtf16(field)));
}

const QList<DeletionRule>& rules() {
    static const QList<DeletionRule> table = {
        {QStringLiteral("班次管理"),
         [](const ClientDataSet& row) {
             return QStringLiteral("select distinct 乘车日期 from 已售车票 where 车次=") + key(row, u"车次") +
                    QStringLiteral(" order by 乘车日期");
         },
         QStringLiteral("不能“删除”本车次，因为本车次已有售票记录!!"), QStringLiteral("售票的乘车日期："),
         [](const ClientDataSet& row) {
             return QStringList{QStringLiteral("delete from 站台客车 where 车次=") + key(row, u"车次")};
         }},
        {QStringLiteral("客车信息"),
         [](const ClientDataSet& row) {
             return QStringLiteral("select 车次 from 站台客车 where 进站客车=") + key(row, u"客车编号") +
                    QStringLiteral(" or 默认客车=") + key(row, u"客车编号") +
                    QStringLiteral(" order by 车次");
         },
         QStringLiteral("不能“删除”本客车，因为本客车已有安排出车记录!!"), QStringLiteral("安排了它的车次："),
         [](const ClientDataSet& row) {
             return QStringList{QStringLiteral("delete from 客车 where 客车编号=") + key(row, u"客车编号")};
         }},
        {QStringLiteral("行车线路"),
         [](const ClientDataSet& row) {
             return QStringLiteral("select 车次 from 站台客车 where 行车线路=") + key(row, u"线路编号") +
                    QStringLiteral(" order by 车次");
         },
         QStringLiteral("不能“删除”本线路，因为本线路已有行车安排!!"), QStringLiteral("走本线路的车次："),
         [](const ClientDataSet& row) {
             return QStringList{QStringLiteral("delete from 行车线路表 where 线路编号=") +
                                key(row, u"线路编号")};
         }},
        // Today's departures come from a statement, not from a table's provider: no write-back.
        {QStringLiteral("报班情况"), nullptr, QString(), QString(),
         [](const ClientDataSet& row) {
             return QStringList{QStringLiteral("delete from 发车表 where 车次=") + key(row, u"车次")};
         }},
        {QStringLiteral("卡位设定"), nullptr, QString(), QString(),
         [](const ClientDataSet& row) {
             return QStringList{QStringLiteral("delete from 站台 where 站台卡位=") + key(row, u"站台卡位")};
         }},
        {QStringLiteral("各站票价"), nullptr, QString(), QString(),
         [](const ClientDataSet& row) {
             return QStringList{
                 QStringLiteral("delete from 票价表节日 where 站点编号=") + key(row, u"站点编号"),
                 QStringLiteral("delete from 票价表 where 站点编号=") + key(row, u"站点编号")};
         }},
        {QStringLiteral("收费项目定义"), nullptr, QString(), QString(),
         [](const ClientDataSet& row) {
             return QStringList{QStringLiteral("delete from 收费项目表 where 收费项目=") +
                                key(row, u"收费项目")};
         }},
        {QStringLiteral("应交费用设定"), nullptr, QString(), QString(),
         [](const ClientDataSet& row) {
             return QStringList{
                 QStringLiteral("delete from 应交费用表 where 交费人+收费项目=") +
                 sqlText(row.text(QStringLiteral("交费人")) + row.text(QStringLiteral("收费项目")))};
         }},
    };
    return table;
}

const DeletionRule* ruleOf(const QString& module) {
    for (const DeletionRule& rule : rules()) {
        if (rule.module == module)
            return &rule;
    }
    return nullptr;
}

// The refusal with the rows that still refer to the one to delete; nothing when none does.
std::optional<QString> referencesRefusal(AppServer& server, const DeletionRule& rule,
                                         const ClientDataSet& row) {
    ClientDataSet references(provider::Query3);
    references.setCommandText(rule.references(row));
    references.open(server);
    if (references.isEmpty())
        return std::nullopt;
    QStringList named;
    for (int position = 0; position < std::min<qsizetype>(references.recordCount(), kNamedReferrers);
         ++position)
        named.append(references.rowAt(position).text(references.fields().first().name));
    QString refusal = rule.refusal + u'\n' + rule.referrers + named.join(QStringLiteral("、"));
    if (references.recordCount() > kNamedReferrers)
        refusal += QStringLiteral("等%1个").arg(references.recordCount());
    return refusal;
}

}  // namespace

RecordDeletion::RecordDeletion(AppServer& server, Session& session, Prompter& prompter)
    : server_(server), session_(session), prompter_(prompter) {}

bool RecordDeletion::deleteCurrent(ClientDataSet& grid, const QString& module) {
    if (grid.isEmpty())
        return false;
    const QString firstField = grid.fields().first().name;
    if (!prompter_.question(QStringLiteral("本笔资料:\r") + firstField + QStringLiteral("='") +
                            grid.text(firstField) + QStringLiteral("'\r\r确实要删除本笔资料吗?"))) {
        return false;
    }
    const DeletionRule* rule = ruleOf(module);
    if (module == u"包车系统" && grid.text(QStringLiteral("误车否")) == u"误车") {
        // A missed charter still holds its seats on the seat map: free them first.
        server_.execute(
            QStringLiteral("delete from desklist where DATE0+CCNO=") +
            sqlText(grid.text(QStringLiteral("包车日期")) + grid.text(QStringLiteral("所包车次"))));
    }
    if (rule == nullptr) {
        grid.deleteRecord();
        try {
            grid.applyUpdates(server_);
        } catch (const ServerError&) {
            // The server kept the row: the grid shows it again.
            grid.refresh(server_);
            throw;
        }
        return true;
    }
    if (rule->references && session_.connection.databaseKind == u"SQL") {
        if (const std::optional<QString> refusal = referencesRefusal(server_, *rule, grid)) {
            prompter_.error(*refusal);
            return false;
        }
    }
    const QStringList statements = rule->statements(grid);
    // Dependent rows (festival fares) go first, in the same group, so a stop is never left half
    // deleted.
    if (statements.size() == 1)
        server_.execute(statements.first());
    else
        server_.executeGroup(statements);
    grid.deleteRecord();
    return true;
}
