#pragma once

#include <QString>

// The timetable's trip edit window as a card swipe sees it. None of these calls throws: a server
// error on the way is told to the person by the window.
class ScheduledTripEditor {
  public:
    virtual ~ScheduledTripEditor() = default;

    virtual bool isShown() const = 0;
    // The card number the shown window has in its row.
    virtual QString shownCardNumber() const = 0;
    // Makes the trip with this code the timetable's current row, through the window while it is
    // shown (a changed row is saved first, and the window then shows the trip). False when the trip
    // is not among the rows, or the changed row could not be saved.
    virtual bool goToTrip(const QString& code) = 0;
    // Shows the window on the current row unless it is shown; with a card number the row takes it
    // as its IC卡号, stored when the trip is saved.
    virtual void showCurrentTrip(const QString& cardToTake = {}) = 0;
    virtual void setEnabled(bool enabled) = 0;
};
