/*
 * Builds a grid of seat labels numbered from 1, kSeatsPerRow to a row, and repaints them from a
 * SeatMap. Each label carries its seat number as a dynamic property. The panel filters every
 * label's events and turns presses, double clicks and context-menu requests into signals that
 * carry that number. The constructor paints a default-constructed SeatMap, so the labels are set
 * up before any caller paints. seatLabel and paint index labels_ by seat minus one, so seat
 * numbers run from 1 to SeatMap::kSeats.
 */
#include "sale/seat_map_panel.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Property that tags each label with its seat number; eventFilter reads it back to tell seat
// labels apart from anything else it sees.
constexpr const char* kSeatProperty = "seat";

}  // namespace

SeatMapPanel::SeatMapPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("seatMap"));
    setFrameShape(QFrame::StyledPanel);
    setToolTip(QStringLiteral("双击指定号位，可出售该车票"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xfa));
    setPalette(background);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    QFont seatFont = font();
    seatFont.setPointSize(seatFont.pointSize() + 1);
    seatFont.setBold(true);
    for (int seat = 1; seat <= SeatMap::kSeats; ++seat) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("seat%1").arg(seat));
        label->setProperty(kSeatProperty, seat);
        label->setFont(seatFont);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumHeight(30);
        label->setAutoFillBackground(true);
        label->installEventFilter(this);
        // Seat 8 lands at row 0, column 7; seat 9 wraps to row 1, column 0.
        grid->addWidget(label, (seat - 1) / kSeatsPerRow, (seat - 1) % kSeatsPerRow);
        labels_.append(label);
    }
    paint(SeatMap());
}

// Free breaks out of the switch to the blue returned below, which also catches any value the cases
// do not name.
QColor SeatMapPanel::colourOf(SeatState state) {
    switch (state) {
        case SeatState::Sold:
            return QColor(0xd0, 0x10, 0x10);
        case SeatState::Held:
            return QColor(0xc8, 0x9b, 0x00);
        case SeatState::Free:
            break;
    }
    return QColor(0x10, 0x30, 0xc0);
}

void SeatMapPanel::paint(const SeatMap& map) {
    for (int seat = 1; seat <= SeatMap::kSeats; ++seat) {
        const SeatLabel& shown = map.label(seat);
        QLabel* label = seatLabel(seat);
        label->setText(shown.caption);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colourOf(shown.state));
        colours.setColor(QPalette::Window, Qt::white);
        label->setPalette(colours);
        // A hidden seat keeps its place, so the rows stay where the seller expects them.
        QSizePolicy policy = label->sizePolicy();
        // Set on every paint, so a label keeps its grid cell even while hidden.
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
        label->setVisible(shown.visible);
    }
}

QLabel* SeatMapPanel::seatLabel(int seat) const {
    // Seat 1 is labels_.at(0).
    return labels_.at(seat - 1);
}

bool SeatMapPanel::eventFilter(QObject* watched, QEvent* event) {
    const QVariant seat = watched->property(kSeatProperty);
    // Objects without the property are not seat labels and go straight to the base filter.
    if (!seat.isValid())
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A press is not consumed; it goes on through the base filter to the label.
            emit seatPressed(seat.toInt());
            break;
        case QEvent::MouseButtonDblClick:
            emit seatDoubleClicked(seat.toInt());
            // The double click is consumed here, after the signal.
            return true;
        case QEvent::ContextMenu:
            // The seat is pressed first, so listeners select it before the menu is requested; the
            // event is then consumed.
            emit seatPressed(seat.toInt());
            emit seatMenuRequested(seat.toInt(), static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            break;
    }
    return QFrame::eventFilter(watched, event);
}
