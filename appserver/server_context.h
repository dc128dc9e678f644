#pragma once

#include <chrono>

#include "appserver/day_change_watch.h"
#include "appserver/dialect/translator.h"
#include "appserver/engine/engine.h"
#include "appserver/event_log.h"
#include "appserver/lock_table.h"
#include "appserver/login_gate.h"
#include "appserver/relay.h"
#include "appserver/statement_watch.h"

// What each connection may take of the server.
struct SessionLimits {
    // A locked group from which the desk sends nothing for this long is rolled back.
    std::chrono::milliseconds lockIdleLimit;
    // Results of more rows are refused.
    qint64 rowLimit;
    // A statement that runs longer is stopped.
    std::chrono::milliseconds statementTimeout;
};

// What every session shares: each part guards itself.
struct ServerContext {
    engine::Engine& engine;
    dialect::Translator& translation;  // workstation statements into the engine's dialect
    Relay& relay;
    LockTable& locks;
    EventLog& log;
    DayChangeWatch& dayChange;
    StatementWatch& statements;
    LoginGate& logins;
    const SessionLimits limits;
};
