#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "gate/checking_bus.h"

class AppServer;
class Clock;
class Settings;

// A trip of today's departure table (发车表) as the gate's assignment lists it.
struct DepartureRow {
    QString code;          // 车次
    QString departure;     // 发车: hh:mm
    QString route;         // 线路名称
    QString kind;          // 类型
    QString bus;           // 承运客车
    int seats = 0;         // 座数
    QString checking;      // 检票: "是" while its tickets are being checked, else "否"
    QString gate;          // 检票口
    QString organisation;  // 车属单位

    bool inChecking() const;
};

// What switching a trip's checking from the gate (its list's menu, or a trip card swiped) came to:
// the corner notice to show and the line to speak.
struct TripCheckingSwitch {
    enum class Outcome {
        UnknownTrip,      // no trip has the card (or the code)
        NotRunning,       // the trip does not run today
        NotInDepartures,  // not even after the departure table was refreshed
        Departed,
        Started,
        Stopped,
    };
    Outcome outcome = Outcome::UnknownTrip;
    int noticeKind = 0;  // a NoticeKind of shell/notice.h
    QString notice;
    QString voice;  // "" when nothing is said; the card link puts its "PLAY-TEXT-" in front
};

// Which trips are being checked at this gate, and with which bus: the listing of today's departures
// at the workstation's gates, and the switch that puts a trip into checking with its bus (and its
// sold and checked counts) or takes it out again.
class GateAssignment {
  public:
    enum class Change { Started, Stopped, Unchanged };
    // Asks for the bus of a trip going into checking, proposing one; an answer without a bus code
    // leaves the trip out of checking.
    using BusQuestion = std::function<CheckingBus(const CheckingBus& proposed)>;

    GateAssignment(AppServer& server, const Clock& clock, Settings& settings);

    // The workstation's gate filter (LedLX); a new one counts from the next load().
    QString gateFilter() const;
    void setGateFilter(const QString& filter);

    // Reads the trips not yet departed at the workstation's gates, by departure time.
    void load();
    const QList<DepartureRow>& rows() const { return rows_; }
    // The codes of the listed trips being checked, joined with ",".
    QString arrangedTrips() const;
    // Where the list opens: the first trip leaving in this ten minutes, else the first of this
    // hour, else the last; -1 for an empty list.
    int initialRow() const;
    // The listed row of the trip, -1 when it is not listed.
    int rowOf(const QString& code) const;

    // The bus offered for a trip going into checking: the row's own bus, else for a trip sold by
    // seat the bus that came in for it today (站台客车's 进站客车).
    CheckingBus proposedBus(const DepartureRow& row);
    // Enter on a listed row: a trip out of checking goes in with the bus `askBus` gives (settled
    // as SettledBus says) and the tickets sold and checked so far; a trip in checking comes out at
    // once, its counts kept. The list is read again after a change.
    Change toggle(int row, const BusQuestion& askBus);

    // Rebuilds today's departure table, reads the list again and says how many trips it gained.
    QString refresh();

    // The gate's own switch, by a trip card's number or a trip code: a trip that runs today and
    // has not left goes into checking with the bus that came in for it, or comes out of it.
    TripCheckingSwitch toggleTripChecking(const QString& key, bool byCard);

  private:
    // 检票 of the trip in the departure table; nothing when it has no row there.
    std::optional<QString> checkingState(const QString& code);
    void startChecking(const QString& code, const CheckingBus& bus);
    void stopChecking(const QString& code);
    QString todayText() const;

    AppServer& server_;
    const Clock& clock_;
    Settings& settings_;
    QList<DepartureRow> rows_;
};
