/*
 * Puts the timetable in the main grid and ties it to card reporting. Opening the view reloads the
 * timetable, buses, bays and routes and registers a handler that turns each swipe into a
 * ScheduleCardSwipe run against this view. The view also acts as the ScheduledTripEditor that the
 * swipe drives: it reports whether the trip form is shown, moves to trips and opens the form. A
 * swipe that asks for the form while none is shown gets it one event-loop turn later, through a
 * zero-delay timer.
 */
#include "route_network/schedule_view.h"

#include <QLineEdit>
#include <QTimer>
#include <utility>

#include "common/clock.h"
#include "route_network/departure_table.h"
#include "route_network/master_data_views.h"
#include "route_network/schedule_card_swipe.h"
#include "route_network/scheduled_trip_form.h"
#include "route_network/trip_save.h"
#include "server_access/client_dataset.h"
#include "shell/card_reporting.h"
#include "shell/desk_context.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/station_datasets.h"

ScheduleView::ScheduleView(DeskContext& desk) : desk_(desk) {}

ScheduleView::~ScheduleView() {
    // The handler registered in open captures this, so it is cleared here before the view goes
    // away.
    desk_.cardReporting().setTimetableHandler({});
}

ClientDataSet& ScheduleView::dataSet() {
    return desk_.datasets().timetable;
}

void ScheduleView::open() {
    AppServer& server = desk_.server();
    // Each dataset is closed before it is opened, so it reloads from the server even when it is
    // already open.
    for (ClientDataSet* rows : {&desk_.datasets().timetable, &desk_.datasets().buses, &desk_.datasets().bays,
                                &desk_.datasets().routes}) {
        rows->close();
        rows->open(server);
    }
    CardReporting& cards = desk_.cardReporting();
    // Every swipe that card reporting passes on lands in cardSwiped, until the destructor clears
    // the handler.
    cards.setTimetableHandler([this](const QString& card, bool paused) { cardSwiped(card, paused); });
    cards.start();
}

QString ScheduleView::hint(ToolAction action) const {
    return action == ToolAction::Chart ? QStringLiteral("数据刷新") : QString();
}

QString ScheduleView::information() const {
    return desk_.cardReporting().statusText();
}

QString ScheduleView::refreshNotice() const {
    return kTimetableRefreshNotice;
}

bool ScheduleView::run(ToolAction action) {
    switch (action) {
        case ToolAction::Add:
        case ToolAction::Edit:
            // Edit on an empty timetable does nothing, but the action still counts as handled.
            if (action == ToolAction::Edit && desk_.datasets().timetable.isEmpty())
                return true;
            showTripForm(action == ToolAction::Add);
            return true;
        case ToolAction::Chart:
            refreshDepartures();
            return true;
        default:
            // False tells the caller that this view does not handle the action.
            return false;
    }
}

void ScheduleView::showTripForm(bool append, const QString& cardToTake) {
    RunRecordEditForm(desk_, desk_.datasets().timetable, append, [&] {
        auto form = std::make_unique<ScheduledTripForm>(desk_, desk_.dialogParent());
        // form_ is a QPointer, so it becomes null once the form is destroyed, and isShown then
        // turns false.
        form_ = form.get();
        if (!cardToTake.isEmpty())
            form->takeCardNumber(cardToTake);
        return form;
    });
}

void ScheduleView::refreshDepartures() {
    const int added = RefreshDepartureTable(desk_.server());
    // Other views hear about the rebuilt departure table before the count message is shown.
    desk_.broadcastRefresh(kDeparturesRefreshNotice);
    desk_.prompter().information(TimetableDeparturesRefreshedMessage(added));
}

void ScheduleView::cardSwiped(const QString& card, bool paused) {
    // Each swipe builds its own ScheduleCardSwipe with this view as its editor, and speech and
    // notices go back through the desk.
    const SystemClock clock;
    ScheduleCardSwipe swipe(desk_.server(), clock, desk_.prompter(), desk_.datasets().timetable, *this,
                            {[this](const QString& words) { desk_.cardReporting().speak(words); },
                             [this](int kind, const QString& text) { desk_.notify(kind, text); }});
    swipe.handle(card, paused);
}

bool ScheduleView::isShown() const {
    return form_ != nullptr && form_->isVisible();
}

QString ScheduleView::shownCardNumber() const {
    // This reads what the IC卡号 edit shows, which can be a swiped number that is not yet saved.
    return isShown() ? form_->edit(QStringLiteral("IC卡号"))->text() : QString();
}

bool ScheduleView::goToTrip(const QString& code) {
    if (isShown())
        return form_->goToTrip(code);
    // With no form shown, the trip is looked up directly in the timetable, which moves its current
    // row.
    return desk_.datasets().timetable.findRecord(QStringLiteral("车次"), true, code);
}

// The form is modal: opened at once it would hold the swipe, and every later swipe with it, until
// it closes. It opens when the event loop next runs.
void ScheduleView::showCurrentTrip(const QString& cardToTake) {
    if (isShown()) {
        if (!cardToTake.isEmpty())
            form_->takeCardNumber(cardToTake);
        return;
    }
    // A later swipe before the form opens replaces the card, so the latest card is the one taken.
    pendingCard_ = cardToTake;
    // Only one timer is queued, however many swipes ask for the form first.
    if (formPending_)
        return;
    formPending_ = true;
    // pendingForm_ is the context object, so Qt drops the queued call if the view is destroyed
    // first.
    QTimer::singleShot(0, &pendingForm_, [this] {
        formPending_ = false;
        if (desk_.datasets().timetable.isEmpty())
            return;
        // The form's constructor reads the session's addMode, so it is cleared to match this
        // non-append opening.
        desk_.session().module.addMode = false;
        // std::exchange hands the card on and empties pendingCard_ in the same step.
        showTripForm(false, std::exchange(pendingCard_, QString()));
        desk_.showRecordCount(desk_.datasets().timetable.recordCount());
    });
}

void ScheduleView::setEnabled(bool enabled) {
    // With no form shown this does nothing.
    if (isShown())
        form_->setEnabled(enabled);
}
