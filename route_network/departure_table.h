#pragma once

#include <QString>

class AppServer;

// Rebuilding today's departure table (发车表) from the timetable: departed rows ("开出") stay as
// they are; a row being checked ("是") stays untouched, counts included, while its trip still runs
// today, and drops out when it no longer does; every other row is made again from today's open
// trips. Rows being checked are never rewritten, so a sale that moves their 售出 at the same time
// is not lost. The statements run as one group, all or none. The number of rows the table gained.
int RefreshDepartureTable(AppServer& server);

// The broadcast that makes every workstation with today's departures open reload them.
inline const QString kDeparturesRefreshNotice = QStringLiteral("op_sd2allRefleshdb_Led");

// What the two views say afterwards: the departures view and the timetable view.
QString DeparturesRefreshedMessage(int added);
QString TimetableDeparturesRefreshedMessage(int added);
