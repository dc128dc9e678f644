#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>

#include "tests/support/logged_in_desk.h"
#include "tests/support/server_fixture.h"

// A real ticketd with the demo station and its departure board on a free loopback port, and the
// administrator logged in to change the departure table the way a workstation does.
class BoardStationTest : public ::testing::Test {
  protected:
    BoardStationTest();
    void SetUp() override;

    // Switches a trip of today's departure table into checking at `gate` with `bus`, or out of it.
    void startChecking(const QString& trip, const QString& bus, const QString& gate);
    void stopChecking(const QString& trip);
    // Today's trips by departure time: each trip's code and departure time.
    struct Departure {
        QString trip;
        QString time;
    };
    QList<Departure> todaysTrips();
    // Runs a statement on the server's database itself, behind the server's back.
    void executeDirectly(const QString& statement);

    ServerFixture server;
    std::unique_ptr<LoggedInDesk> administrator;
};
