/*
 * Adds two counter menu entries, each of which opens a modal window with a system clock: the check
 * gate, and the trip settlement sheet.
 */
#include "gate/gate_modules.h"

#include "common/clock.h"
#include "gate/gate_window.h"
#include "gate/settlement_sheet_window.h"
#include "shell/desk_context.h"
#include "shell/menu_map.h"
#include "shell/module_menu.h"

namespace {

// The clock lives on the stack for the whole exec(), and the window runs only if openWindow()
// succeeded.
void runGateWindow(DeskContext& desk) {
    desk.setModuleTitle(QStringLiteral("入站检票"));
    const SystemClock clock;
    GateWindow window(desk, clock, desk.dialogParent());
    if (window.openWindow())
        window.exec();
}

void runSettlementSheet(DeskContext& desk) {
    desk.setModuleTitle(QStringLiteral("车次日结单"));
    const SystemClock clock;
    SettlementSheetWindow window(desk, clock, desk.dialogParent());
    if (window.openWindow())
        window.exec();
}

}  // namespace

// The lambdas capture desk by reference, so desk must outlive these menu entries.
void RegisterGateModules(ModuleMenu& menu, DeskContext& desk) {
    menu.addCounterModuleEntry(menu::TicketMenu, menu::GateCheck, [&desk] { runGateWindow(desk); });
    menu.addCounterModuleEntry(menu::TicketMenu, menu::TripSheet, [&desk] { runSettlementSheet(desk); });
}
