/*
 * Keeps the login window's rules apart from its widgets. connect() closes and reopens the server
 * link for the chosen registration and host, then fills the operator list from the server.
 * submit() matches the typed code against that list and has the server check the password. The
 * failure counter is 0 after opened(), becomes 1 after a connect that worked and rises with each
 * rejected password. Stored settings supply the registration, host and last operator code, and a
 * login writes them back along with the user in the shared session.
 */
#include "shell/login_logic.h"

#include "server_access/app_server.h"
#include "server_access/server_error.h"
#include "shell/server_link.h"
#include "shell/session.h"
#include "shell/settings.h"

LoginLogic::LoginLogic(Session& session, Settings& settings, ServerLink& link)
    : session_(session), settings_(settings), link_(link) {}

void LoginLogic::opened() {
    failures_ = 0;
}

int LoginLogic::storedRegistration() const {
    const int index = settings_.readSetting(u"ServerID").toInt();
    // A negative index, or one of kRegistrations or more, falls back to registration 0; a setting
    // that is not a number also converts to 0.
    return index >= 0 && index < ServerLink::kRegistrations ? index : 0;
}

QString LoginLogic::storedHost() const {
    return settings_.readSetting(u"ServerName");
}

bool LoginLogic::connect(const QString& typedHost, int index) {
    // Both are cleared before any early return, so a failed connect always leaves an empty
    // operator list; a message is set only where the link or the server gives one.
    operators_.clear();
    connectFailure_.clear();
    if (typedHost.trimmed().isEmpty())
        return false;
    try {
        // The old connection is closed before the new registration and host are set. A server
        // error here ends connect with no failure text.
        link_.closeConnection();
    } catch (const ServerError&) {
        return false;
    }
    link_.selectServer(index);
    link_.setHostText(typedHost);
    if (!link_.openConnection()) {
        connectFailure_ = link_.connectFailure();
        return false;
    }
    // Writes the registration the session holds after opening, not the index argument, and only
    // once the link is open.
    settings_.writeSetting(u"ServerID", QString::number(session_.connection.registration));
    try {
        const wire::DataSet list = session_.connection.server->operatorList();
        for (const QList<QVariant>& row : list.rows) {
            // Rows with fewer than two columns are skipped; column 0 is the code and column 1 the
            // name, both trimmed.
            if (row.size() >= 2)
                operators_.append({row.at(0).toString().trimmed(), row.at(1).toString().trimmed()});
        }
    } catch (const ServerError& error) {
        connectFailure_ = error.message();
        return false;
    }
    // Counting starts at 1, so with kMaxFailures 3 the counts go 2 and 3 (WrongPassword), then 4
    // (TooManyFailures): the third wrong password after a connect closes the window.
    failures_ = 1;
    return true;
}

QString LoginLogic::proposedCode() const {
    return settings_.readSetting(u"LastOpno");
}

QString LoginLogic::storedCode(const QString& typed) const {
    for (const Operator& op : operators_) {
        // The first case-insensitive match wins and the stored spelling is returned, e.g. typed "
        // ab1 " against stored "AB1" gives "AB1".
        if (op.code.compare(typed.trimmed(), Qt::CaseInsensitive) == 0)
            return op.code;
    }
    return {};
}

QString LoginLogic::nameOf(const QString& code) const {
    // Goes through storedCode so letter case and surrounding spaces in the argument are ignored.
    const QString stored = storedCode(code);
    for (const Operator& op : operators_) {
        if (op.code == stored)
            return op.name;
    }
    return {};
}

bool LoginLogic::reconnectAfterIdle() {
    // Two rounds of close-then-open; an error on close is ignored so the open is still tried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            link_.closeConnection();
        } catch (const ServerError&) {
        }
        if (link_.openConnection())
            return true;
    }
    return false;
}

LoginLogic::Outcome LoginLogic::submit(const QString& typedHost, const QString& code,
                                       const QString& password) {
    // While idle, the link is rebuilt before anything else; if both rounds fail, nothing is
    // checked and no counter moves.
    if (idled_ && !reconnectAfterIdle())
        return Outcome::IdleReconnectFailed;
    const QString stored = storedCode(code);
    if (stored.isEmpty() || session_.connection.server == nullptr)
        return Outcome::NothingToDo;
    OperatorIdentity identity;
    try {
        identity = session_.connection.server->login(stored, password);
    } catch (const ServerError& error) {
        // A lost connection does not count as a wrong password and leaves the counter unchanged.
        if (error.isConnectionFailure())
            return Outcome::NothingToDo;
        ++failures_;
        // Only a server error that is not a connection failure counts as a rejected password.
        return failures_ > kMaxFailures ? Outcome::TooManyFailures : Outcome::WrongPassword;
    }
    // The session and settings are changed only after the server accepted the login; the host is
    // stored here, not at connect.
    elsewhere_ = identity.elsewhere;
    session_.user.code = identity.code;
    session_.user.name = identity.name;
    session_.user.role = identity.role;
    session_.user.password = password;
    settings_.writeSetting(u"LastOpno", identity.code);
    settings_.writeSetting(u"ServerName", typedHost);
    return Outcome::LoggedIn;
}

QString LoginLogic::elsewhereWarning() const {
    // No other workstations reported, so no warning text.
    if (elsewhere_.isEmpty())
        return {};
    return QStringLiteral(
               "注意：操作员〖%1〗%2 已在另一台工作站（%3）登录！\r同一操作员不应同时在两处操作，"
               "请确认另一处是否本人在用。")
        .arg(session_.user.code, session_.user.name, elsewhere_.join(QStringLiteral("、")));
}
