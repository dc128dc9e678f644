/*
 * Registers six grid modules: the routes, fares, bays and buses views under the system menu, and
 * the timetable and departure table under the ticket menu.
 */
#include "route_network/network_modules.h"

#include "route_network/departure_table_view.h"
#include "route_network/master_data_views.h"
#include "route_network/schedule_view.h"
#include "shell/desk_context.h"
#include "shell/menu_map.h"
#include "shell/module_menu.h"
#include "shell/session.h"
#include "shell/station_datasets.h"

// Each factory builds a new view when called and captures desk by reference, so desk must outlive
// the menu entries.
void RegisterNetworkModules(ModuleMenu& menu, DeskContext& desk) {
    menu.addGridModuleEntry(menu::SystemMenu, menu::Routes, [&desk] { return RoutesView(desk); });
    menu.addGridModuleEntry(menu::SystemMenu, menu::Fares, [&desk] { return FaresView(desk); });
    menu.addGridModuleEntry(menu::SystemMenu, menu::Bays, [&desk] { return BaysView(desk); });
    menu.addGridModuleEntry(menu::SystemMenu, menu::Buses, [&desk] { return BusesView(desk); });
    menu.addGridModuleEntry(menu::TicketMenu, menu::Timetable,
                            [&desk] { return std::make_unique<ScheduleView>(desk); });
    menu.addGridModuleEntry(menu::TicketMenu, menu::Departures,
                            [&desk] { return std::make_unique<DepartureTableView>(desk); });
}
