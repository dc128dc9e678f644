#pragma once

#include "reports/report_definition.h"
#include "shell/grid_module.h"

class AppServer;
class ClientDataSet;
class Clock;

// A report of the report menus in the main window's grid: its statement runs as the command text
// of the dataset, and the totals line over the rows shown is the information strip.
class ReportView final : public GridModule {
  public:
    // Shows the rows of a statement in the detail window, the given number of leading columns
    // hidden.
    using DetailShower = std::function<void(const QString& statement, int hiddenColumns)>;

    ReportView(ReportDefinition definition, AppServer& server, ClientDataSet& query, bool administrator,
               const Clock& clock, DetailShower showDetail = {});

    QString title() const override;
    ToolbarMode toolbarMode() const override;
    ClientDataSet& dataSet() override { return query_; }
    void open() override;
    PeriodPicker picker() const override { return definition_.picker; }
    QDate initialDate() const override;
    void pick(const PickedPeriod& period) override { period_ = period; }
    QString hint(ToolAction action) const override;
    bool run(ToolAction action) override;
    QString information() const override;
    bool moneyInTwoDecimals() const override { return true; }

  private:
    const ReportDefinition definition_;
    AppServer& server_;
    ClientDataSet& query_;
    const bool administrator_;
    const Clock& clock_;
    const DetailShower showDetail_;
    PickedPeriod period_;
};
