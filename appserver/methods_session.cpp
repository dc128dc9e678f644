/*
 * Answers the session methods: login, the operator list, password checks and changes, and fixed
 * facts about the server. Login goes through the server's LoginGate, which admits or refuses each
 * attempt by address and code and gives the attempt a turn to wait for. Hash slots limit how many
 * password hashes run at once. Each method that hashes takes a slot first and holds it through the
 * hashing. A successful login stores the identity, with its module rights, in the session and
 * reports where else the operator is signed in.
 */
#include <QDateTime>
#include <QSysInfo>

#include "appserver/methods.h"
#include "appserver/result_shape.h"
#include "appserver/statement_runner.h"

namespace methods {

namespace {

const QString kTooManyAttempts = QStringLiteral("登录尝试过多，请稍后再试。");

// A password hash needs one of the server's few places for it.
LoginGate::HashSlot hashSlot(const MethodCall& call) {
    // An empty optional means no slot is free; the caller is refused at once rather than made to
    // wait.
    auto slot = call.server.logins.takeHashSlot();
    if (!slot)
        throw MethodError(wire::ErrorCode::LoginRefused, kTooManyAttempts);
    // The slot moves to the caller, which keeps it as a local for as long as the hashing runs.
    return std::move(*slot);
}

}  // namespace

QCborValue login(const MethodCall& call) {
    call.expectCount(2);
    const QString code = call.text(0);
    const QString password = call.text(1);
    const QString& address = call.session.peerAddress;
    engine::Connection& db = *call.session.db;
    auto identity = operator_accounts::find(db, code);
    LoginGate& gate = call.server.logins;
    // An unknown code is passed to the gate as an empty code, not the typed text.
    auto attempt = gate.admit(address, identity ? code : QString());
    if (!attempt) {
        call.server.log.write(QStringLiteral("%1 #%2 login refused for %3: too many failed attempts")
                                  .arg(call.session.peer)
                                  .arg(call.session.clientId)
                                  .arg(code));
        throw MethodError(wire::ErrorCode::LoginRefused, kTooManyAttempts);
    }
    // false from waitUntil means the server is stopping.
    if (!gate.waitUntil(attempt->turn()))
        throw MethodError(wire::ErrorCode::LoginRefused, QStringLiteral("服务器正在停止。"));
    bool accepted = false;
    // No hash is computed for an unknown code; accepted stays false and the reply matches the one
    // for a wrong password.
    if (identity) {
        // Named so that the slot lives to the end of this block, covering the check.
        const LoginGate::HashSlot slot = hashSlot(call);
        accepted = operator_accounts::checkPassword(db, code, password);
    }
    if (!accepted) {
        call.server.log.write(QStringLiteral("%1 #%2 login refused for %3")
                                  .arg(call.session.peer)
                                  .arg(call.session.clientId)
                                  .arg(code));
        throw MethodError(wire::ErrorCode::LoginRefused, QStringLiteral("操作员代号或密码不正确。"));
    }
    attempt->succeeded();
    // identity holds a value here, since accepted can only be true with one; module rights are
    // read afresh at each login.
    identity->modules = operator_accounts::rightsOf(db, code);
    call.session.identity = identity;
    call.server.log.write(
        QStringLiteral("%1 #%2 logged in as %3").arg(call.session.peer).arg(call.session.clientId).arg(code));
    // The desk is told where else this operator is at work, so one person at two desks is noticed.
    const QStringList elsewhere =
        gate.signIn(call.session.clientId, identity->code, call.session.peerAddress);
    QCborMap result;
    result.insert(QStringLiteral("code"), identity->code);
    result.insert(QStringLiteral("name"), identity->name);
    result.insert(QStringLiteral("role"), identity->role);
    result.insert(QStringLiteral("elsewhere"), QCborArray::fromStringList(elsewhere));
    return result;
}

QCborValue operatorList(const MethodCall& call) {
    call.expectCount(0);
    const engine::Result result = statement_runner::runServerStatement(
        call, QStringLiteral("SELECT 操作员代号, 操作员姓名 FROM 操作员 ORDER BY 操作员代号"), {});
    return shapeResult(result).toCbor();
}

QCborValue checkPassword(const MethodCall& call) {
    call.expectCount(2);
    // Checks any code and password pair, not only the caller's; the gate's attempt counting is not
    // used here, only a hash slot.
    const LoginGate::HashSlot slot = hashSlot(call);
    return operator_accounts::checkPassword(*call.session.db, call.text(0), call.text(1));
}

QCborValue setPassword(const MethodCall& call) {
    call.expectCount(2);
    const QString code = call.text(0);
    const operator_accounts::Identity& caller = *call.session.identity;
    // Codes are compared exactly; an operator may change their own password, and only an
    // administrator may change another's.
    if (caller.code != code && !caller.isAdministrator()) {
        throw MethodError(wire::ErrorCode::BadArguments,
                          QStringLiteral("只有系统管理员可以更改别人的密码。"));
    }
    // Nobody works without a password: an operator without one could be anybody.
    if (call.text(1).isEmpty()) {
        throw MethodError(wire::ErrorCode::BadArguments,
                          QStringLiteral("密码不能为空 / a password may not be empty"));
    }
    // The checks above run before a slot is taken, so refusals use none.
    const LoginGate::HashSlot slot = hashSlot(call);
    if (!operator_accounts::setPassword(*call.session.db, code, call.text(1))) {
        throw MethodError(wire::ErrorCode::BadArguments, QStringLiteral("没有操作员%1。").arg(code));
    }
    return true;
}

// The gate's permission to check tickets by typed numbers: the password stays on the server, which
// only says whether the text matches it.
QCborValue checkManualPassword(const MethodCall& call) {
    call.expectCount(1);
    const engine::Result stored = call.session.db->execute(
        QStringLiteral("SELECT ") + kManualCheckPasswordColumn + QStringLiteral(" FROM 系统参数表"), {});
    const QString typed = call.text(0);
    // An empty typed text never matches; the stored value is trimmed but the typed one is not, so
    // a stored "abc " matches a typed "abc" but not a typed "abc ".
    return !typed.isEmpty() && !stored.rows.isEmpty() &&
           stored.rows.first().at(0).toString().trimmed() == typed;
}

QCborValue dateTime(const MethodCall&) {
    // The server's local time with milliseconds and no zone offset.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QCborValue hostName(const MethodCall&) {
    return QSysInfo::machineHostName();
}

QCborValue databaseKind(const MethodCall&) {
    return QStringLiteral("SQL");
}

// Statements of different desks run side by side; the server has no one-at-a-time mode.
QCborValue executionMode(const MethodCall&) {
    return false;
}

QCborValue socketId(const MethodCall& call) {
    // Peer and client id joined by "#", the same form the log lines use.
    return QStringLiteral("%1#%2").arg(call.session.peer).arg(call.session.clientId);
}

}  // namespace methods
