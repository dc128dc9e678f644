/*
 * Routes each incoming request to its handler by method name and turns the handler's outcome into
 * a reply. dispatchRequest looks the name up, without regard to case, in a table built once on
 * first use. It refuses unknown names. While the session has no identity, it also refuses any name
 * not marked for use before login, except the relay handshake texts. The handler runs with the
 * request's arguments, the session and the server context. MethodError, statement errors,
 * allocation failure and any other std::exception each become a failure reply with their own code.
 */
#include "appserver/method_table.h"

#include "appserver/statement_failure.h"

#include <QHash>
#include <QSet>

#include <new>

#include "appserver/methods.h"
#include "protocol/method_names.h"

namespace {

namespace method = wire::method;

using Handler = QCborValue (*)(const MethodCall&);

// One table entry: the function that computes the reply's result, and whether a session with no
// logged-in identity may call it.
struct Method {
    Handler handler;
    bool beforeLogin;
};

// Method names are matched without regard to letter case, as the desks' late-bound calls are.
const QHash<QString, Method>& methodsByName() {
    // The lambda runs once, on the first call; a function-local static is initialised
    // thread-safely, so concurrent first dispatches share one table.
    static const QHash<QString, Method> table = [] {
        // Several wire names share one handler, as the five statement names do. beforeLogin is
        // true for exactly five entries: login, the operator list, server time, host name and
        // database kind.
        const std::pair<QLatin1StringView, Method> entries[] = {
            {method::Login, {methods::login, true}},
            {method::OperatorList, {methods::operatorList, true}},
            {method::CheckPassword, {methods::checkPassword, false}},
            {method::SetPassword, {methods::setPassword, false}},
            {method::CheckManualPassword, {methods::checkManualPassword, false}},
            {method::ServerTime, {methods::dateTime, true}},
            {method::HostName, {methods::hostName, true}},
            {method::DatabaseKind, {methods::databaseKind, true}},
            {method::ExecutionMode, {methods::executionMode, false}},
            {method::SocketId, {methods::socketId, false}},
            {method::Statement, {methods::executeStatement, false}},
            {method::Statement2, {methods::executeStatement, false}},
            {method::Statement3, {methods::executeStatement, false}},
            {method::Statement4, {methods::executeStatement, false}},
            {method::Statement5, {methods::executeStatement, false}},
            {method::StatementGroup, {methods::executeBatch, false}},
            {method::Open, {methods::open, false}},
            {method::ApplyUpdates, {methods::applyUpdates, false}},
            {method::TableNames, {methods::tableNames, false}},
            {method::FieldNames, {methods::fieldNames, false}},
            {method::Relay, {methods::sendGetData, false}},
            {method::SendOrder, {methods::sendOrder, false}},
            {method::StartRelay, {methods::startRelay, false}},
            {method::Lock, {methods::lock, false}},
            {method::Unlock, {methods::unlock, false}},
            {method::DayCounter, {methods::checkDayCounter, false}},
            {method::SaleDesk, {methods::saleDesk, false}},
        };
        // Keys are stored lower-cased and dispatchRequest lower-cases the incoming name, so
        // "LOGIN" and "login" find the same entry; two names that lower to the same key would keep
        // the later one.
        QHash<QString, Method> byName;
        for (const auto& [name, method] : entries)
            byName.insert(QString(name).toLower(), method);
        return byName;
    }();
    return table;
}

// The texts of the start-up handshake, which a desk sends while its operator is still logging in.
bool isHandshakeText(const wire::Request& request) {
    // These texts are compared with exact case, unlike the method name, which is compared without
    // regard to case.
    static const QSet<QString> texts{QStringLiteral("-Online_test-"), QStringLiteral("CheckIsServerd"),
                                     QStringLiteral("-Data_Ready-"), QStringLiteral("CheckIsHzing")};
    // Only a Relay call with exactly one argument whose text is in the set counts; a Relay call
    // with any other text still needs a login.
    return request.method.compare(wire::method::Relay, Qt::CaseInsensitive) == 0 &&
           request.args.size() == 1 && texts.contains(request.args.at(0).toString());
}

}  // namespace

wire::Reply dispatchRequest(const wire::Request& request, SessionState& session, ServerContext& server) {
    const auto found = methodsByName().constFind(request.method.toLower());
    if (found == methodsByName().constEnd()) {
        return wire::Reply::failure(request.id, wire::ErrorCode::UnknownMethod,
                                    QStringLiteral("服务器没有%1这个方法。").arg(request.method));
    }
    // Unknown names are refused before the login check, so a caller without a login is told the
    // method is unknown rather than that it must log in.
    if (!session.identity && !found->beforeLogin && !isHandshakeText(request)) {
        return wire::Reply::failure(request.id, wire::ErrorCode::NotLoggedIn,
                                    QStringLiteral("请先登录，再使用%1。").arg(request.method));
    }
    try {
        // MethodCall carries references to the session and the server, so a handler may change
        // session state, as login does by setting the identity.
        return wire::Reply::success(request.id, found->handler(MethodCall{request.args, session, server}));
    } catch (const MethodError& error) {
        // The MethodError's what() text goes to the desk; its detail, when present, goes only to
        // the log.
        if (!error.detail().isEmpty()) {
            server.log.write(QStringLiteral("%1 #%2 %3 refused: %4")
                                 .arg(session.peer)
                                 .arg(session.clientId)
                                 .arg(request.method, error.detail()));
        }
        return wire::Reply::failure(request.id, error.code(), QString::fromUtf8(error.what()));
    } catch (const engine::StatementError& error) {
        server.log.write(QStringLiteral("%1 #%2 %3 failed: %4")
                             .arg(session.peer)
                             .arg(session.clientId)
                             .arg(request.method, QString::fromUtf8(error.what())));
        // The desk gets the message chosen by statement_failure::messageFor, while the raw error
        // text goes only to the log.
        return wire::Reply::failure(request.id, wire::ErrorCode::StatementFailed,
                                    statement_failure::messageFor(error));
    } catch (const std::bad_alloc&) {
        // Out of memory is not logged; it is only noted on the connection's locked group when
        // there is one.
        if (session.group)
            session.group->noteFailure(kOutOfMemoryMessage);
        return wire::Reply::failure(request.id, wire::ErrorCode::Internal, kOutOfMemoryMessage);
    } catch (const std::exception& error) {
        // Any other standard exception is logged with its text, and the desk gets only a fixed
        // message; exceptions not derived from std::exception leave dispatchRequest.
        server.log.write(QStringLiteral("%1 #%2 %3 failed: %4")
                             .arg(session.peer)
                             .arg(session.clientId)
                             .arg(request.method, QString::fromUtf8(error.what())));
        return wire::Reply::failure(request.id, wire::ErrorCode::Internal,
                                    QStringLiteral("服务器处理请求时出错，详细原因已记入服务器日志。"));
    }
}
