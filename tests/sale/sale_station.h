#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "common/clock.h"
#include "sale/sale_desk.h"
#include "shell/system_parameters.h"
#include "tests/support/logged_in_desk.h"

// A clock that shows what the test set.
class FixedClock final : public Clock {
  public:
    QDateTime moment;
    QDateTime now() const override { return moment; }
};

// The demo station on a real ticketd: the seller 1001 (open shift, first serial 100001) at a desk
// with the sale desk's rights and a program folder of its own, and the administrator at another
// desk to set the scene. The clock stands at five in the morning of the server's day, when every
// trip of the day is still on sale.
class SaleStation : public ::testing::Test {
  protected:
    static inline const QString kSeller = QStringLiteral("1001");

    void SetUp() override;

    QDate today() const { return clock.moment.date(); }
    // Statements of the administrator, and what a query finds: one text per row, its cells joined
    // with "|".
    void run(const QString& statement);
    QStringList rows(const QString& query);
    QString value(const QString& query);
    // The station's parameters as the server now has them.
    void reloadParameters();

    // The seller's desk, opened as the main window opens it; through `server` when given (a desk
    // whose connection misbehaves on purpose).
    std::unique_ptr<SaleDesk> openDesk(AppServer* server = nullptr);
    // Chooses the date, lists every trip to the stop and sets up the trip.
    TripSetUp chooseTrip(SaleDesk& desk, const QString& stopName, const QString& trip, QDate date);
    TripSetUp chooseTrip(SaleDesk& desk, const QString& stopName, const QString& trip) {
        return chooseTrip(desk, stopName, trip, today());
    }

    QString programFolder() const { return folder.path(); }

    ServerFixture fixture{ServerFixture::Options{.demo = true}};
    std::unique_ptr<LoggedInDesk> admin;
    std::unique_ptr<LoggedInDesk> seller;
    SystemParameters parameters;
    FixedClock clock;
    QTemporaryDir folder;
};
