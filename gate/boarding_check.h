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
    QString target;  // the trip its passengers board instead; empty when none

    // Every sold ticket checked, or every seat of the bus taken.
    bool done() const { return checked == sold || checked == seats; }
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
        TargetWithoutSeats,  // the trip's passengers go to a trip sold without seat numbers
        NoTripChosen,        // a seat alone while several trips are checked and none is viewed
        Busy,                // another desk holds the trip's seat lock; scanning again retries
    };
    Outcome outcome = Outcome::NotSold;
    QString resultLine;
    QString message;  // empty when the gate says nothing beyond the result line

    QString ticketNo;  // after a move to another trip, the new number
    QString trip;      // the trip the passenger boards
    QString serial;    // shown after "NO."
    QString route;
    QString stop;
    QString seat;
    QString platform;
    QString departure;
    QString kind;  // 标志
    // For a ticket that was checked before: when and by whom.
    QString checkedAt;
    QString checkedBy;
    bool moved = false;  // boarded another trip with a new number and seat

    bool passed() const { return outcome == Outcome::Checked; }
    // What the gate's voice says of it: the result line without its marks.
    QString spokenWords() const;
};

// The check of tickets at the gate, for the trips being checked today. A check runs under the seat
// lock of the trip the passenger boards and writes the ticket only while it is still unchecked, so
// two gates that scan one ticket at once check it once and the later one is told it is checked.
class BoardingCheck {
  public:
    BoardingCheck(AppServer& server, const Clock& clock, QString operatorCode, int lockMode,
                  QString operatorName = {});

    // Reads the trips whose checking is on from the departure table, limited by the gate's
    // condition on 检票口 (empty: every gate).
    void loadTrips(const QString& gateCondition = {});
    const QList<GateTrip>& trips() const { return trips_; }
    const GateTrip* arranged(const QString& trip) const;

    // A scanned bar code: nine characters.
    CheckResult scan(const QString& barcode);
    // A typed entry: a full twelve-character number, or, with the manual-check permission, trip
    // and seat (the last six characters), a seat of the viewed trip (or of the one trip checked
    // here), or a trip code, which checks the whole trip.
    CheckResult type(const QString& entry, bool manualPermission, const QString& viewedTrip = {});
    // A twelve-character ticket number.
    CheckResult check(const QString& ticketNo);
    // Every unchecked ticket of a trip sold with seat numbers, at once.
    CheckResult checkWholeTrip(const QString& trip);

    // Sets the trip whose passengers this trip's tickets board (empty clears it); the target must
    // be a trip being checked here. Returns why not, empty when stored.
    QString setTarget(const QString& trip, const QString& target);

    // The first seat from 1 to `limit` that no live ticket of the trip holds today; 0 when none.
    int firstFreeSeat(const QString& trip, int limit);

    // The seat lock of a trip today, which the sale takes too: yy-mm-dd and the trip code. It is
    // also the key of the trip's seat-counter row in DeskList (DATE0+CCNO).
    QString lockKey(const QString& trip) const;

  private:
    CheckResult checkLocked(const QString& ticketNo, const GateTrip& trip, const GateTrip& boarding,
                            CheckResult result);
    QString todayText() const;

    AppServer& server_;
    const Clock& clock_;
    QString operator_;
    QString operatorName_;
    int lockMode_;
    QList<GateTrip> trips_;
};
