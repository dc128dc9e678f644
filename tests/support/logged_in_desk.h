#pragma once

#include "server_access/tcp_app_server.h"
#include "shell/session.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/server_fixture.h"

// A workstation's logic without windows: one logged-in connection to the fixture's server and the
// session it fills, as the login leaves them.
struct LoggedInDesk {
    LoggedInDesk(const ServerFixture& fixture, const QString& code, const QString& password);

    TcpAppServer server;
    Session session;
    RecordingPrompter prompter;
};
