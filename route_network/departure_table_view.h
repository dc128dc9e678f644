#pragma once

#include "route_network/departure_table.h"
#include "shell/grid_module.h"

class DeskContext;

// "&8.报班情况": today's departure table 发车表 in the shared grid. Its rights do not come from the
// rights table: everybody may refresh, find and print; only the administrator may edit and delete.
// The add button, hinted "刷新", rebuilds the table from the timetable. Every change is announced,
// so the other desks' open departure tables show it.
class DepartureTableView final : public GridModule {
  public:
    explicit DepartureTableView(DeskContext& desk);

    QString title() const override { return QStringLiteral("今日发车(报班)情况"); }
    ToolbarMode toolbarMode() const override;
    ClientDataSet& dataSet() override;
    void open() override;
    QString hint(ToolAction action) const override;
    bool run(ToolAction action) override;
    QString refreshNotice() const override { return kDeparturesRefreshNotice; }
    bool hasFieldEditor() const override { return true; }
    std::optional<QString> fieldRefusal(const QString& field, const QString& value) const override;
    void writeField(const QString& field, const QString& value) override;

  private:
    void refresh();

    DeskContext& desk_;
};
