/*
 * Makes connections to one PostgreSQL database from a stored connection string; every connection
 * made by one engine gets the same shared ColumnOrigins object.
 */
#include "appserver/engine/postgres/postgres_engine.h"

#include "appserver/engine/postgres/column_origins.h"
#include "appserver/engine/postgres/postgres_connection.h"

namespace engine {

PostgresEngine::PostgresEngine(QString conninfo)
    : conninfo_(std::move(conninfo)), origins_(std::make_shared<ColumnOrigins>()) {}

PostgresEngine::~PostgresEngine() = default;

std::unique_ptr<Connection> PostgresEngine::connect() {
    return std::make_unique<PostgresConnection>(conninfo_, origins_);
}

}  // namespace engine
