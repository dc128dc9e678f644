/*
 * Logs in to the fixture's server and fills the session from the returned identity, the password
 * and the server's database kind; the session points at the member server.
 */
#include "tests/support/logged_in_desk.h"

LoggedInDesk::LoggedInDesk(const ServerFixture& fixture, const QString& code, const QString& password) {
    server.connectTo(fixture.host(), fixture.port());
    const OperatorIdentity identity = server.login(code, password);
    session.user.code = identity.code;
    session.user.name = identity.name;
    session.user.role = identity.role;
    session.user.password = password;
    session.connection.databaseKind = server.databaseKind();
    session.connection.server = &server;
}
