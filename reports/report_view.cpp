#include "reports/report_view.h"

#include "common/clock.h"
#include "reports/report_totals.h"
#include "server_access/client_dataset.h"

ReportView::ReportView(ReportDefinition definition, AppServer& server, ClientDataSet& query,
                       bool administrator, const Clock& clock)
    : definition_(std::move(definition)),
      server_(server),
      query_(query),
      administrator_(administrator),
      clock_(clock) {}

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
    query_.close();
    query_.setCommandText(definition_.statement(period_, clock_.now().date()));
    query_.open(server_);
}

QString ReportView::information() const {
    if (!definition_.totalsLine)
        return {};
    return definition_.totalsLine(SumReportRows(query_, definition_.sums));
}
