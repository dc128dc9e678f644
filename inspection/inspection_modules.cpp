#include "inspection/inspection_modules.h"

#include <QPointer>
#include <memory>

#include "common/clock.h"
#include "inspection/inspection_window.h"
#include "shell/desk_context.h"
#include "shell/menu_map.h"
#include "shell/module_menu.h"

void RegisterInspectionModules(ModuleMenu& menu, DeskContext& desk) {
    // The window is made once and kept with the desk, so its texts and the bus shown stay from
    // one opening to the next.
    auto window = std::make_shared<QPointer<InspectionWindow>>();
    menu.addCounterModuleEntry(menu::TicketMenu, menu::Inspection, [&desk, window] {
        static const SystemClock clock;
        desk.setModuleTitle(QStringLiteral("客车安检"));
        if (window->isNull())
            *window = new InspectionWindow(desk, clock, desk.dialogParent());
        if ((*window)->openWindow())
            (*window)->exec();
    });
}
