/*
 * Maps requests and replies to CBOR maps with short keys. A request carries an id, a method name
 * and an argument array. A reply carries the id, an ok flag, and either a result or an error
 * message with a numeric code. Each fromCbor checks the fields it needs and returns nothing when
 * they are missing or of the wrong type.
 */
#include "protocol/message.h"

namespace wire {

namespace {

const QString kId = QStringLiteral("id");
const QString kMethod = QStringLiteral("m");
const QString kArgs = QStringLiteral("a");
const QString kOk = QStringLiteral("ok");
const QString kResult = QStringLiteral("r");
const QString kError = QStringLiteral("e");
const QString kCode = QStringLiteral("c");

}  // namespace

QCborMap Request::toCbor() const {
    QCborMap map;
    map.insert(kId, id);
    map.insert(kMethod, method);
    map.insert(kArgs, args);
    return map;
}

std::optional<Request> Request::fromCbor(const QCborMap& map) {
    const QCborValue id = map.value(kId);
    const QCborValue method = map.value(kMethod);
    const QCborValue args = map.value(kArgs);
    // A missing args key is accepted, and toArray then yields an empty argument list.
    if (!id.isInteger() || !method.isString() || !(args.isArray() || args.isUndefined()))
        return std::nullopt;
    return Request{id.toInteger(), method.toString(), args.toArray()};
}

Reply Reply::success(qint64 id, QCborValue result) {
    Reply reply;
    reply.id = id;
    reply.ok = true;
    reply.result = std::move(result);
    return reply;
}

Reply Reply::failure(qint64 id, ErrorCode code, QString message) {
    Reply reply;
    reply.id = id;
    reply.ok = false;
    reply.code = code;
    reply.error = std::move(message);
    return reply;
}

QCborMap Reply::toCbor() const {
    QCborMap map;
    map.insert(kId, id);
    map.insert(kOk, ok);
    // Only one side is written: a success has no error or code keys, and a failure has no result
    // key.
    if (ok) {
        map.insert(kResult, result);
    } else {
        map.insert(kError, error);
        map.insert(kCode, static_cast<int>(code));
    }
    return map;
}

std::optional<Reply> Reply::fromCbor(const QCborMap& map) {
    const QCborValue id = map.value(kId);
    const QCborValue ok = map.value(kOk);
    if (!id.isInteger() || !ok.isBool())
        return std::nullopt;
    // A success whose result key is missing gets an undefined result.
    if (ok.toBool())
        return success(id.toInteger(), map.value(kResult));
    return failure(id.toInteger(),
                   static_cast<ErrorCode>(map.value(kCode).toInteger(static_cast<int>(ErrorCode::Internal))),
                   map.value(kError).toString());
}

}  // namespace wire
