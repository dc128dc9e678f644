/*
 * Builds the one-line reports of a sale and of a hold. Both start with messageStart's time,
 * seller, verb, travel day, trip, route, departure and stop, then add their own counts and fares.
 */
#include "sale/sale_message.h"

#include "common/format_stamp.h"
#include "sale/sale_trip.h"

namespace {

// "<hh:nn.ss> <seller> <verb><mm-dd>日<trip> <route> <departure> 到<stop> "
QString messageStart(const QDateTime& now, const QString& sellerName, const QString& verb,
                     const SaleTrip& trip) {
    // Month and day padded to two digits each. A trip on 3 May gives "05-03".
    const QString travelDay = ZeroPad(trip.travelDate.month(), 2) + u'-' + ZeroPad(trip.travelDate.day(), 2);
    return FormatStamp(stamp::ClockTime, now) + u' ' + sellerName + u' ' + verb + travelDay + u'日' +
           trip.trip() + u' ' + trip.listed.route + u' ' + trip.listed.departure + QStringLiteral(" 到") +
           trip.stopName + u' ';
}

}  // namespace

QString SaleMessage(const QDateTime& now, const QString& sellerName, const SaleTrip& trip, int fullWritten,
                    Money fullFare, int halfWritten, Money halfFare) {
    // Counts and fares are joined without checks. A zero half count still writes "半0张" with its
    // fare.
    return messageStart(now, sellerName, QStringLiteral("售"), trip) + u'全' + QString::number(fullWritten) +
           QStringLiteral("张 价") + fullFare.toText() + QStringLiteral(" 半") +
           QString::number(halfWritten) + QStringLiteral("张 价") + halfFare.toText() + u'元';
}

QString HoldMessage(const QDateTime& now, const QString& sellerName, const SaleTrip& trip, int written) {
    return messageStart(now, sellerName, QStringLiteral("留"), trip) + QString::number(written) + u'张';
}
