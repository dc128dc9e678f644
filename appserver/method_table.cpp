#include "appserver/method_table.h"

#include <QHash>
#include <QSet>

#include <new>

#include "appserver/methods.h"
#include "protocol/method_names.h"

namespace {

namespace method = wire::method;

using Handler = QCborValue (*)(const MethodCall&);

struct Method {
    Handler handler;
    bool beforeLogin;
};

// Method names are matched without regard to letter case, as the desks' late-bound calls are.
const QHash<QString, Method>& methodsByName() {
    static const QHash<QString, Method> table = [] {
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
        QHash<QString, Method> byName;
        for (const auto& [name, method] : entries)
            byName.insert(QString(name).toLower(), method);
        return byName;
    }();
    return table;
}

// The texts of the start-up handshake, which a desk sends while its operator is still logging in.
bool isHandshakeText(const wire::Request& request) {
    static const QSet<QString> texts{QStringLiteral("-Online_test-"), QStringLiteral("CheckIsServerd"),
                                     QStringLiteral("-Data_Ready-"), QStringLiteral("CheckIsHzing")};
    return request.method.compare(wire::method::Relay, Qt::CaseInsensitive) == 0 &&
           request.args.size() == 1 && texts.contains(request.args.at(0).toString());
}

}  // namespace

wire::Reply dispatchRequest(const wire::Request& request, SessionState& session, ServerContext& server) {
    const auto found = methodsByName().constFind(request.method.toLower());
    if (found == methodsByName().constEnd()) {
        return wire::Reply::failure(request.id, wire::ErrorCode::UnknownMethod,
                                    QStringLiteral("没有这个方法 / unknown method %1").arg(request.method));
    }
    if (!session.identity && !found->beforeLogin && !isHandshakeText(request)) {
        return wire::Reply::failure(
            request.id, wire::ErrorCode::NotLoggedIn,
            QStringLiteral("请先登录 / log in first: %1 needs a logged-in operator").arg(request.method));
    }
    try {
        return wire::Reply::success(request.id, found->handler(MethodCall{request.args, session, server}));
    } catch (const MethodError& error) {
        return wire::Reply::failure(request.id, error.code(), QString::fromUtf8(error.what()));
    } catch (const engine::StatementError& error) {
        return wire::Reply::failure(request.id, wire::ErrorCode::StatementFailed,
                                    QString::fromUtf8(error.what()));
    } catch (const std::bad_alloc&) {
        if (session.group)
            session.group->noteFailure(kOutOfMemoryMessage);
        return wire::Reply::failure(request.id, wire::ErrorCode::Internal, kOutOfMemoryMessage);
    } catch (const std::exception& error) {
        return wire::Reply::failure(request.id, wire::ErrorCode::Internal, QString::fromUtf8(error.what()));
    }
}
