#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class AppServer;
class RecordView;

// One row of the timetable (站台客车) as the trip form saves it. The counts are empty while their
// edits are empty; the save gives them their defaults.
struct TripRecord {
    QString code;                       // 车次
    QString departureTime;              // 发车时间
    QString gate;                       // 检票口
    std::optional<int> extraMinutes;    // 加售分钟, default 0
    QString routeCode;                  // 行车线路
    QString routeName;                  // 线路名称
    QString defaultBus;                 // 默认客车
    QString busOfTheDay;                // 进站客车
    QString cardNumber;                 // IC卡号
    QString kind;                       // 类型
    bool lastBus = false;               // 末班车
    QString fareClass;                  // 票价类型
    QString todayState;                 // 状态, 开 or 停
    std::optional<int> firstSeat;       // 起始座号, default 1
    QString sellsToMidwayStops;         // 中途, 可售 or 不售
    QString bay;                        // 停靠站台
    QString driver;                     // 司机
    QString attendant;                  // 跟车员
    std::optional<int> routeSheetDays;  // 路单有效期, default 1
    QString runPlan;                    // 运行计划
    bool cardPaused = false;            // 停刷
    QString openStopRule;               // 开停条件, default "E"
};

// The trip as a row of the timetable holds it; empty counts stay empty.
TripRecord TripRecordFromRow(const RecordView& row);

// A value of a trip that cannot be stored: the field to correct and the message.
struct TripRefusal {
    QString field;
    QString message;
    bool operator==(const TripRefusal&) const = default;
};

// Why a trip cannot be saved, field by field in the order of the form: the refused code "0000", a
// code that is not four characters of one of the two kinds, a departure time that is not "HH:MM",
// no route, no default bus, no fare class or no bay chosen, or a count out of its range. Nothing
// when it can be saved.
std::optional<TripRefusal> TripValuesRefusal(const TripRecord& trip);

// The message when a new trip's code is already in the timetable.
QString TripCodeTakenMessage(QStringView code);

// The trip as the save stores it: empty counts and rule given their defaults.
TripRecord TripAsStored(TripRecord trip);

// The broadcast that makes every workstation reload the timetable.
inline const QString kTimetableRefreshNotice = QStringLiteral("op_sd2allRefleshdb_stabus");

struct TripSaveResult {
    std::optional<QString> refusal;  // the message to show; nothing was written
    QString field;                   // the field to correct, "" for the trip as a whole
    bool codeTaken = false;          // the code edit is to hold kRefusedTripCode
};

// Saves a trip as the trip form does: the checks, then for a new trip the look-up of its code,
// then the insert and the update of every column as TripAsStored gives it, as one group, so a new
// trip is never left with its placeholder values. The broadcast (kTimetableRefreshNotice) is left
// to the caller.
TripSaveResult SaveTrip(AppServer& server, const TripRecord& trip, bool isNew);
