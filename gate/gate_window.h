#pragma once

#include <QDialog>

#include "gate/boarding_check.h"
#include "shell/session_server.h"

class DeskContext;
class QLabel;
class QLineEdit;
class QTableWidget;

// The check gate's window: the trips being checked here with their sold and checked counts, the
// entry field a scanner types into (or the clerk types a full ticket number), and what the last
// check found. Esc closes it. The window passes the entry to BoardingCheck and shows the answer.
class GateWindow : public QDialog {
    Q_OBJECT
  public:
    GateWindow(DeskContext& desk, const Clock& clock, QWidget* parent = nullptr);

    // Reads the trips being checked; false when the server could not be asked (the person was told).
    bool openWindow();

    QTableWidget* tripGrid = nullptr;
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
    QLabel* countLine = nullptr;

  private:
    void buildWindow();
    void checkEntry();
    void entryEdited(const QString& text);
    void clearTicket();
    void showResult(const CheckResult& result);
    void showTrips();

    DeskContext& desk_;
    SessionServer server_;
    BoardingCheck check_;
};
