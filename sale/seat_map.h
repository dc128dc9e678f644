#pragma once

#include <QDate>
#include <QString>
#include <array>

class AppServer;

enum class SeatState { Free, Sold, Held };

// One seat of the map as the desk shows it: "<nn>[      ]" free, "<nn>[<stop>]" sold or held,
// "<nn>[预留]" kept back below the first seat on sale.
struct SeatLabel {
    SeatState state = SeatState::Free;
    QString caption;
    bool visible = false;
};

// The seat map of the chosen trip and travel date: 60 seats, of which the bus's seat count are
// shown. Seats below the first seat on sale are held back. Painted from the live rows of 已售车票
// (every row that is not a refund); a trip sold without seat numbers has no map, only its count of
// rows, refunds included, which numbers its next ticket.
class SeatMap {
  public:
    static constexpr int kSeats = 60;

    SeatMap();

    // Every seat free, those below firstSeat held as "预留", seats up to seatCount visible; no trip.
    void reset(int seatCount, int firstSeat);
    // Reads the trip's rows and paints them over a reset map.
    void load(AppServer& server, QDate travelDate, const QString& trip);
    void paint(int seat, SeatState state, const QString& text);

    // Seats are numbered from 1; outside 1 … 60 a seat reads as held and invisible.
    SeatState state(int seat) const;
    const SeatLabel& label(int seat) const;

    // The trip had a sold or held row when the map was last loaded.
    bool tripHasRows() const { return tripRowCount_ != 0; }
    // Rows counted at the last load: live rows of a seat-numbered trip, every row of a no-seat trip.
    int tripRowCount() const { return tripRowCount_; }

  private:
    void paintLabel(int seat, SeatState state, bool visible, const QString& text);

    std::array<SeatLabel, kSeats> labels_;
    int seatCount_ = 0;
    int firstSeat_ = 1;
    int tripRowCount_ = 0;
};

// "<nn>[      ]" for a free seat, "<nn>[<text>]" otherwise.
QString SeatCaption(int seat, SeatState state, const QString& text);

// What today's departure table says of a trip that no longer sells today: "已结算开出!" when it
// departed, "停开!" when it is stopped; empty otherwise.
QString ReadTripDayState(AppServer& server, const QString& trip);
