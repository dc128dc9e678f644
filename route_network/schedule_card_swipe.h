#pragma once

#include <QString>
#include <functional>

class AppServer;
class Clock;
class ClientDataSet;
class Prompter;
class ScheduledTripEditor;
struct CardReportTrip;

// What the swipe of a registered card does while the timetable is open. A card no trip carries is
// offered to the current trip. While reporting is paused the swipe only finds the card's trip. A
// trip whose card is stopped (停刷) is not reported; any other is reported open or stopped (see
// DecideCardReport), the report logged in IC卡报班记录, announced by a notice and read aloud.
class ScheduleCardSwipe {
  public:
    struct Outlets {
        std::function<void(const QString& words)> speak;
        std::function<void(int kind, const QString& text)> notify;
    };

    ScheduleCardSwipe(AppServer& server, const Clock& clock, Prompter& prompter, ClientDataSet& timetable,
                      ScheduledTripEditor& window, Outlets outlets);

    // A server error is told to the person; the swipe then changes nothing.
    void handle(const QString& card, bool paused);

  private:
    void offerNewCard(const QString& card);
    bool goToTrip(const QString& code);
    void report(const QString& card, const QString& code, const QString& departure);
    void storeReport(const QString& card, const CardReportTrip& trip);

    AppServer& server_;
    const Clock& clock_;
    Prompter& prompter_;
    ClientDataSet& timetable_;
    ScheduledTripEditor& window_;
    Outlets outlets_;
};

// Said while a card swipe is handled.
inline const QString kStoppedCardWords = QStringLiteral("此卡已暂停，请与车站管理员联系！");
inline const QString kNewCardWords = QStringLiteral("新卡！");
inline const QString kTripHasCardMessage =
    QStringLiteral("本班次已设有IC卡号！如要重设IC卡号，请先“取消卡号”然后再刷卡入新卡");
