/*
 * Builds the SQL text that writes a sale's tickets into 已售车票, and checks whether a ticket number
 * is still open for its seller. TicketRowCommon gathers the values shared by every ticket of one
 * sale; TicketRowValues holds the per-ticket values already rendered as SQL literals, or as
 * placeholder tokens the server replaces for each ticket it writes. SaleRowInsert and
 * HoldRowInsert join the two into one insert statement each, and differ in the columns they fill.
 */
#include "sale/ticket_rows.h"

#include "common/format_stamp.h"
#include "common/sql.h"
#include "sale/sale_trip.h"
#include "server_access/app_server.h"
#include "server_access/schema_names.h"

// The date and sale time are formatted with FormatStamp here, so every field is plain text that
// the insert builders only need to quote.
TicketRowCommon TicketRowCommon::of(const SaleTrip& trip, const QString& seller, const QDateTime& soldAt,
                                    const QString& shiftNumber, int insurance) {
    return {trip.trip(),
            trip.listed.route,
            FormatStamp(stamp::Date, trip.travelDate.startOfDay()),
            trip.listed.departure,
            trip.stopName,
            seller,
            FormatStamp(stamp::DateTime, soldAt),
            trip.listed.bay,
            trip.ticketTripType(),
            trip.listed.busName,
            shiftNumber,
            insurance};
}

TicketRowValues TicketRowValues::of(const SoldTicket& ticket) {
    // The seat goes through ZeroPad with width 2, and the ticket kind's text becomes the 标志 value;
    // each field is already a complete SQL literal.
    return {sqlText(ticket.number), sqlText(ZeroPad(ticket.seat, 2)), sqlMoney(ticket.fare),
            sqlText(TicketKindText(ticket.kind)), sqlInt(ticket.serial)};
}

TicketRowValues TicketRowValues::placeholders() {
    // Text columns get quoted tokens and the fare and serial bare ones, mirroring the literal
    // forms that of() produces for the same fields.
    return {QStringLiteral("'PH_NO'"), QStringLiteral("'ZW_H'"), QStringLiteral("PJ_JE"),
            QStringLiteral("'BZ_S'"), QStringLiteral("LS_H")};
}

QString SaleRowInsert(const TicketRowCommon& common, const TicketRowValues& values) {
    // This list must match the column list below one for one: values.number fills both 票号 and 原票号,
    // 数量 is 1, 检票员 and 检票时间 start as 未知 and 未检, 已结账 is 0 and 开出 否. The shift number is converted
    // with toLongLong, so shift text that is not numeric writes 0 to 结算号.
    const QStringList literals{values.number,
                               sqlText(common.trip),
                               sqlText(common.route),
                               sqlText(common.travelDate),
                               sqlText(common.departure),
                               values.seat,
                               sqlText(common.stop),
                               QStringLiteral("1"),
                               values.fare,
                               sqlText(common.seller),
                               sqlText(common.soldAt),
                               sqlText(QStringLiteral("未知")),
                               sqlText(QStringLiteral("未检")),
                               sqlText(common.bay),
                               sqlText(common.tripType),
                               sqlText(common.busName),
                               values.flag,
                               QStringLiteral("0"),
                               values.number,
                               sqlText(QStringLiteral("0")),
                               sqlText(QStringLiteral("否")),
                               sqlInt(common.shiftNumber.toLongLong()),
                               values.serial,
                               sqlInt(common.insurance)};
    return QStringLiteral(
               "insert into 已售车票 "
               "(票号,车次,行车方向,乘车日期,乘车时间,座位号,到站,数量,票价,售票员,售出时间,"
               "检票员,检票时间,停靠卡位,类型,车型,标志,已结账,原票号,PID,开出,结算号,流水号,保险额) "
               "values(") +
           literals.join(u',') + u')';
}

QString HoldRowInsert(const TicketRowCommon& common, const TicketRowValues& values) {
    // A hold writes a fare of 0, the seller as 检票员, 无需检票 as 检票时间 and 保险额 0, with no 结算号 or 流水号
    // columns, so values.fare and values.serial do not appear in the statement.
    const QStringList literals{values.number,
                               sqlText(common.trip),
                               sqlText(common.route),
                               sqlText(common.travelDate),
                               sqlText(common.departure),
                               values.seat,
                               sqlText(common.stop),
                               QStringLiteral("1"),
                               QStringLiteral("0"),
                               sqlText(common.seller),
                               sqlText(common.soldAt),
                               sqlText(common.seller),
                               sqlText(QStringLiteral("无需检票")),
                               sqlText(common.bay),
                               sqlText(common.tripType),
                               sqlText(common.busName),
                               values.flag,
                               QStringLiteral("0"),
                               values.number,
                               sqlText(QStringLiteral("0")),
                               sqlText(QStringLiteral("否")),
                               QStringLiteral("0")};
    return QStringLiteral(
               "insert into 已售车票 "
               "(票号,车次,行车方向,乘车日期,乘车时间,座位号,到站,数量,票价,售票员,售出时间,"
               "检票员,检票时间,停靠卡位,类型,车型,标志,已结账,原票号,PID,开出,保险额) values(") +
           literals.join(u',') + u')';
}

bool TicketIsOpen(AppServer& server, const QString& number, const QString& seller) {
    // Matches on the joined 票号+售票员 text, so number and seller are concatenated before quoting; any
    // row that is unsettled and not flagged 退票 makes the ticket open.
    return !server
                .open(provider::Query, QStringLiteral("select 票号 from 已售车票 where 票号+售票员=") +
                                           sqlText(number + seller) +
                                           QStringLiteral(" and 已结账=0 and 标志<>'退票'"))
                .rows.isEmpty();
}
