#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

#include "sale/sale_desk.h"
#include "sale/sale_reprints.h"
#include "sale/seat_actions.h"
#include "shell/session_server.h"

class DataSetModel;
class DeskContext;
class HoldDialog;
class NumberConfirmDialog;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class RefundWindow;
class QTableView;
class SeatMapPanel;
class SeatNumberDialog;

// The sale desk's counter window: travel date, destination and trip, the trip's seat map, fares and
// counts, the money received and the result of the last sale, with the seller's recent tickets
// below. It is worked from the numeric keypad: "+" and "-" step through what the focused control
// offers, "*" goes to the date, "." to the destination, space to the trip and Enter moves on. The
// window reads its controls, asks SaleDesk and shows the answer.
class SaleDeskWindow : public QDialog {
    Q_OBJECT
  public:
    // shiftNumber: the seller's open shift, empty for a seller who may only look and hold.
    SaleDeskWindow(DeskContext& desk, const QString& shiftNumber, const Clock& clock,
                   QWidget* parent = nullptr);
    ~SaleDeskWindow() override;

    // Reads the seller's counters, pending tickets and the destinations, and starts on today; false
    // when the server could not be asked (the person was told).
    bool openDesk();

    SaleDesk& saleDesk() { return desk_; }

    QDateEdit* travelDateEdit = nullptr;
    QLabel* saleKindLabel = nullptr;
    QLabel* calendarLabel = nullptr;
    QLabel* clockLabel = nullptr;
    QComboBox* stopChoice = nullptr;
    QRadioButton* allTripsButton = nullptr;
    QRadioButton* expressTripsButton = nullptr;
    QRadioButton* ordinaryTripsButton = nullptr;
    QLineEdit* tripCodeEdit = nullptr;
    QLineEdit* stopNameEdit = nullptr;
    QLineEdit* departureEdit = nullptr;
    QLineEdit* distanceEdit = nullptr;
    QLineEdit* fareClassEdit = nullptr;
    QLineEdit* routeEdit = nullptr;
    QLineEdit* busEdit = nullptr;
    QTableView* tripGrid = nullptr;
    SeatMapPanel* seatMap = nullptr;
    QLineEdit* fullFareEdit = nullptr;
    QLineEdit* halfFareEdit = nullptr;
    QLineEdit* fareFloatEdit = nullptr;
    QLineEdit* subtotalEdit = nullptr;
    QSpinBox* fullCountSpin = nullptr;
    QSpinBox* halfCountSpin = nullptr;
    QPushButton* insuranceSwitch = nullptr;
    QLineEdit* receivedEdit = nullptr;
    QLineEdit* runningTotalEdit = nullptr;
    QPushButton* refundButton = nullptr;
    QPushButton* holdButton = nullptr;
    QPushButton* sellButton = nullptr;
    QPushButton* continueButton = nullptr;
    QPushButton* voidTicketsButton = nullptr;
    QRadioButton* localModeButton = nullptr;
    QRadioButton* remoteModeButton = nullptr;
    QFrame* resultPanel = nullptr;
    QLabel* resultLine = nullptr;
    QLabel* timeTakenLine = nullptr;
    QLabel* changeDueLine = nullptr;
    QLabel* printLine = nullptr;
    QTableView* ticketGrid = nullptr;
    QLabel* hintStrip = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void buildWindow();
    QWidget* buildChoicePanel();
    QWidget* buildSalePanel();
    void watchControls();

    // What happens when the focus enters a control.
    void enterDate();
    void enterStop();
    void enterTrip();
    void enterFullCount();
    void enterHalfCount();
    void enterReceived();
    void showHint(QWidget* focused);

    void travelDateChosen(QDate date);
    void showTravelDate(const TravelDate& travel);
    void fillStops();
    void stopChosen(int index);
    void showTripDetails();
    void countsChanged();
    void leaveTripGrid();

    bool handleKey(QWidget* target, QKeyEvent* event);
    bool pressEnter(QWidget* target);
    void step(QWidget* target, int by);
    void moveTripRow(int by);

    SaleRequest request() const;
    void sellByCount();
    void sellSeat(int seat);
    void chooseSeatToSell();
    void showSaleResult(const SaleResult& result);
    void printTickets(bool insuranceSlips);
    void seatPressed(int seat);
    void showSeatMenu(int seat, const QPoint& position);
    void showTicketMenu(const QPoint& position);
    void continueSelling();
    void refund();
    void refundSeat(int seat);
    void runRefundWindow(RefundWindow& window);
    void repaintSeatMap();
    void toggleInsurance();
    void clearRunningTotal();
    void otherDeskSold();

    // Holds, seat actions, void tickets and reprints.
    void holdByCount();
    void holdPressedSeat(int seat);
    void holdTypedSeat();
    void sellHeldSeat(int seat);
    void deleteSeat(int seat);
    void showSeatInformation(int seat);
    void addVoidTickets();
    bool mayReprint(const PendingTicket& ticket, const QString& refusal);
    void reprintTicket();
    void reprintInsurance();
    void runSeatAction(const std::function<void()>& action);
    void setSaleButtons(bool enabled);
    TripFilter tripFilter() const;

    void reportServerError(const ServerError& error);

    DeskContext& context_;
    SessionServer server_;  // the desk's door follows a fail-over to the next server
    SaleDesk desk_;
    std::unique_ptr<DataSetModel> tripModel_;
    std::unique_ptr<DataSetModel> ticketModel_;
    QStackedWidget* seatArea_ = nullptr;
    QButtonGroup* tripFilterGroup_ = nullptr;
    SeatNumberDialog* seatNumberDialog_ = nullptr;
    HoldDialog* holdDialog_ = nullptr;
    NumberConfirmDialog* numberDialog_ = nullptr;
    SeatActions seatActions_;
    SaleReprints reprints_;
    QTimer clockTimer_;
    QTimer resultTimer_;
    int pressedSeat_ = 0;
};
