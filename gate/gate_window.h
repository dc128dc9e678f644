#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <array>

#include "gate/boarding_check.h"
#include "gate/gate_assignment.h"
#include "gate/seat_panel.h"
#include "shell/session_server.h"

class DeskContext;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

// The check gate's window: the trips being checked here with their sold and checked counts, the
// entry field a scanner types into (or the clerk types a number with the manual-check
// permission), what the last check found, and the seats of the trip being viewed. The window
// passes entries to BoardingCheck and shows the answer; every five seconds it reads the trips
// and the viewed trip's seats again, so other gates' checks and new sales show.
class GateWindow : public QDialog {
    Q_OBJECT
  public:
    GateWindow(DeskContext& desk, const Clock& clock, QWidget* parent = nullptr);

    // Reads the trips being checked; false when the server could not be asked (the person was told).
    bool openWindow();

    QTableWidget* tripGrid = nullptr;
    QLineEdit* arrangedTripsEdit = nullptr;
    QLineEdit* viewedTripEdit = nullptr;
    QLineEdit* numberEdit = nullptr;
    QLineEdit* routeEdit = nullptr;
    QLineEdit* platformEdit = nullptr;
    QLineEdit* stopEdit = nullptr;
    QLineEdit* seatEdit = nullptr;
    QLineEdit* departureEdit = nullptr;
    QLineEdit* tripEdit = nullptr;
    QLabel* serialLine = nullptr;
    QLabel* resultLine = nullptr;
    QLabel* messageLine = nullptr;
    QLabel* elapsedLine = nullptr;
    QPushButton* manualPasswordButton = nullptr;
    QLabel* statusLine = nullptr;
    QGroupBox* seatPanel = nullptr;
    QLabel* seatPanelHead = nullptr;
    std::array<QLabel*, SeatPanelView::kSeats> seatLabels{};
    QMenu* tripMenu = nullptr;
    QTimer refreshTimer;

    // The list menu's entries, for the row under the cursor.
    void viewRowTrip();
    void checkRowTrip();
    void openSpecialCheck();
    // Takes the row's trip out of checking (or puts it back in), as a swiped card does.
    void switchRowChecking();
    void printSeatPanel();
    // F2: the assignment of trips to checking at this workstation's gates.
    void arrangeTrips();
    // F4: asks for the manual-check password; the server says whether it is the station's.
    void askManualPassword();
    // F5: the settlement sheet of a departing trip, through the menu's rights gate.
    void settleTrip();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildWindow();
    QWidget* buildSeatPanel();
    void buildTripMenu();
    void checkEntry();
    void entryEdited(const QString& text);
    void viewTrip();
    void chooseTrip();
    void clearTicket();
    void showResult(const CheckResult& result);
    void refresh();
    void reloadTrips();
    void showTrips();
    void refreshSeatPanel();
    void blinkSeat();
    void showSwitch(const TripCheckingSwitch& done);
    // A swiped card puts its trip into checking here, or takes it out.
    void takeCard(const QString& card);
    void startCardReporting();
    const GateTrip* rowTrip() const;
    bool editKey(QLineEdit* edit, int key);

    DeskContext& desk_;
    const Clock& clock_;
    SessionServer server_;
    BoardingCheck check_;
    GateAssignment assignment_;
    QString manualPassword_;
    bool manualPermission_ = false;
    QTimer blinkTimer_;
    int blinkingSeat_ = 0;
    int blinksLeft_ = 0;
};
