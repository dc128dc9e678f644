/*
 * Adapts a ReportDefinition to the grid module. pick stores the chosen period, open rebuilds the
 * shared query from it and today's date, and information sums whatever rows the query currently
 * holds.
 */
#include "reports/report_view.h"

#include "common/clock.h"
#include "reports/report_totals.h"
#include "server_access/client_dataset.h"

ReportView::ReportView(ReportDefinition definition, AppServer& server, ClientDataSet& query,
                       bool administrator, const Clock& clock, DetailShower showDetail)
    : definition_(std::move(definition)),
      server_(server),
      query_(query),
      administrator_(administrator),
      clock_(clock),
      showDetail_(std::move(showDetail)) {}

QString ReportView::title() const {
    return definition_.title(period_);
}

ToolbarMode ReportView::toolbarMode() const {
    return administrator_ ? definition_.administratorMode : definition_.operatorMode;
}

QDate ReportView::initialDate() const {
    return clock_.now().date().addDays(definition_.initialDayOffset);
}

void ReportView::open() {
    // Every report entry is handed the same query dataset, so it is closed before its command text
    // is replaced.
    query_.close();
    query_.setCommandText(definition_.statement(period_, clock_.now().date()));
    query_.open(server_);
}

QString ReportView::hint(ToolAction action) const {
    return action == ToolAction::Edit && definition_.detailStatement ? QStringLiteral("详细情况") : QString();
}

bool ReportView::run(ToolAction action) {
    // The edit action is claimed whenever a detail statement exists. On an empty grid it still
    // returns true, so the grid does not act on it either.
    if (action != ToolAction::Edit || !definition_.detailStatement)
        return false;
    if (!query_.isEmpty() && showDetail_)
        showDetail_(definition_.detailStatement(query_.current()), definition_.detailHiddenColumns);
    return true;
}

QString ReportView::information() const {
    if (!definition_.totalsLine)
        return {};
    return definition_.totalsLine(SumReportRows(query_, definition_.sums));
}
