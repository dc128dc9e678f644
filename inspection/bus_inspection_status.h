#pragma once

#include <QString>

class AppServer;

// An inspection of a bus stays open ("88:88" for its leaving time) until the bus departs.

// True when the bus has a passed inspection that is still open.
bool BusPassedInspection(AppServer& server, const QString& bus);

// Closes every passed open inspection of the bus with the time it left (hh:nn); a failed open
// inspection stays open, so the next inspection of the bus edits it.
QString CloseInspectionsStatement(const QString& bus, const QString& leftAt);
