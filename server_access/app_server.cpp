/*
 * Implements AppServer's typed calls on the transport's call(): each sends its method name and
 * arguments, then checks the result's CBOR type and converts it. A result of the wrong shape
 * throws ServerError::refused with code Internal, naming the method, so callers handle a malformed
 * reply the same way as a server refusal. Calls whose result is not needed (sendOrder, startRelay,
 * unlock, setPassword) drop it without checking it.
 */
#include "server_access/app_server.h"

#include <QCborMap>

#include "protocol/method_names.h"
#include "server_access/server_error.h"

namespace {

namespace method = wire::method;

[[noreturn]] void unexpectedReply(const QString& name) {
    // Being noreturn lets the converters below continue after a failed check as if the value were
    // valid.
    throw ServerError::refused(wire::ErrorCode::Internal, QStringLiteral("unexpected reply to %1").arg(name));
}

wire::DataSet dataSetFrom(const QString& name, const QCborValue& result) {
    if (!result.isMap())
        unexpectedReply(name);
    // fromCbor gives an empty optional when the map is not a valid dataset, which throws as well.
    auto data = wire::DataSet::fromCbor(result.toMap());
    if (!data)
        unexpectedReply(name);
    return *std::move(data);
}

int countFrom(const QString& name, const QCborValue& result) {
    if (!result.isInteger())
        unexpectedReply(name);
    // The CBOR integer is narrowed to int by the cast.
    return static_cast<int>(result.toInteger());
}

bool flagFrom(const QString& name, const QCborValue& result) {
    if (!result.isBool())
        unexpectedReply(name);
    return result.toBool();
}

QString textFrom(const QString& name, const QCborValue& result) {
    // Null and undefined both read as an empty QString, so a method may answer with nothing
    // without failing; any other type that is not a string throws.
    if (result.isNull() || result.isUndefined())
        return QString();
    if (!result.isString())
        unexpectedReply(name);
    return result.toString();
}

}  // namespace

wire::DataSet AppServer::open(const QString& provider, const QString& commandText) {
    return dataSetFrom(method::Open, call(method::Open, {provider, commandText}));
}

int AppServer::applyUpdates(const QString& provider, const RowChanges& changes) {
    return countFrom(method::ApplyUpdates, call(method::ApplyUpdates, {provider, changes.toCbor()}));
}

int AppServer::execute(const QString& statement) {
    return countFrom(method::Statement, call(method::Statement, {statement}));
}

int AppServer::executeGroup(const QStringList& statements) {
    // One argument holding the list (a braced list would copy the array into the arguments).
    QCborArray arguments;
    arguments.append(QCborArray::fromStringList(statements));
    return countFrom(method::StatementGroup, call(method::StatementGroup, arguments));
}

QString AppServer::relay(const QString& text) {
    return textFrom(method::Relay, call(method::Relay, {text}));
}

void AppServer::sendOrder(const QString& text) {
    call(method::SendOrder, {text});
}

void AppServer::startRelay() {
    call(method::StartRelay, {});
}

bool AppServer::lock(int mode, const QString& key) {
    return flagFrom(method::Lock, call(method::Lock, {mode, key}));
}

void AppServer::unlock(int mode, const QString& key) {
    call(method::Unlock, {mode, key});
}

QCborValue AppServer::saleDesk(const QCborArray& arguments) {
    return call(method::SaleDesk, arguments);
}

void AppServer::ensureDayCounter(QString& date, QString& trip) {
    // date and trip are in-out: they are sent as given and overwritten with the server's two
    // strings only after the reply passes the check, so a bad reply leaves them as they were.
    const QCborValue result = call(method::DayCounter, {date, trip});
    const QCborArray pair = result.toArray();
    if (!result.isArray() || pair.size() != 2 || !pair.at(0).isString() || !pair.at(1).isString()) {
        unexpectedReply(method::DayCounter);
    }
    date = pair.at(0).toString();
    trip = pair.at(1).toString();
}

QDateTime AppServer::serverTime() {
    // The time comes as ISO text with milliseconds; a null reply becomes an empty string through
    // textFrom, fails to parse, and throws like any text that cannot be parsed.
    const QDateTime moment =
        QDateTime::fromString(textFrom(method::ServerTime, call(method::ServerTime, {})), Qt::ISODateWithMs);
    if (!moment.isValid())
        unexpectedReply(method::ServerTime);
    return moment;
}

QString AppServer::hostName() {
    return textFrom(method::HostName, call(method::HostName, {}));
}

QString AppServer::databaseKind() {
    return textFrom(method::DatabaseKind, call(method::DatabaseKind, {}));
}

bool AppServer::singleStepMode() {
    return flagFrom(method::ExecutionMode, call(method::ExecutionMode, {}));
}

QString AppServer::socketId() {
    return textFrom(method::SocketId, call(method::SocketId, {}));
}

QString AppServer::tableNames() {
    return textFrom(method::TableNames, call(method::TableNames, {}));
}

QString AppServer::fieldNames(const QString& table) {
    return textFrom(method::FieldNames, call(method::FieldNames, {table}));
}

OperatorIdentity AppServer::login(const QString& code, const QString& password) {
    // Only the map itself is checked: a missing code, name or role becomes an empty string, and a
    // missing elsewhere becomes an empty list.
    const QCborValue result = call(method::Login, {code, password});
    if (!result.isMap())
        unexpectedReply(method::Login);
    const QCborMap identity = result.toMap();
    QStringList elsewhere;
    for (const QCborValue& desk : identity.value(QStringLiteral("elsewhere")).toArray())
        elsewhere << desk.toString();
    return {identity.value(QStringLiteral("code")).toString(),
            identity.value(QStringLiteral("name")).toString(),
            identity.value(QStringLiteral("role")).toString(), elsewhere};
}

wire::DataSet AppServer::operatorList() {
    return dataSetFrom(method::OperatorList, call(method::OperatorList, {}));
}

bool AppServer::checkPassword(const QString& code, const QString& password) {
    return flagFrom(method::CheckPassword, call(method::CheckPassword, {code, password}));
}

bool AppServer::checkManualPassword(const QString& password) {
    return flagFrom(method::CheckManualPassword, call(method::CheckManualPassword, {password}));
}

void AppServer::setPassword(const QString& code, const QString& newPassword) {
    call(method::SetPassword, {code, newPassword});
}
