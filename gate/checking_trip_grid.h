#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "gate/boarding_check.h"

class QTableWidget;
class QTableWidgetItem;

// The grid of trips being checked that the gate and the settlement sheet both show: trip, route,
// time, seats, sold, checked and bus, one row a trip, chosen a whole row at a time.
QTableWidget* NewCheckingTripGrid(const QString& objectName, const QString& hint);

// Fills the grid with the trips, keeping the chosen row; `mark` colours each cell of a trip.
void ShowCheckingTrips(QTableWidget& grid, const QList<GateTrip>& trips,
                       const std::function<void(QTableWidgetItem& cell, const GateTrip& trip)>& mark);
