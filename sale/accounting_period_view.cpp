/*
 * A grid module over 财务期间 for one year. open lists every row of the year, Edit reloads the same
 * data set summed per period, and Add runs the given generator and then reloads. information
 * totals the two ticket counts and the five amounts over whatever rows the data set holds, so
 * after Edit it totals the per-period rows.
 */
#include "sale/accounting_period_view.h"

#include "common/sql.h"
#include "sale/ticket_counts.h"
#include "server_access/client_dataset.h"

namespace {

// The names of the columns that information sums. The Edit query aliases its sums to these same
// names, so the totals still find them.
const QStringList kCounts{QStringLiteral("售票数量"), QStringLiteral("退票数量")};
const QStringList kAmounts{QStringLiteral("售票收入"), QStringLiteral("退票金额"), QStringLiteral("应结金额"),
                           QStringLiteral("实结金额"), QStringLiteral("差额")};

}  // namespace

AccountingPeriodView::AccountingPeriodView(AppServer& server, ClientDataSet& query, int year,
                                           std::function<bool()> generate)
    : server_(server), query_(query), year_(year), generate_(std::move(generate)) {}

void AccountingPeriodView::read(const QString& statement) {
    // Closes first, because the one data set is reused for every statement.
    query_.close();
    query_.setCommandText(statement);
    query_.open(server_);
}

// Matches the year against the first four characters of 财务期间, which period() writes as yyyy-MM.
void AccountingPeriodView::open() {
    // Every column but the row number the database keeps.
    read(QStringLiteral(
             "select 财务期间,统计起始日,统计终止日,售票员,初始现金,售票数量,售票收入,退票数量,退票金额,"
             "应结金额,实结金额,差额 from 财务期间  where left(财务期间,4)= ") +
         sqlText(QString::number(year_)) + QStringLiteral(" order by 财务期间"));
}

QString AccountingPeriodView::hint(ToolAction action) const {
    switch (action) {
        case ToolAction::Add:
            return QStringLiteral("生成数据");
        case ToolAction::Edit:
            return QStringLiteral("按财务期间汇总");
        default:
            return {};
    }
}

// "合计: 售票数量:n张 售票收入:x元 …" over the rows shown.
QString AccountingPeriodView::information() const {
    // Counts add up as integers and amounts as Money, all starting from zero, so with no rows
    // every total is 0.
    qint64 counts[2] = {0, 0};
    Money amounts[5];
    for (int row = 0; row < query_.recordCount(); ++row) {
        const RecordView cells = query_.rowAt(row);
        for (int i = 0; i < 2; ++i)
            counts[i] += cells.integer(kCounts[i]);
        for (int i = 0; i < 5; ++i)
            amounts[i] = amounts[i] + cells.money(kAmounts[i]);
    }
    // Only the last amount, the settlement difference, is padded to 12 characters.
    return QStringLiteral(
               "合计: 售票数量:%1张 售票收入:%2元 退票数量:%3张 退票金额:%4元 应结金额:%5元 "
               "实结金额:%6元 结算差额:%7元")
        .arg(counts[0])
        .arg(TwoDecimals(amounts[0]))
        .arg(counts[1])
        .arg(TwoDecimals(amounts[1]), TwoDecimals(amounts[2]), TwoDecimals(amounts[3]),
             TwoDecimals(amounts[4]).rightJustified(12));
}

bool AccountingPeriodView::run(ToolAction action) {
    const QString year = sqlText(QString::number(year_));
    switch (action) {
        case ToolAction::Add:
            // Reopens the year only when rows were written; the action counts as handled either
            // way.
            if (generate_())
                open();
            return true;
        case ToolAction::Edit:
            read(QStringLiteral(
                     "select 财务期间,sum(初始现金)as 初始现金,sum(售票数量)as 售票数量,sum(售票收入)as "
                     "售票收入,sum(退票数量)as 退票数量,sum(退票金额)as 退票金额,sum(应结金额)as "
                     "应结金额,sum(实结金额)as 实结金额,sum(差额)as 差额 from 财务期间  where "
                     "left(财务期间,4)= ") +
                 year + QStringLiteral(" group by 财务期间 order by 财务期间"));
            return true;
        // Any other action returns false, meaning it is not handled here.
        default:
            return false;
    }
}
