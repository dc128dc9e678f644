#include "route_network/departure_table_view.h"

#include "common/sql.h"
#include "route_network/departure_table.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "shell/prompter.h"
#include "shell/session.h"

DepartureTableView::DepartureTableView(AppServer& server, Session& session, Prompter& prompter,
                                       ClientDataSet& departures)
    : server_(server), session_(session), prompter_(prompter), departures_(departures) {}

ToolbarMode DepartureTableView::toolbarMode() const {
    return session_.user.isAdministrator() ? ToolbarMode::Full : ToolbarMode::NoDelete;
}

void DepartureTableView::open() {
    const bool administrator = session_.user.isAdministrator();
    session_.module.rights = ModuleRights{true, true, administrator, administrator, true, true};
    departures_.close();
    departures_.setCommandText(QStringLiteral("Select * from 发车表 order by 发车时间"));
    departures_.open(server_);
}

QString DepartureTableView::hint(ToolAction action) const {
    return action == ToolAction::Add ? QStringLiteral("刷新") : QString();
}

bool DepartureTableView::run(ToolAction action) {
    if (action != ToolAction::Add)
        return false;
    refresh();
    return true;
}

void DepartureTableView::refresh() {
    const int added = RefreshDepartureTable(server_);
    departures_.refresh(server_);
    prompter_.information(DeparturesRefreshedMessage(added));
}

// The table comes from a statement, not from a table's provider, so the field is written with a
// statement of its own. The field name is one the server sent with the rows.
void DepartureTableView::writeField(const QString& field, const QString& value) {
    server_.execute(QStringLiteral("update 发车表 set ") + field + QStringLiteral("=") + sqlText(value) +
                    QStringLiteral(" where 车次=") + sqlText(departures_.text(QStringLiteral("车次"))));
    departures_.refresh(server_);
}
