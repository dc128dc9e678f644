#pragma once

#include <QString>

class AppServer;

// Whether the bus has an open inspection that it passed: the trip settlement sheet of a station
// that needs inspections prints only for such a bus.
bool BusPassedInspection(AppServer& server, const QString& bus);
