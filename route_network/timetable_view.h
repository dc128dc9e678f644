#pragma once

#include "shell/grid_module.h"

class DeskContext;

// "班次管理及报班": the timetable in the main window's grid. New and Modify open the trip form; the
// chart button, hinted "数据刷新", rebuilds today's departure table from the timetable. The routes,
// buses and bays are opened with it for the trip form's lists.
class TimetableView final : public GridModule {
  public:
    explicit TimetableView(DeskContext& desk);

    QString title() const override { return QStringLiteral("班次管理及报班"); }
    ToolbarMode toolbarMode() const override { return ToolbarMode::Full; }
    ClientDataSet& dataSet() override;
    void open() override;
    QString hint(ToolAction action) const override;
    bool run(ToolAction action) override;
    QString refreshNotice() const override;

  private:
    void refreshDepartures();

    DeskContext& desk_;
};
