#pragma once

#include <QByteArray>

#include "appserver/engine/engine.h"

namespace board {

// The trips of today's departure table that the gate is checking, ordered by departure time, as
// the board's JSON: {"trips": [{"gate", "departure", "trip", "route", "bus", "seats", "sold",
// "checked"}, ...]}. One fixed select; throws engine::StatementError when the database refuses it.
QByteArray readCheckingTrips(engine::Connection& db);

}  // namespace board
