/*
 * Puts the timetable in the main grid without card reporting. Opening the view reloads the
 * timetable with the buses, bays and routes that the trip form's lists need. Add and Edit run
 * TripForm on the timetable, and the chart action rebuilds the departure table and reports how
 * many rows were added.
 */
#include "route_network/timetable_view.h"

#include "route_network/departure_table.h"
#include "route_network/master_data_views.h"
#include "route_network/trip_form.h"
#include "route_network/trip_save.h"
#include "server_access/client_dataset.h"
#include "shell/desk_context.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/station_datasets.h"

TimetableView::TimetableView(DeskContext& desk) : desk_(desk) {}

ClientDataSet& TimetableView::dataSet() {
    return desk_.datasets().timetable;
}

void TimetableView::open() {
    AppServer& server = desk_.server();
    for (ClientDataSet* rows : {&desk_.datasets().timetable, &desk_.datasets().buses, &desk_.datasets().bays,
                                &desk_.datasets().routes}) {
        // Closing first makes each dataset reload from the server even when it is already open.
        rows->close();
        rows->open(server);
    }
}

QString TimetableView::hint(ToolAction action) const {
    return action == ToolAction::Chart ? QStringLiteral("数据刷新") : QString();
}

QString TimetableView::refreshNotice() const {
    return kTimetableRefreshNotice;
}

bool TimetableView::run(ToolAction action) {
    switch (action) {
        case ToolAction::Add:
        case ToolAction::Edit:
            // Edit on an empty timetable does nothing, but the action still counts as handled.
            if (action == ToolAction::Edit && desk_.datasets().timetable.isEmpty())
                return true;
            RunRecordEditForm(desk_, desk_.datasets().timetable, action == ToolAction::Add,
                              [this] { return std::make_unique<TripForm>(desk_, desk_.dialogParent()); });
            return true;
        case ToolAction::Chart:
            refreshDepartures();
            return true;
        default:
            // False tells the caller that this view does not handle the action.
            return false;
    }
}

// Only the count message is shown; no refresh notice is broadcast to other views.
void TimetableView::refreshDepartures() {
    const int added = RefreshDepartureTable(desk_.server());
    desk_.prompter().information(TimetableDeparturesRefreshedMessage(added));
}
