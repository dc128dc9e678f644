#include "reports/report_modules.h"

#include "common/clock.h"
#include "reports/report_view.h"
#include "reports/ticket_list_reports.h"
#include "shell/desk_context.h"
#include "shell/menu_map.h"
#include "shell/module_menu.h"
#include "shell/session.h"
#include "shell/station_datasets.h"

namespace {

const SystemClock kWorkstationClock;

void addReport(ModuleMenu& menu, DeskContext& desk, const QString& entry, ReportDefinition (*define)()) {
    menu.addGridModuleEntry(menu::ReportMenu, entry, [&desk, define] {
        return std::make_unique<ReportView>(define(), desk.server(), desk.datasets().query,
                                            desk.session().user.isAdministrator(), kWorkstationClock);
    });
}

}  // namespace

void RegisterReportModules(ModuleMenu& menu, DeskContext& desk) {
    addReport(menu, desk, menu::TodaySoldTickets, TodaySoldTicketsReport);
    addReport(menu, desk, menu::TodayBoardedTickets, TodayBoardedTicketsReport);
    addReport(menu, desk, menu::DailySoldTickets, DailySoldTicketsReport);
    addReport(menu, desk, menu::DailyDepartedTickets, DailyDepartedTicketsReport);
}
