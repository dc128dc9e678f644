#pragma once

#include <QDialog>

#include "gate/gate_assignment.h"
#include "shell/session_server.h"

class DeskContext;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The gate's assignment of trips to checking: today's trips at the workstation's gates, Enter (or
// a double click) on a trip puts it into checking with the bus asked for, or takes it out. "+" and
// "-" move down and up the list, R refreshes the departure table, S goes to the gate filter, where
// Enter keeps the filter and lists again; Esc closes. The window passes what is asked to
// GateAssignment and shows the list it reads.
class GateAssignmentWindow : public QDialog {
    Q_OBJECT
  public:
    GateAssignmentWindow(DeskContext& desk, const Clock& clock, QWidget* parent = nullptr);

    // Reads the list (and the bus register the bus dialog offers) and puts the cursor where the
    // list opens; false when the server could not be asked (the person was told).
    bool openWindow();
    // Reads the list again, shown or not, keeping the cursor on its trip; false as above.
    bool reloadTrips();
    // The codes of the trips being checked at the workstation's gates, joined with ",", as the
    // list last read them.
    QString arrangedTrips() const { return assignment_.arrangedTrips(); }
    GateAssignment& assignment() { return assignment_; }

    QLineEdit* gateFilterEdit = nullptr;
    QPushButton* refreshButton = nullptr;
    QTableWidget* tripGrid = nullptr;
    QLabel* hintPanel = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildWindow();
    void toggleTrip(int row);
    void refreshTrips();
    void keepGateFilter();
    void focusGateFilter();
    void moveBy(int rows);
    // Shows the rows read last and puts the cursor on the trip, or where the list opens.
    void showTrips(const QString& currentTrip);
    QString currentTrip() const;
    CheckingBus askBus(const CheckingBus& proposed);

    DeskContext& desk_;
    SessionServer server_;
    GateAssignment assignment_;
};
