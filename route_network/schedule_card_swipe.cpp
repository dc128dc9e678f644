/*
 * Handles a card swipe against the open timetable. After the card's trip is looked up on the
 * server, a new card is offered to the current trip, or the trip is only moved to while paused, or
 * a stopped card is answered aloud, or the trip is reported. A report moves the grid to the trip,
 * then stores the decided state and a log row in one server group. It then mirrors the state into
 * the local row, notifies, speaks and moves back. Server errors from the look-up and from the
 * store are shown with kNotCompleted.
 */
#include "route_network/schedule_card_swipe.h"

#include "common/clock.h"
#include "route_network/card_report.h"
#include "route_network/scheduled_trip_editor.h"
#include "route_network/spoken_time.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "shell/notice.h"
#include "shell/prompter.h"

namespace {

const QString kTripCode = QStringLiteral("车次");
const QString kNotCompleted = QStringLiteral("刷卡报班没有完成：");

}  // namespace

ScheduleCardSwipe::ScheduleCardSwipe(AppServer& server, const Clock& clock, Prompter& prompter,
                                     ClientDataSet& timetable, ScheduledTripEditor& window, Outlets outlets)
    : server_(server),
      clock_(clock),
      prompter_(prompter),
      timetable_(timetable),
      window_(window),
      outlets_(std::move(outlets)) {}

void ScheduleCardSwipe::handle(const QString& card, bool paused) {
    // Nothing happens without a card or without timetable rows, since offerNewCard reads the
    // current row.
    if (card.isEmpty() || timetable_.isEmpty())
        return;
    try {
        // Only the first row found is used.
        const wire::DataSet found = server_.open(provider::Query3, CardTripQuery(card));
        if (found.rows.isEmpty()) {
            offerNewCard(card);
            return;
        }
        const RecordView trip(found.fields, found.rows.first());
        const QString code = trip.text(kTripCode);
        // While paused nothing is stored; the editor shows the trip only if moving to it
        // succeeded.
        if (paused) {
            if (goToTrip(code))
                window_.showCurrentTrip();
        } else if (trip.boolean(QStringLiteral("停刷"))) {
            outlets_.speak(kStoppedCardWords);
        } else {
            report(card, code, trip.text(QStringLiteral("发车时间")));
        }
    } catch (const ServerError& error) {
        prompter_.serverError(error, kNotCompleted);
    }
}

void ScheduleCardSwipe::offerNewCard(const QString& card) {
    outlets_.speak(kNewCardWords);
    const QString question = QStringLiteral("发现新IC卡号:") + card + QStringLiteral("\n\n准备设给-> ") +
                             timetable_.text(QStringLiteral("发车时间")) + QStringLiteral("   ") +
                             timetable_.text(QStringLiteral("线路名称")) + QStringLiteral("   预约客车：") +
                             timetable_.text(QStringLiteral("默认客车")) +
                             QStringLiteral(
                                 "\n\n要将其设为本班次刷卡报班的卡号吗？\n"
                                 "请确认车号，如车号不对，请更改 “预约客车”。");
    // The card stays empty when the person declines or the shown trip already has a card;
    // showCurrentTrip runs in every case.
    QString cardToTake;
    if (prompter_.question(question)) {
        if (window_.isShown() && !window_.shownCardNumber().isEmpty())
            prompter_.information(kTripHasCardMessage);
        else
            cardToTake = card;
    }
    window_.showCurrentTrip(cardToTake);
}

// A trip another desk added since the rows were read, or one the grid's filter hides, is not there
// to move to.
bool ScheduleCardSwipe::goToTrip(const QString& code) {
    bool listed = false;
    // Codes are compared without regard to case, and the loop stops at the first match.
    for (int position = 0; position < timetable_.recordCount() && !listed; ++position)
        listed = timetable_.rowAt(position).text(kTripCode).compare(code, Qt::CaseInsensitive) == 0;
    if (!listed) {
        prompter_.information(QStringLiteral("班次表中没有这张IC卡的班次") + code +
                              QStringLiteral("，请刷新或取消筛选后再刷卡。"));
        return false;
    }
    return window_.goToTrip(code);
}

void ScheduleCardSwipe::report(const QString& card, const QString& code, const QString& departure) {
    const bool shown = window_.isShown();
    // The window is disabled for the report and enabled again afterwards, even after a server
    // error, because storeReport's error is caught inside.
    if (shown)
        window_.setEnabled(false);
    // The current trip's code is kept so the grid can return to it once the report is done.
    const QString returnTo = timetable_.text(kTripCode);
    if (goToTrip(code)) {
        // The departure time comes from the server's row; the other values come from the local row
        // just moved to.
        const CardReportTrip trip{code,
                                  departure,
                                  timetable_.text(QStringLiteral("状态")),
                                  timetable_.text(QStringLiteral("开停条件")),
                                  timetable_.text(QStringLiteral("线路名称")),
                                  timetable_.text(QStringLiteral("进站客车"))};
        try {
            storeReport(card, trip);
        } catch (const ServerError& error) {
            prompter_.serverError(error, kNotCompleted);
        }
        window_.goToTrip(returnTo);
    }
    if (shown)
        window_.setEnabled(true);
}

// The update and its log row go as one group, so a report is either stored and logged or neither;
// the local row changes only once the server took it.
void ScheduleCardSwipe::storeReport(const QString& card, const CardReportTrip& trip) {
    const QDateTime now = clock_.now();
    const CardReport report = DecideCardReport(trip, now);
    // If this throws, the notice and speech are skipped, and report still moves the grid back.
    server_.executeGroup({report.update, CardReportLogStatement(card, trip, report, now)});
    timetable_.edit();
    timetable_.setValue(QStringLiteral("状态"), report.state);
    timetable_.setValue(QStringLiteral("开停条件"), report.openStopRule);
    timetable_.post();
    timetable_.mergeChangeLog();
    outlets_.notify(kNoticeInfo,
                    QStringLiteral("刷卡 ") + trip.departure + u' ' + trip.routeName + report.noticeEnding);
    outlets_.speak(report.spokenDay + trip.routeName + u' ' + SpokenTime(trip.departure) +
                   report.spokenEnding);
}
