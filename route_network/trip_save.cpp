/*
 * Maps a timetable row (站台客车) to a TripRecord, checks a trip's values before they are stored, and
 * writes the trip. SaveTrip runs TripValuesRefusal first. For a new trip it then looks the code up
 * and, if the code is free, queues an insert of a placeholder row. In every case it queues an
 * update of every column from TripAsStored and sends the statements as one group. TripAsStored is
 * where empty counts and an empty open/stop rule get their defaults, and both the range checks and
 * the update use it.
 */
#include "route_network/trip_save.h"

#include "common/open_stop_rule.h"
#include "common/sql.h"
#include "route_network/departure_time.h"
#include "route_network/trip_code.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "shell/field_checks.h"

namespace {

// Blank or whitespace text gives nullopt rather than 0, so TripAsStored can tell an empty count
// from a typed 0 and apply its default.
std::optional<int> count(const RecordView& row, const QString& field) {
    if (row.text(field).trimmed().isEmpty())
        return std::nullopt;
    return static_cast<int>(row.integer(field));
}

}  // namespace

TripRecord TripRecordFromRow(const RecordView& row) {
    TripRecord trip;
    trip.code = row.text(QStringLiteral("车次"));
    trip.departureTime = row.text(QStringLiteral("发车时间"));
    trip.gate = row.text(QStringLiteral("检票口"));
    trip.extraMinutes = count(row, QStringLiteral("加售分钟"));
    trip.routeCode = row.text(QStringLiteral("行车线路"));
    trip.routeName = row.text(QStringLiteral("线路名称"));
    trip.defaultBus = row.text(QStringLiteral("默认客车"));
    trip.busOfTheDay = row.text(QStringLiteral("进站客车"));
    trip.cardNumber = row.text(QStringLiteral("IC卡号"));
    trip.kind = row.text(QStringLiteral("类型"));
    trip.lastBus = row.boolean(QStringLiteral("末班车"));
    trip.fareClass = row.text(QStringLiteral("票价类型"));
    trip.todayState = row.text(QStringLiteral("状态"));
    trip.firstSeat = count(row, QStringLiteral("起始座号"));
    trip.sellsToMidwayStops = row.text(QStringLiteral("中途"));
    trip.bay = row.text(QStringLiteral("停靠站台"));
    trip.driver = row.text(QStringLiteral("司机"));
    trip.attendant = row.text(QStringLiteral("跟车员"));
    trip.routeSheetDays = count(row, QStringLiteral("路单有效期"));
    trip.runPlan = row.text(QStringLiteral("运行计划"));
    trip.cardPaused = row.boolean(QStringLiteral("停刷"));
    trip.openStopRule = row.text(QStringLiteral("开停条件"));
    return trip;
}

// Returns at the first check that fails, in the order code, departure time, the four drop-down
// choices, then the three counts. Only one field is reported at a time.
std::optional<TripRefusal> TripValuesRefusal(const TripRecord& trip) {
    const auto refusal = [](const char16_t* field, const QString& message) {
        return TripRefusal{QString::fromUtf16(field), message};
    };
    // This comparison uses the untrimmed code and runs before the length and kind checks.
    if (trip.code == kRefusedTripCode)
        return refusal(u"车次", QStringLiteral("\"0000\",不能使用该编号，请删除本车次资料！"));
    // Length and kind are judged on the trimmed code; for example, " 1234 " passes as four
    // characters.
    const QStringView trimmed = QStringView(trip.code).trimmed();
    if (trimmed.size() != 4 || ClassifyTripCode(trimmed) == TripCodeKind::Invalid)
        return refusal(u"车次", QStringLiteral("车次编号必须为4位，或全为数字，或字母开头后两位为00！"));
    // The departure text is refused whenever DepartureMinutes gives no value for it.
    if (!DepartureMinutes(trip.departureTime))
        return refusal(u"发车时间", QStringLiteral("发车时间格式不对，必须为5位，如“13:05”“08:02”！"));
    // A trip without these cannot be sold: the sale desk takes its stops from the route, its seats
    // from the default bus, its fares from the class, and the passengers are sent to the bay.
    const struct {
        // The column reported back to the form. label is the wording used in the message, and the
        // two differ only for 默认客车, which is shown as 预约客车.
        const char16_t* field;
        const char16_t* label;  // as the form names it
        // A reference into trip, which outlives the loop.
        const QString& value;
    } choices[] = {
        {u"行车线路", u"行车线路", trip.routeCode},
        {u"票价类型", u"票价类型", trip.fareClass},
        {u"默认客车", u"预约客车", trip.defaultBus},
        {u"停靠站台", u"停靠站台", trip.bay},
    };
    for (const auto& choice : choices) {
        // A value of only whitespace counts as not chosen.
        if (choice.value.trimmed().isEmpty()) {
            return refusal(choice.field, QStringLiteral("请从下拉框选择“") +
                                             QString::fromUtf16(choice.label) + QStringLiteral("”！"));
        }
    }
    // The counts are checked as they will be stored, so an empty 起始座号 is checked as 1 and an empty
    // 加售分钟 as 0. This is why the dereferences below always find a value.
    const TripRecord stored = TripAsStored(trip);
    const struct {
        const char16_t* field;
        const char16_t* label;
        int value;
        int minimum;
        int maximum;
    } counts[] = {
        {u"起始座号", u"起始座号", *stored.firstSeat, 1, 9999},
        // The sale goes on past departure by at most an hour.
        {u"加售分钟", u"今日补票分钟", *stored.extraMinutes, 0, 60},
        {u"路单有效期", u"路单有效期", *stored.routeSheetDays, 1, 999},
    };
    for (const auto& count : counts) {
        // Each count goes back to text for IntegerRangeRefusal. For example, 加售分钟 at 75 is outside
        // 0 to 60, so the refusal names the field 加售分钟 and uses the label 今日补票分钟.
        if (auto message = IntegerRangeRefusal(QString::number(count.value), QString::fromUtf16(count.label),
                                               count.minimum, count.maximum)) {
            return refusal(count.field, *message);
        }
    }
    return std::nullopt;
}

