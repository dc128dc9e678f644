/*
 * Puts three entries into the module menu: shift registration and the sale desk under the ticket
 * menu, accounting periods under the report menu. The sale desk first asks the server for
 * admission, trying once more after a server switch. A refusal is shown as information. On
 * admission it replaces the session's rights with the ones returned and shows the desk window
 * modally with a system clock.
 */
#include "sale/sale_modules.h"

#include "common/clock.h"
#include "sale/accounting_period_dialog.h"
#include "sale/accounting_period_view.h"
#include "sale/sale_desk_window.h"
#include "sale/seller_shift.h"
#include "sale/shift_window.h"
#include "server_access/server_error.h"
#include "shell/desk_context.h"
#include "shell/menu_map.h"
#include "shell/module_menu.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/station_datasets.h"

namespace {

// On the first ServerError a switch to another server is tried. If the switch fails, the error is
// shown and nothing is returned. If it succeeds, one retry is made with AfterServerSwitch, and an
// error there is shown too.
std::optional<SaleDeskAdmission> admit(DeskContext& desk) {
    Session& session = desk.session();
    try {
        return AdmitToSaleDesk(desk.server(), session.user.code, session.module.rights,
                               SaleDeskAttempt::First);
    } catch (const ServerError& error) {
        if (!desk.switchServer()) {
            desk.prompter().serverError(error);
            return std::nullopt;
        }
    }
    try {
        return AdmitToSaleDesk(desk.server(), session.user.code, session.module.rights,
                               SaleDeskAttempt::AfterServerSwitch);
    } catch (const ServerError& error) {
        desk.prompter().serverError(error);
        return std::nullopt;
    }
}

// Enters the sale desk past the rights gate: the seller's open shift decides the rights and the
// title strip, and the desk shows until the seller closes it.
void runSaleDesk(DeskContext& desk) {
    const std::optional<SaleDeskAdmission> admission = admit(desk);
    if (!admission)
        return;
    if (!admission->opens) {
        desk.prompter().information(admission->refusal);
        return;
    }
    // The session's rights are overwritten in place, and nothing here restores them when the
    // window closes.
    desk.session().module.rights = admission->rights;
    desk.setModuleTitle(admission->titleStrip);
    const SystemClock clock;
    SaleDeskWindow window(desk, admission->shiftNumber, clock, desk.dialogParent());
    // exec runs only when openDesk succeeds. Otherwise the window is dropped unseen.
    if (window.openDesk())
        window.exec();
}

// The seller's shift: opening, roll change and the settlement with finance.
void runShiftWindow(DeskContext& desk) {
    desk.setModuleTitle(QStringLiteral("售票登记、交接班、结算"));
    const SystemClock clock;
    ShiftWindow window(desk, clock, desk.dialogParent());
    if (window.openWindow())
        window.exec();
}

}  // namespace

// The accounting periods of this year, summed from the settled shifts.
std::unique_ptr<GridModule> accountingPeriods(DeskContext& desk) {
    // Today is read once when the module is built. The year shown and the date handed to the
    // dialog stay that date even when the dialog opens after midnight.
    const QDate today = QDate::currentDate();
    return std::make_unique<AccountingPeriodView>(
        desk.server(), desk.datasets().query, today.year(), [&desk, today] {
            AccountingPeriodDialog dialog(desk.server(), desk.prompter(), today, desk.dialogParent());
            return dialog.exec() == QDialog::Accepted;
        });
}

// Every handler captures desk by reference, so desk must outlive the menu entries.
void RegisterSaleModules(ModuleMenu& menu, DeskContext& desk) {
    menu.addCounterModuleEntry(menu::TicketMenu, menu::ShiftRegistration, [&desk] { runShiftWindow(desk); });
    menu.addCounterModuleEntry(menu::TicketMenu, menu::SaleDesk, [&desk] { runSaleDesk(desk); });
    menu.addGridModuleEntry(menu::ReportMenu, menu::AccountingPeriods,
                            [&desk] { return accountingPeriods(desk); });
}
