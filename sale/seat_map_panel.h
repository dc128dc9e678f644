#pragma once

#include <QColor>
#include <QFrame>
#include <QList>

#include "sale/seat_map.h"

class QLabel;

// The 60 seat labels of the sale desk, 8 to a row, painted from a SeatMap: free seats blue, sold
// red, held yellow, seats beyond the bus's seat count hidden. A press, a double click and the
// context menu on a seat are passed on with its number.
class SeatMapPanel : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kSeatsPerRow = 8;

    explicit SeatMapPanel(QWidget* parent = nullptr);

    void paint(const SeatMap& map);
    // Seats are numbered from 1.
    QLabel* seatLabel(int seat) const;
    static QColor colourOf(SeatState state);

  signals:
    void seatPressed(int seat);
    void seatDoubleClicked(int seat);
    void seatMenuRequested(int seat, const QPoint& globalPosition);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QList<QLabel*> labels_;
};
