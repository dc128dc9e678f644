/*
 * Builds the four master tables of the system settings as grid views and opens their record edit
 * forms. MasterDataView takes a Setup of title, dataset, table, form maker and column order. Add
 * and Edit open the form through RunRecordEditForm, which holds reloads of the dataset while the
 * form is shown. The fares view also carries a chart action, by button or the S key, that opens
 * the festival fare window on a FestivalFareTable made for that one run.
 */
#include "route_network/master_data_views.h"

#include "route_network/festival_fare_table.h"
#include "route_network/festival_fare_window.h"
#include "server_access/client_dataset.h"
#include "shell/desk_context.h"
#include "shell/session.h"
#include "shell/station_datasets.h"

MasterDataView::MasterDataView(DeskContext& desk, Setup setup) : desk_(desk), setup_(std::move(setup)) {}

void MasterDataView::open() {
    // Closing first means that every open() of the view fetches the rows from the server again,
    // whatever state the dataset was in.
    setup_.rows.close();
    setup_.rows.open(desk_.server());
}

QString MasterDataView::hint(ToolAction action) const {
    // Only the chart button has a hint, and only when a chart action is set.
    return action == ToolAction::Chart && chart_.run ? chart_.hint : QString();
}

bool MasterDataView::run(ToolAction action) {
    switch (action) {
        case ToolAction::Add:
            showForm(true);
            return true;
        case ToolAction::Edit:
            // Edit on an empty dataset does nothing but still counts as handled.
            if (!setup_.rows.isEmpty())
                showForm(false);
            return true;
        case ToolAction::Chart:
            if (chart_.run)
                chart_.run();
            return true;
        default:
            // Every other action returns false, as not handled here.
            return false;
    }
}

bool MasterDataView::runKey(const QString& letter) {
    // A view without a key never answers, so an empty letter cannot match an empty key.
    if (chart_.key.isEmpty() || letter != chart_.key || !chart_.run)
        return false;
    chart_.run();
    return true;
}

void MasterDataView::showForm(bool append) {
    // The broadcast lambda captures this view; the form that holds it is destroyed before showForm
    // returns.
    const MasterRecordForm::Context context{
        desk_.server(),          setup_.rows,
        desk_.recordEditState(), desk_.session().module.addMode,
        desk_.prompter(),        [this](const QString& notice) { desk_.broadcastRefresh(notice); },
    };
    // make runs inside RunRecordEditForm before showForm returns, so capturing context by
    // reference holds.
    RunRecordEditForm(desk_, setup_.rows, append, [&]() -> std::unique_ptr<RecordEditForm> {
        return setup_.makeForm(context, desk_.dialogParent());
    });
}

void RunRecordEditForm(DeskContext& desk, ClientDataSet& rows, bool append,
                       const std::function<std::unique_ptr<RecordEditForm>()>& make) {
    // Reloads are held before the form is made and released only after the inner scope has
    // destroyed it, so no refresh from another desk changes rows while a form is working on them.
    desk.holdReloads(rows);
    {
        const std::unique_ptr<RecordEditForm> form = make();
        // The new row is appended before exec, so the form opens on it.
        if (append)
            form->appendRow();
        form->exec();
    }
    desk.releaseReloads();
}

namespace {

// Turns any form constructor that takes (Context, parent) into a MakeForm; the unique_ptr to Form
// converts to one to MasterRecordForm.
template <typename Form>
MasterDataView::MakeForm makeForm() {
    return [](const MasterRecordForm::Context& context, QWidget* parent) {
        return std::make_unique<Form>(context, parent);
    };
}

}  // namespace

std::unique_ptr<MasterDataView> RoutesView(DeskContext& desk) {
    return std::make_unique<MasterDataView>(desk, MasterDataView::Setup{QStringLiteral("行车路线设定"),
                                                                        desk.datasets().routes,
                                                                        RoutesTable(),
                                                                        makeForm<RouteForm>(),
                                                                        {}});
}

std::unique_ptr<MasterDataView> FaresView(DeskContext& desk) {
    auto view = std::make_unique<MasterDataView>(
        desk, MasterDataView::Setup{
                  QStringLiteral("各站点及票价(平时价)设定"),
                  desk.datasets().fares,
                  FaresTable(),
                  makeForm<StopFareForm>(),
                  {QStringLiteral("站点编号"), QStringLiteral("站点名称"), QStringLiteral("路程"),
                   QStringLiteral("六类价"), QStringLiteral("五类价"), QStringLiteral("四类价"),
                   QStringLiteral("三类价"), QStringLiteral("二类价"), QStringLiteral("一类价")}});
    // The values are the hint, the information strip text, the letter key and the action, in the
    // order of ChartAction's fields.
    view->setChartAction(
        {QStringLiteral("设定节日票价"), QStringLiteral("按S可设定节日票价"), QStringLiteral("S"), [&desk] {
             // The table and the window live on the stack of this call, so each press makes them
             // afresh and they go when the window closes; desk is captured by reference and has to
             // outlive the view.
             FestivalFareTable table(desk.server(), desk.prompter(), desk.datasets().query,
                                     desk.datasets().fares);
             FestivalFareWindow window(table, desk.prompter(), desk.dialogParent());
             window.exec();
         }});
    return view;
}

std::unique_ptr<MasterDataView> BaysView(DeskContext& desk) {
    return std::make_unique<MasterDataView>(
        desk,
        MasterDataView::Setup{
            QStringLiteral("站台卡位信息设定"), desk.datasets().bays, BaysTable(), makeForm<BayForm>(), {}});
}

std::unique_ptr<MasterDataView> BusesView(DeskContext& desk) {
    return std::make_unique<MasterDataView>(desk, MasterDataView::Setup{QStringLiteral("客车基本信息设定"),
                                                                        desk.datasets().buses,
                                                                        BusesTable(),
                                                                        makeForm<BusForm>(),
                                                                        {}});
}