QString TripCodeTakenMessage(QStringView code) {
    return QStringLiteral("[") + code.toString() + QStringLiteral("]该车次编号已被使用，请改用其它编号！");
}

// Takes the trip by value and returns the filled copy. A typed 0 or any other set count is kept;
// only empty ones change.
TripRecord TripAsStored(TripRecord trip) {
    trip.extraMinutes = trip.extraMinutes.value_or(0);
    trip.firstSeat = trip.firstSeat.value_or(1);
    trip.routeSheetDays = trip.routeSheetDays.value_or(1);
    // Only an exactly empty rule gets kDefaultOpenStopRuleText; a rule of only whitespace is kept
    // as typed.
    if (trip.openStopRule.isEmpty())
        trip.openStopRule = kDefaultOpenStopRuleText;
    return trip;
}

namespace {

QString codeLookup(QStringView code) {
    return QStringLiteral("select 车次 from 站台客车 where 车次=") + sqlText(code);
}

// Creates the row with only the code, a departure of 12:00 and both flags off. The update queued
// after it overwrites these values.
QString newTripInsert(QStringView code) {
    return QStringLiteral("insert into 站台客车 (车次,发车时间,停刷,末班车) values(") + sqlText(code) +
           QStringLiteral(",'12:00',0,0)");
}

// Applies TripAsStored again, so the counts dereferenced below are filled even if the caller
// passed empty ones. The row is found by the code it is being given.
QString tripUpdate(const TripRecord& edited) {
    const TripRecord trip = TripAsStored(edited);
    return QStringLiteral("update 站台客车 set 车次=") + sqlText(trip.code) + QStringLiteral(", 发车时间=") +
           sqlText(trip.departureTime) + QStringLiteral(", 检票口=") + sqlText(trip.gate) +
           QStringLiteral(", 加售分钟=") + sqlInt(*trip.extraMinutes) + QStringLiteral(", 行车线路=") +
           sqlText(trip.routeCode) + QStringLiteral(", 线路名称=") + sqlText(trip.routeName) +
           QStringLiteral(", 默认客车=") + sqlText(trip.defaultBus) + QStringLiteral(", 进站客车=") +
           sqlText(trip.busOfTheDay) + QStringLiteral(", IC卡号=") + sqlText(trip.cardNumber) +
           QStringLiteral(", 类型=") + sqlText(trip.kind) + QStringLiteral(", 末班车=") +
           sqlBool(trip.lastBus) + QStringLiteral(", 票价类型=") + sqlText(trip.fareClass) +
           QStringLiteral(", 状态=") + sqlText(trip.todayState) + QStringLiteral(", 起始座号=") +
           sqlInt(*trip.firstSeat) + QStringLiteral(", 中途=") + sqlText(trip.sellsToMidwayStops) +
           QStringLiteral(", 停靠站台=") + sqlText(trip.bay) + QStringLiteral(", 司机=") +
           sqlText(trip.driver) + QStringLiteral(", 跟车员=") + sqlText(trip.attendant) +
           QStringLiteral(", 路单有效期=") + sqlInt(*trip.routeSheetDays) + QStringLiteral(", 运行计划=") +
           sqlText(trip.runPlan) + QStringLiteral(", 停刷=") + sqlBool(trip.cardPaused) +
           QStringLiteral(", 开停条件=") + sqlText(trip.openStopRule) + QStringLiteral(" where 车次=") +
           sqlText(trip.code);
}

}  // namespace

TripSaveResult SaveTrip(AppServer& server, const TripRecord& trip, bool isNew) {
    TripSaveResult result;
    // A refusal returns before any query, with the field and message copied over for the form to
    // focus and show.
    if (const std::optional<TripRefusal> refused = TripValuesRefusal(trip)) {
        result.refusal = refused->message;
        result.field = refused->field;
        return result;
    }
    QStringList statements;
    if (isNew) {
        // Any existing row with this code refuses a new trip, and codeTaken tells the caller to
        // treat the code edit specially.
        if (!server.open(provider::Query, codeLookup(trip.code)).rows.isEmpty()) {
            result.refusal = TripCodeTakenMessage(trip.code);
            result.codeTaken = true;
            return result;
        }
        statements.append(newTripInsert(trip.code));
    }
    statements.append(tripUpdate(trip));
    // The insert and the update go in one executeGroup call; an existing trip gets only the
    // update.
    server.executeGroup(statements);
    return result;
}
