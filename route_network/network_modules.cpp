#include "route_network/network_modules.h"

#include "route_network/master_data_views.h"
#include "route_network/timetable_view.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"

void RegisterNetworkModules(MainWindow& desk) {
    desk.addGridModuleEntry(menu::SystemMenu, menu::Routes, [&desk] { return RoutesView(desk); });
    desk.addGridModuleEntry(menu::SystemMenu, menu::Fares, [&desk] { return FaresView(desk); });
    desk.addGridModuleEntry(menu::SystemMenu, menu::Bays, [&desk] { return BaysView(desk); });
    desk.addGridModuleEntry(menu::SystemMenu, menu::Buses, [&desk] { return BusesView(desk); });
    desk.addGridModuleEntry(menu::TicketMenu, menu::Timetable,
                            [&desk] { return std::make_unique<TimetableView>(desk); });
}
