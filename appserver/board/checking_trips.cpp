#include "appserver/board/checking_trips.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace board {

namespace {

// Reads the trips flagged as being checked with one parameterised select and turns each row into a
// JSON object under the board's field names, with text columns trimmed and counts as integers. The
// output is compact JSON, so equal lists give equal bytes, which lets the feed drop a list that
// did not change.
const QString kSelect = QStringLiteral(
    "SELECT \"检票口\", \"发车时间\", \"车次\", \"线路名称\", \"承运客车\", \"座位数\", \"售出\", \"已检\" "
    "FROM \"发车表\" WHERE \"检票\" = ? ORDER BY \"发车时间\", \"车次\"");
const QString kBeingChecked = QStringLiteral("是");

}  // namespace

QByteArray readCheckingTrips(engine::Connection& db) {
    const engine::Result result = db.execute(kSelect, {kBeingChecked});
    QJsonArray trips;
    // No rows still gives {"trips":[]}, which is published like any other list.
    for (const QList<QVariant>& row : result.rows) {
        const auto text = [&row](int column) { return row.at(column).toString().trimmed(); };
        // QVariant::toLongLong turns a NULL or non-numeric count into 0.
        const auto number = [&row](int column) { return row.at(column).toLongLong(); };
        trips.append(QJsonObject{{QStringLiteral("gate"), text(0)},
                                 {QStringLiteral("departure"), text(1)},
                                 {QStringLiteral("trip"), text(2)},
                                 {QStringLiteral("route"), text(3)},
                                 {QStringLiteral("bus"), text(4)},
                                 {QStringLiteral("seats"), number(5)},
                                 {QStringLiteral("sold"), number(6)},
                                 {QStringLiteral("checked"), number(7)}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("trips"), trips}}).toJson(QJsonDocument::Compact);
}

}  // namespace board
