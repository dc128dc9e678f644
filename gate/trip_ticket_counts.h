#pragma once

#include <QString>

class AppServer;

// What the departure table counts of a trip's tickets today (`today` as yyyy-mm-dd), in passengers.
// Sold: live tickets with a fare that have not departed.
qint64 CountSoldTickets(AppServer& server, const QString& today, const QString& trip);
// Checked: live tickets with a fare and a check time; for a trip sold without seat numbers, live
// tickets marked checked.
qint64 CountCheckedTickets(AppServer& server, const QString& today, const QString& trip);
