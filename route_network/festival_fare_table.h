#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "route_network/festival_fares.h"

class AppServer;
class ClientDataSet;
class Prompter;

// The festival fare table (票价表节日) as its window keeps it: the festival dates, the listing of
// one date's rows, and the changes to them. A date is made from the fare table or from the copied
// date, raised by a percentage, deleted, or every date cleared; a row's six fares are corrected
// one row at a time. Each change is sent in one all-or-none group, so a date is never half made
// or half raised, and the listing then holds what the server stored.
//
// Refusals and questions go to the person through the prompter. A call the server refuses throws
// ServerError; the dates and the listing then still say what the server holds.
//
// `listing` is borrowed while the table is open: every row of every date, ordered by stop code and
// filtered to the listed date. `fareTable` holds the ordinary fares that a new date copies.
class FestivalFareTable {
  public:
    FestivalFareTable(AppServer& server, Prompter& prompter, ClientDataSet& listing,
                      ClientDataSet& fareTable);

    // Reads the dates and every row and lists the earliest date; nothing is copied.
    void open();
    // Gives the listing back closed.
    void close();

    // The dates in the order they were read, a date made since at the end.
    const QStringList& dates() const { return dates_; }
    const QString& listedDate() const { return listedDate_; }
    const QString& copiedDate() const { return copiedDate_; }
    ClientDataSet& listing() { return listing_; }

    void list(const QString& date);

    // Every stop of the fare table under a new date, which is then listed. False when the date is
    // refused or the fare table has no stop.
    bool addDate(const QString& date);
    // Remembers the listed date for pasteDate().
    void copyListedDate();
    // The copied date's rows under a new date, which is then listed. False when refused.
    bool pasteDate(const QString& date);
    // Deletes a date after asking; the date that takes its place in the list is listed. A date
    // that is not in the list is left alone without a question. False when nothing was deleted.
    bool deleteDate(const QString& date);
    // Deletes every date after asking. False when the person said no.
    bool clear();
    // Raises the listed rows, of the class chosen in the class list or of all six, to whole yuan
    // after asking. `choice` is the chosen text, empty when none is chosen.
    void raise(const QString& choice, int percent);
    // Stores six fares in the listed row under the cursor; nothing is sent when they are its own.
    void saveRow(const ClassFares& fares);

  private:
    void reload(const QString& date);
    void makeDate(const QString& date, const QList<FestivalFareRow>& rows);

    AppServer& server_;
    Prompter& prompter_;
    ClientDataSet& listing_;
    ClientDataSet& fareTable_;
    QStringList dates_;
    QString listedDate_;
    QString copiedDate_;
};
