/*
 * Implements the gate fixture's helpers, which put trips into checking, sell tickets and read back
 * what the gate wrote, all by plain SQL through the fixture's run, value and rows, or through a
 * sale desk. SetUp logs the checker in on a connection of its own once the sale station is ready.
 */
#include "tests/gate/gate_station.h"

#include <QTableWidget>

#include "common/sql.h"
#include "common/ticket_barcode.h"

void GateStation::SetUp() {
    SaleStation::SetUp();
    checker = std::make_unique<LoggedInDesk>(fixture, kChecker, kCheckerPassword);
}

void GateStation::arrange(const QString& trip, const QString& bus, int seats) {
    // Updates every departure row with that trip code and does not check how many rows changed.
    run(QStringLiteral("update 发车表 set 检票='是', 承运客车=") + sqlText(bus) +
        QStringLiteral(", 座位数=") + sqlInt(seats) + QStringLiteral(" where 车次=") + sqlText(trip));
}

QString GateStation::busOf(const QString& trip) {
    return value(QStringLiteral("select 进站客车 from 站台客车 where 车次=") + sqlText(trip));
}

QStringList GateStation::sell(SaleDesk& desk, const QString& stop, const QString& trip, int count, QDate date,
                              bool hold) {
    // EXPECT rather than ASSERT, so a failed sale lets the test go on with fewer numbers returned;
    // callers compare the list's size.
    EXPECT_TRUE(chooseTrip(desk, stop, trip, date).sellable) << trip.toStdString();
    SaleRequest request = byCount(count, 0);
    request.hold = hold;
    const SaleResult sale = desk.sell(request);
    EXPECT_EQ(sale.written(), count) << sale.notice.toStdString() << sale.message.toStdString();
    QStringList numbers;
    for (const SoldTicket& ticket : sale.tickets)
        numbers.append(ticket.number);
    return numbers;
}

BoardingCheck GateStation::gateOn(AppServer& server) {
    BoardingCheck gate(server, clock, kChecker, parameters.lockMode);
    // Trips are loaded once here, so only trips already put into checking are known to the
    // returned gate.
    gate.loadTrips();
    return gate;
}

QString GateStation::checkedCount(const QString& trip) {
    return value(QStringLiteral("select 已检 from 发车表 where 车次=") + sqlText(trip));
}

QString GateStation::checkedRows(const QString& trip) {
    return value(QStringLiteral("select count(*) from 已售车票 where 开出='已检' and 车次=") + sqlText(trip));
}

// The first matching row's columns joined as rows gives them, or an empty string when the number
// is not found.
QString GateStation::ticket(const QString& columns, const QString& number) {
    return rows(QStringLiteral("select ") + columns + QStringLiteral(" from 已售车票 where 票号=") +
                sqlText(number))
        .value(0);
}

QString barcodeOf(const QString& number) {
    const ConvertedText barcode = BarcodeFromTicketNo(number);
    // On failure the test is marked failed but the barcode's text is still returned.
    EXPECT_TRUE(barcode.ok()) << barcode.error.toStdString();
    return barcode.text;
}

// Only the first row whose column 0 matches is read, and every cell of it must have an item; with
// no match the result is empty.
QString tripRow(const QTableWidget& grid, const QString& trip) {
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (grid.item(row, 0)->text() != trip)
            continue;
        QStringList cells;
        for (int column = 0; column < grid.columnCount(); ++column)
            cells.append(grid.item(row, column)->text());
        return cells.join(u'|');
    }
    return {};
}
