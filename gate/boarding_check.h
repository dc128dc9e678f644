#pragma once

#include <QList>
#include <QString>

class AppServer;
class Clock;

// A trip being checked at this gate today: a row of the departure table whose checking is on.
struct GateTrip {
    QString code;
    QString route;
    QString departure;  // hh:nn
    QString bus;        // the bus that carries it
    int seats = 0;      // seats of that bus, at most 60
    int sold = 0;
    int checked = 0;
};

// What a check found, and what the gate shows of it.
struct CheckResult {
    enum class Outcome {
        Checked,
        AlreadyChecked,
        DuplicateNumber,  // two live rows with the one number
        Departed,
        Refunded,
        Held,
        NotArranged,  // the ticket's trip is not being checked here
        NoBus,
        WrongDate,
        NotSold,
        BadEntry,  // not a bar code or ticket number, or a short entry without the permission
        BusFull,
        Busy,  // another desk holds the trip's seat lock; scanning again retries
    };
    Outcome outcome = Outcome::NotSold;
    QString resultLine;
    QString message;  // empty when the gate says nothing beyond the result line

    QString ticketNo;
    QString trip;
    QString serial;  // shown after "NO."
    QString route;
    QString stop;
    QString seat;
    QString platform;
    QString departure;
    QString kind;  // 标志
    // For a ticket that was checked before: when and by whom.
    QString checkedAt;
    QString checkedBy;

    bool passed() const { return outcome == Outcome::Checked; }
};

// The check of one ticket at the gate, for the trips being checked today. A check runs under the
// trip's seat lock and writes the ticket only while it is still unchecked, so two gates that scan
// one ticket at once check it once and the later one is told it is already checked.
class BoardingCheck {
  public:
    BoardingCheck(AppServer& server, const Clock& clock, QString operatorCode, int lockMode);

    // Reads the trips whose checking is on from the departure table.
    void loadTrips();
    const QList<GateTrip>& trips() const { return trips_; }

    // A scanned bar code: nine characters.
    CheckResult scan(const QString& barcode);
    // A typed entry: a full twelve-character number, or, with the manual-check permission, trip
    // and seat (the last six characters).
    CheckResult type(const QString& entry, bool manualPermission);
    // A twelve-character ticket number.
    CheckResult check(const QString& ticketNo);

  private:
    const GateTrip* arranged(const QString& trip) const;
    CheckResult checkLocked(const QString& ticketNo, const GateTrip& trip, CheckResult result);
    QString todayText() const;
    // The seat lock of a trip today, which the sale takes too: yy-mm-dd and the trip code.
    QString lockDate() const;
    QString lockKey(const QString& trip) const;

    AppServer& server_;
    const Clock& clock_;
    QString operator_;
    int lockMode_;
    QList<GateTrip> trips_;
};
