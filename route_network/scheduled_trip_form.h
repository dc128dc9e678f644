#pragma once

#include "shell/record_edit_form.h"

class QComboBox;
class QLabel;
class DeskContext;

// The trip form "设定班次、分配行车线路、发车时间等  即报班和调度": one trip of the timetable with its
// route, departure, bay, gate, buses, today's state and the open/stop rule for the days ahead.
// Choosing the bus of the day is the trip's report for duty. The code is typed only for a new trip.
class ScheduledTripForm final : public RecordEditForm {
    Q_OBJECT
  public:
    explicit ScheduledTripForm(DeskContext& desk, QWidget* parent = nullptr);

    QComboBox* sortChoice = nullptr;
    QPushButton* ruleButton = nullptr;
    QPushButton* cancelCardButton = nullptr;
    QPushButton* filterButton = nullptr;
    QPushButton* summaryButton = nullptr;
    // The stored open/stop rule of the trip.
    QLabel* ruleLabel = nullptr;

    // 自动开停设置...: the rule dialog on the current trip; the chosen rule is saved with the trip.
    void editRule();
    // 取消卡号
    void cancelCard();
    // Moves to the trip with this code, saving a changed row first; false when it did not get there.
    bool goToTrip(const QString& code);
    // The row takes the card number as its IC卡号, stored when the trip is saved.
    void takeCardNumber(const QString& card);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool saveTrip();
    void codeLeft();
    void routeChosen();
    void busOfTheDayChosen();
    void showRowExtras();
    void sortBy(int choice);
    void filterTrips();
    void showSaleSummary();

    DeskContext& desk_;
};
