#pragma once

#include <QObject>
#include <QPointer>

#include "route_network/scheduled_trip_editor.h"
#include "shell/grid_module.h"

class DeskContext;
class ScheduledTripForm;

// "班次管理及报班": the timetable in the main window's grid. New and Modify open the trip form; the
// chart button, hinted "数据刷新", rebuilds today's departure table from the timetable. The routes,
// buses and bays are opened with it for the trip form's lists. While it is open the card service
// runs and card swipes report trips (ScheduleCardSwipe); the information strip tells the state of
// card reporting.
class ScheduleView final : public GridModule, public ScheduledTripEditor {
  public:
    explicit ScheduleView(DeskContext& desk);
    ~ScheduleView() override;

    QString title() const override { return QStringLiteral("班次管理及报班"); }
    ToolbarMode toolbarMode() const override { return ToolbarMode::Full; }
    ClientDataSet& dataSet() override;
    void open() override;
    QString hint(ToolAction action) const override;
    QString information() const override;
    bool run(ToolAction action) override;
    QString refreshNotice() const override;

    // ScheduledTripEditor
    bool isShown() const override;
    QString shownCardNumber() const override;
    bool goToTrip(const QString& code) override;
    void showCurrentTrip(const QString& cardToTake) override;
    void setEnabled(bool enabled) override;

  private:
    void refreshDepartures();
    void showTripForm(bool append, const QString& cardToTake = {});
    void cardSwiped(const QString& card, bool paused);

    DeskContext& desk_;
    QPointer<ScheduledTripForm> form_;
    // A trip form that a swipe asked for opens once the swipe is handled; going with the view, this
    // drops a form not yet opened.
    QObject pendingForm_;
    bool formPending_ = false;
    QString pendingCard_;
};
