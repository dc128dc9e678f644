/*
 * Builds and fills the table of trips being checked. NewCheckingTripGrid makes a read-only table
 * chosen a whole row at a time, with the seven headers of kTripColumns. ShowCheckingTrips rewrites
 * every cell from the GateTrip list in that same column order and lets the caller colour each cell
 * through a callback.
 */
#include "gate/checking_trip_grid.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

namespace {

const QStringList kTripColumns{QStringLiteral("车次"), QStringLiteral("线路"), QStringLiteral("时间"),
                               QStringLiteral("座位"), QStringLiteral("售出"), QStringLiteral("已检"),
                               QStringLiteral("车号")};

}  // namespace

QTableWidget* NewCheckingTripGrid(const QString& objectName, const QString& hint) {
    // The column count comes from the header list, so headers and cells stay in step.
    auto* grid = new QTableWidget(0, int(kTripColumns.size()));
    grid->setObjectName(objectName);
    grid->setHorizontalHeaderLabels(kTripColumns);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column sizes to its contents, and the last one, the bus, takes the remaining width.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setToolTip(hint);
    return grid;
}

void ShowCheckingTrips(QTableWidget& grid, const QList<GateTrip>& trips,
                       const std::function<void(QTableWidgetItem& cell, const GateTrip& trip)>& mark) {
    // The row index is kept, not the trip. If the list is reordered, a different trip ends up
    // selected.
    const int current = grid.currentRow();
    grid.setRowCount(int(trips.size()));
    for (int row = 0; row < trips.size(); ++row) {
        const GateTrip& trip = trips.at(row);
        const QStringList cells{trip.code,
                                trip.route,
                                trip.departure,
                                QString::number(trip.seats),
                                QString::number(trip.sold),
                                QString::number(trip.checked),
                                trip.bus};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            // mark runs once per cell, seven times per trip, before the cell goes into the grid.
            mark(*item, trip);
            grid.setItem(row, column, item);
        }
    }
    // If the list shrinks below the kept row, for example row 5 with only 3 trips left, no row is
    // reselected.
    if (current >= 0 && current < grid.rowCount())
        grid.selectRow(current);
}
