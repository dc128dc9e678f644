/*
 * Proposes and corrects the span of dates an accounting period covers, and writes the period into
 * 财务期间 once the person confirms. GenerateAccountingPeriod asks first, checks whether the period
 * exists and asks again before replacing it. It then sends the delete (when replacing) and the
 * insert as one group. Server errors are shown through the prompter and give false.
 */
#include "sale/accounting_period.h"

#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "shell/prompter.h"

namespace {

QString isoDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

PeriodSpan ProposedPeriodSpan(const QDate& today) {
    // On day D the proposal runs from D−31 to D−1, so its period is the month of yesterday.
    return PeriodSpan{today.addDays(-31), today.addDays(-1)};
}

PeriodSpan CorrectedPeriodSpan(PeriodSpan span, const QDate& today) {
    // With D as the given day, a start of D−27 or later moves to D−30 while a start of D−28 stays.
    // An end of D or later becomes D−1.
    if (span.start >= today.addDays(-27))
        span.start = today.addDays(-30);
    if (span.end >= today)
        span.end = today.addDays(-1);
    return span;
}

bool GenerateAccountingPeriod(AppServer& server, Prompter& prompter, const PeriodSpan& span) {
    const QString period = span.period();
    const QString start = isoDate(span.start);
    const QString end = isoDate(span.end);
    if (!prompter.question(
            QStringLiteral("您确定要生成 财务期间[%1]的数据吗？\r\r从%2到%3").arg(period, start, end)))
        return false;
    try {
        const wire::DataSet existing = server.open(
            provider::Query, QStringLiteral("select ID from 财务期间 where 财务期间=") + sqlText(period));
        QStringList statements;
        if (!existing.rows.isEmpty()) {
            // Declining the re-sum returns false with nothing written.
            if (!prompter.question(QStringLiteral("财务期间[%1]数据已存在！是否要重新汇总？").arg(period)))
                return false;
            statements << QStringLiteral("delete from 财务期间 where 财务期间=") + sqlText(period);
        }
        // Sums only settled shifts (已结=1) whose 当班日期 falls in the span, both ends included, one
        // row per seller code and name. Each row also stores the period name and both span dates.
        statements << QStringLiteral(
                          "insert into 财务期间 "
                          "(售票员,初始现金,售票数量,售票收入,退票数量,退票金额,应结金额,实结金额,"
                          "差额,财务期间,统计起始日,统计终止日) select 当班人+' "
                          "'+B.操作员姓名,sum(转入现金),sum(售票数量),"
                          "sum(售票收入),sum(退票数量),sum(退票金额),sum(当班收入),sum(转出现金),sum(差额) "
                          "as 差额,") +
                          sqlText(period) + u',' + sqlText(start) + u',' + sqlText(end) +
                          QStringLiteral(" from 现金管理 A,操作员 B where A.已结=1 and 当班日期>=") +
                          sqlText(start) + QStringLiteral(" and 当班日期<=") + sqlText(end) +
                          QStringLiteral(" and 当班人=B.操作员代号 group by 当班人+' '+B.操作员姓名");
        server.executeGroup(statements);
    } catch (const ServerError& error) {
        prompter.serverError(error);
        return false;
    }
    return true;
}
