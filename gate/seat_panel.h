#pragma once

#include <QString>
#include <array>

class AppServer;
struct GateTrip;

// One seat of the gate's seat panel.
struct PanelSeat {
    enum class State {
        Free,
        Sold,     // sold, not yet checked
        Checked,  // checked on its own ticket
        Moved,    // checked after a move from another trip
        Held,     // a hold, not checked
    };
    State state = State::Free;
    QString text;  // the seat's two digits, its stop in brackets, and a mark for checked or held
};

// The sixty seats of the trip the gate is viewing, with its sold and checked counts.
struct SeatPanelView {
    static constexpr int kSeats = 60;

    QString trip;
    QString route;
    QString departure;
    QString bus;
    int seats = 0;
    int sold = 0;
    int checked = 0;
    std::array<PanelSeat, kSeats> labels;

    QString head() const;
    QString title() const;
};

// A free seat as the panel shows it: its two digits and an empty bracket.
QString FreeSeatLabel(int seat);

// Reads the trip's tickets of today (`today` as yyyy-mm-dd). When the trip is checked here (`row`)
// and the departure table's counts differ from the tickets, the table is set to them.
SeatPanelView readSeatPanel(AppServer& server, const QString& today, const QString& trip,
                            const GateTrip* row);
