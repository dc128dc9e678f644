#pragma once

#include <functional>

#include "shell/grid_module.h"

class AppServer;
class ClientDataSet;

// "&F.财务期间结算汇总": the accounting periods of this year, a row per seller and period, with
// the totals above the grid. "生成数据" sums a period from the settled shifts; "按财务期间汇总"
// shows one row per period.
class AccountingPeriodView final : public GridModule {
  public:
    // `generate` asks for a span and sums it; true when rows were written.
    AccountingPeriodView(AppServer& server, ClientDataSet& query, int year, std::function<bool()> generate);

    QString title() const override { return QStringLiteral("财务期间结算汇总"); }
    ToolbarMode toolbarMode() const override { return ToolbarMode::NoDelete; }
    ClientDataSet& dataSet() override { return query_; }
    void open() override;
    QString hint(ToolAction action) const override;
    QString information() const override;
    bool run(ToolAction action) override;

  private:
    void read(const QString& statement);

    AppServer& server_;
    ClientDataSet& query_;
    const int year_;
    std::function<bool()> generate_;
};
