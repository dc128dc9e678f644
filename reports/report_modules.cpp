/*
 * Registers the fixed-statement reports in the report menu. Each entry builds a fresh ReportView
 * from its definition function when picked, handing it the desk's server, the station's shared
 * query dataset and the workstation clock. A drill-down opens its statement on a separate Query0
 * dataset and hands those rows to a modal-parented detail window.
 */
#include "reports/report_modules.h"

#include "common/clock.h"
#include "reports/report_view.h"
#include "reports/ticket_list_reports.h"
#include "reports/trip_settlement_reports.h"
#include "sale/detail_window.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/desk_context.h"
#include "shell/menu_map.h"
#include "shell/module_menu.h"
#include "shell/session.h"
#include "shell/station_datasets.h"

namespace {

const SystemClock kWorkstationClock;

// A drill-down's rows in the detail window, on a dataset of their own so that the report's rows stay.
void showDetail(DeskContext& desk, const QString& statement, int hiddenColumns) {
    ClientDataSet rows(provider::Query0);
    rows.setCommandText(statement);
    rows.open(desk.server());
    DetailWindow(desk.dialogParent()).showRows(rows, {}, hiddenColumns);
}

// define is a plain function pointer called on every pick, so each view gets a new definition.
// desk is captured by reference and must outlive the menu's entries.
void addReport(ModuleMenu& menu, DeskContext& desk, const QString& entry, ReportDefinition (*define)()) {
    menu.addGridModuleEntry(menu::ReportMenu, entry, [&desk, define] {
        // The administrator flag is read at pick time, so the toolbar mode follows the user signed
        // in at that moment.
        return std::make_unique<ReportView>(define(), desk.server(), desk.datasets().query,
                                            desk.session().user.isAdministrator(), kWorkstationClock,
                                            [&desk](const QString& statement, int hiddenColumns) {
                                                showDetail(desk, statement, hiddenColumns);
                                            });
    });
}

}  // namespace

void RegisterReportModules(ModuleMenu& menu, DeskContext& desk) {
    addReport(menu, desk, menu::TodaySoldTickets, TodaySoldTicketsReport);
    addReport(menu, desk, menu::TodayBoardedTickets, TodayBoardedTicketsReport);
    addReport(menu, desk, menu::DailySoldTickets, DailySoldTicketsReport);
    addReport(menu, desk, menu::DailyDepartedTickets, DailyDepartedTicketsReport);
    addReport(menu, desk, menu::TodayTripSheets, TodayTripSheetsReport);
    addReport(menu, desk, menu::PastTripSheets, PastTripSheetsReport);
    addReport(menu, desk, menu::OverboardedTripSheets, OverboardedTripSheetsReport);
}
