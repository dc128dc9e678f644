#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "sale/sale_desk.h"
#include "sale/shift_registration.h"
#include "sale/shift_settlement.h"
#include "shell/settings.h"
#include "shell/system_parameters.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/logged_in_desk.h"

// A sale by the counts.
inline SaleRequest byCount(int full, int half) {
    SaleRequest request;
    request.counts = {full, half};
    return request;
}

// The demo station on a real ticketd: the seller 1001 (open shift, first serial 100001, change
// money 200) at a desk with the sale desk's rights and a program folder of its own, and the
// administrator at another desk to set the scene. The clock stands at five in the morning of the
// server's day, when every trip of the day is still on sale.
// The rows a query finds, each as its cells' texts joined by "|".
QStringList RowTexts(AppServer& server, const QString& query);

class SaleStation : public ::testing::Test {
  protected:
    static inline const QString kSeller = QStringLiteral("1001");
    static inline const QString kFinance = QStringLiteral("3001");

    void SetUp() override;
    // For the load tests: on PostgreSQL a second ticketd on the same database, as a station with two
    // servers has; nothing on SQLite.
    void startSecondServer();
    // The server that desk (or gate) number n works through: every other one on the second ticketd,
    // where there is one.
    const ServerFixture& serverOf(int desk) const {
        return secondServer && desk % 2 == 1 ? *secondServer : fixture;
    }

    QDate today() const { return clock.moment.date(); }
    // The demo's trip 1106 runs on Monday, Wednesday and Friday only.
    bool trip1106RunsToday() const { return QList<int>{1, 3, 5}.contains(today().dayOfWeek()); }
    // Statements of the administrator, and what a query finds: one text per row, its cells joined
    // with "|".
    void run(const QString& statement);
    QStringList rows(const QString& query);
    QString value(const QString& query);
    // The station's parameters as the server now has them.
    void reloadParameters();
    // The trip's day counter (DeskList SSUM) on the date, and its sold count in today's departures.
    QString seatCounter(const QString& trip, QDate date);
    QString departuresSold(const QString& trip);

    // The seller's desk, opened as the main window opens it; through `server` when given (a desk
    // whose connection misbehaves on purpose).
    std::unique_ptr<SaleDesk> openDesk(AppServer* server = nullptr);
    // Chooses the date, lists every trip to the stop and sets up the trip.
    TripSetUp chooseTrip(SaleDesk& desk, const QString& stopName, const QString& trip, QDate date);
    TripSetUp chooseTrip(SaleDesk& desk, const QString& stopName, const QString& trip) {
        return chooseTrip(desk, stopName, trip, today());
    }

    QString programFolder() const { return folder.path(); }

    // The seller's shift window as it opens: the open shift and its totals read.
    std::unique_ptr<ShiftRegistration> registration();
    // What the settlement proposes, with the finance clerk 3001 and both passwords right.
    SettlementEntry entryFor(const ShiftRegistration& shift);

    ServerFixture fixture{ServerFixture::Options{.demo = true}};
    std::unique_ptr<ServerFixture> secondServer;
    std::unique_ptr<LoggedInDesk> admin;
    std::unique_ptr<LoggedInDesk> seller;
    SystemParameters parameters;
    FixedClock clock;
    QTemporaryDir folder;
    // The workstation's settings, in the program folder.
    Settings settings{folder.filePath(QStringLiteral("Tickets.conf"))};
};
