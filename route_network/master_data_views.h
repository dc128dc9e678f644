#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "route_network/master_record_forms.h"
#include "shell/grid_module.h"

class DeskContext;

// A master table (routes, fares, bays, buses) in the main window's shared grid. New and Modify
// open the table's record edit form on the grid's row; the main window's delete, find, filter and
// print work on the rows as they do for any grid.
class MasterDataView final : public GridModule {
  public:
    using MakeForm =
        std::function<std::unique_ptr<MasterRecordForm>(const MasterRecordForm::Context&, QWidget*)>;
    struct Setup {
        QString title;
        ClientDataSet& rows;
        const MasterTable& table;
        MakeForm makeForm;
        QStringList columnOrder;
    };
    // The chart button and the letter key that open a window of the table's own, with the hint
    // of the button and the text of the information strip.
    struct ChartAction {
        QString hint;
        QString information;
        QString key;
        std::function<void()> run;
    };

    MasterDataView(DeskContext& desk, Setup setup);
    void setChartAction(ChartAction action) { chart_ = std::move(action); }

    QString title() const override { return setup_.title; }
    ToolbarMode toolbarMode() const override { return ToolbarMode::Full; }
    ClientDataSet& dataSet() override { return setup_.rows; }
    void open() override;
    QString hint(ToolAction action) const override;
    QString information() const override { return chart_.information; }
    QStringList columnOrder() const override { return setup_.columnOrder; }
    bool run(ToolAction action) override;
    bool runKey(const QString& letter) override;
    QString refreshNotice() const override { return setup_.table.refreshNotice; }

    // Opens the record edit form; with `append` on a new empty row.
    void showForm(bool append);

  private:
    DeskContext& desk_;
    Setup setup_;
    ChartAction chart_;
};

// Shows a record edit form made by `make` on the current row of `rows` (on a new appended row with
// `append`). Refreshes of `rows` from other desks wait until it closes.
void RunRecordEditForm(DeskContext& desk, ClientDataSet& rows, bool append,
                       const std::function<std::unique_ptr<RecordEditForm>()>& make);

// The four master tables of the menu "&A.系统设定".
std::unique_ptr<MasterDataView> RoutesView(DeskContext& desk);
std::unique_ptr<MasterDataView> FaresView(DeskContext& desk);
std::unique_ptr<MasterDataView> BaysView(DeskContext& desk);
std::unique_ptr<MasterDataView> BusesView(DeskContext& desk);
