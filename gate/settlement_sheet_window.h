#pragma once

#include <QDialog>
#include <QTimer>

#include "gate/settlement_sheet.h"
#include "shell/session_server.h"

class DeskContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class ServerError;
class SettlementSheetPanel;

// The trip settlement window: the clerk types (or picks from the list of trips being checked) the
// trip whose bus is leaving, sees its sheet, adjusts prices, passengers, bus or deduction,
// confirms it and prints it. The window passes each action to SettlementSheet and shows the sheet
// again; every five seconds it reads the trips being checked again.
class SettlementSheetWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr double kPrintScale = 1.2;

    SettlementSheetWindow(DeskContext& desk, const Clock& clock, QWidget* parent = nullptr);

    // Takes the deduction kept by this workstation and reads the trips being checked; false when
    // the server could not be asked (the person was told).
    bool openWindow();

    const SettlementSheet& sheet() const { return sheet_; }

    QLineEdit* tripEdit = nullptr;
    QLabel* deductionLabel = nullptr;
    QLineEdit* deductionEdit = nullptr;
    QCheckBox* percentBox = nullptr;
    QLabel* clockLabel = nullptr;
    QTableWidget* tripList = nullptr;
    SettlementSheetPanel* panel = nullptr;
    QPushButton* confirmButton = nullptr;
    QPushButton* priceButton = nullptr;
    QPushButton* busButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* printButton = nullptr;
    QCheckBox* previewBox = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* reopenButton = nullptr;
    QTimer refreshTimer;
    QTimer clockTimer;

    // The buttons' actions.
    void confirmSheet();
    void changePrices();
    void changeBus();
    void addStop();
    void printSheet();
    void deleteStop();
    void reopenSheet();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    QWidget* buildTopRow();
    QWidget* buildTripList();
    QWidget* buildButtons();
    QPushButton* button(const QString& caption, void (SettlementSheetWindow::*action)());
    void tripEdited(const QString& text);
    void loadTrip(const QString& code);
    void loadListedTrip();
    void deductionEdited();
    void percentToggled(bool percent);
    void showDeduction();
    void showSheet();
    void refresh();
    void showTrips();
    void showClock();
    void openPriceDialog(int row);
    int currentSheetRow() const;
    void reportServerError(const ServerError& error);

    DeskContext& desk_;
    const Clock& clock_;
    SessionServer server_;
    SettlementSheet sheet_;
};
