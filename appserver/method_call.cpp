/*
 * Reads typed arguments out of a call's CBOR array, turning a wrong kind or count into a
 * MethodError with BadArguments.
 */
#include "appserver/method_call.h"

namespace {

// The index is shown one-based: index 0 is reported as argument 1.
[[noreturn]] void badArgument(qsizetype index, const char* expected) {
    throw MethodError(wire::ErrorCode::BadArguments,
                      QStringLiteral("参数错误：第%1个参数不正确。").arg(index + 1),
                      QStringLiteral("argument %1 must be %2").arg(index + 1).arg(QLatin1String(expected)));
}

}  // namespace

QString MethodCall::text(qsizetype index) const {
    // QCborArray::at yields an undefined value for a missing index, so a missing argument fails
    // the same check as a wrong kind.
    const QCborValue value = arguments.at(index);
    if (!value.isString())
        badArgument(index, "a text");
    return value.toString();
}

qint64 MethodCall::integer(qsizetype index) const {
    const QCborValue value = arguments.at(index);
    // It also accepts true and false as 1 and 0, and a base-10 string with spaces trimmed: " 42 "
    // gives 42, while "4.2" and floating-point values are refused.
    if (value.isInteger())
        return value.toInteger();
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    badArgument(index, "a whole number");
}

QCborArray MethodCall::array(qsizetype index) const {
    const QCborValue value = arguments.at(index);
    if (!value.isArray())
        badArgument(index, "an array");
    return value.toArray();
}

QCborMap MethodCall::map(qsizetype index) const {
    const QCborValue value = arguments.at(index);
    if (!value.isMap())
        badArgument(index, "a map");
    return value.toMap();
}

void MethodCall::expectCount(qsizetype count) const {
    if (arguments.size() != count) {
        throw MethodError(
            wire::ErrorCode::BadArguments,
            QStringLiteral("参数个数错误：应为%1个，收到%2个。").arg(count).arg(arguments.size()));
    }
}
