#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "appserver/engine/postgres/postgres_engine.h"
#include "appserver/engine/sqlite/sqlite_engine.h"
#include "tests/appserver/wire_client.h"
#include "tests/support/server_fixture.h"

// A test against one real ticketd, with as many logged-in desks as it needs.
class StationTest : public ::testing::Test {
  protected:
    explicit StationTest(ServerFixture::Options options = {}) : server(std::move(options)) {}

    void SetUp() override {
        if (!server.skipReason().isEmpty())
            GTEST_SKIP() << server.skipReason().toStdString();
        ASSERT_TRUE(server.started()) << server.failure().toStdString();
    }

    // The server's database itself, for what a test does behind the server's back (with the server
    // stopped).
    std::unique_ptr<engine::Connection> database() {
        if (server.onPostgres())
            return engine::PostgresEngine(server.postgresConninfo()).connect();
        return engine::SqliteEngine(server.databasePath()).connect();
    }

    // Runs one statement there; the rows it changed.
    qint64 executeDirectly(const QString& statement) {
        try {
            return database()->execute(statement).rowsAffected;
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what() << " in " << statement.toStdString();
            return -1;
        }
    }

    // A connection logged in as the administrator; an empty pointer (and a test failure) when not.
    std::unique_ptr<WireClient> desk() {
        auto client = std::make_unique<WireClient>();
        if (!client->connectTo(server.host(), server.port()) ||
            !client->login(ServerFixture::kAdminCode, ServerFixture::kAdminPassword)) {
            ADD_FAILURE() << "cannot log in: " << server.serverLog().toStdString();
            return nullptr;
        }
        return client;
    }

    ServerFixture server;
};
