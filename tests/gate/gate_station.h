#pragma once

#include <QStringList>

class QTableWidget;

#include <memory>

#include "gate/boarding_check.h"
#include "tests/sale/sale_station.h"

// The demo station with tickets sold by 1001 at five in the morning, and the checker 2001 at a gate
// of its own connection.
class GateStation : public SaleStation {
  protected:
    static inline const QString kChecker = QStringLiteral("2001");
    static inline const QString kCheckerPassword = QStringLiteral("1234");

    void SetUp() override;

    // Puts the trip into checking with the bus and seat count the gate reads.
    void arrange(const QString& trip, const QString& bus, int seats);
    QString busOf(const QString& trip);
    // Tickets of the trip to the stop on the date, sold in one sale (a hold when asked).
    QStringList sell(SaleDesk& desk, const QString& stop, const QString& trip, int count, QDate date,
                     bool hold = false);
    // The checker's gate on a connection, with the trips being checked loaded.
    BoardingCheck gateOn(AppServer& server);
    QString checkedCount(const QString& trip);
    QString checkedRows(const QString& trip);
    QString ticket(const QString& columns, const QString& number);

    std::unique_ptr<LoggedInDesk> checker;
};

QString barcodeOf(const QString& number);
// A trip list's row of the trip (its code in the first column), its cells joined with "|".
QString tripRow(const QTableWidget& grid, const QString& trip);
