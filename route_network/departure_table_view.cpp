#include "route_network/departure_table_view.h"

#include "common/sql.h"
#include "route_network/departure_table.h"
#include "route_network/departure_time.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "shell/desk_context.h"
#include "shell/field_checks.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/station_datasets.h"

DepartureTableView::DepartureTableView(DeskContext& desk) : desk_(desk) {}

ClientDataSet& DepartureTableView::dataSet() {
    return desk_.datasets().departures;
}

ToolbarMode DepartureTableView::toolbarMode() const {
    return desk_.session().user.isAdministrator() ? ToolbarMode::Full : ToolbarMode::NoDelete;
}

void DepartureTableView::open() {
    const bool administrator = desk_.session().user.isAdministrator();
    desk_.session().module.rights = ModuleRights{true, true, administrator, administrator, true, true};
    ClientDataSet& departures = dataSet();
    departures.close();
    departures.setCommandText(QStringLiteral("Select * from 发车表 order by 发车时间"));
    departures.open(desk_.server());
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
    const int added = RefreshDepartureTable(desk_.server());
    dataSet().refresh(desk_.server());
    desk_.broadcastRefresh(kDeparturesRefreshNotice);
    desk_.prompter().information(DeparturesRefreshedMessage(added));
}

// What the gate, the sale desk and the settlement sheet read from a row: a departure time of the
// day, a check state they know, and counts of seats and passengers.
std::optional<QString> DepartureTableView::fieldRefusal(const QString& field, const QString& value) const {
    if (field == u"发车时间" && !DepartureMinutes(value))
        return QStringLiteral("发车时间格式不对，必须为5位，如“13:05”“08:02”！");
    if (field == u"检票" && !QStringList{u"否"_qs, u"是"_qs, u"开出"_qs}.contains(value))
        return QStringLiteral("“检票”只能是“否”、“是”或“开出”。");
    if (field == u"座位数" || field == u"售出" || field == u"已检")
        return IntegerRangeRefusal(value, field, 0, 9999);
    return std::nullopt;
}

// The table comes from a statement, not from a table's provider, so the field is written with a
// statement of its own, as a literal of the field's type. The field name is one the server sent
// with the rows.
void DepartureTableView::writeField(const QString& field, const QString& value) {
    ClientDataSet& departures = dataSet();
    const wire::Field& column = departures.fields().at(RecordView::requireIndex(departures.fields(), field));
    desk_.server().execute(QStringLiteral("update 发车表 set ") + field + QStringLiteral("=") +
                           FieldValueLiteral(column, value) + QStringLiteral(" where 车次=") +
                           sqlText(departures.text(QStringLiteral("车次"))));
    departures.refresh(desk_.server());
}
