/*
 * Runs the statement methods: single and batched client statements, opening providers, and listing
 * tables and columns. Text sent by the desk goes through statement_runner::runClientStatement.
 * Text built here for fixed providers goes through runServerStatement. Tables whose names start
 * with the server's private prefix are left out of both listings.
 */
#include "appserver/dialect/screen.h"
#include "appserver/methods.h"
#include "appserver/providers.h"
#include "appserver/quoted_identifier.h"
#include "appserver/result_shape.h"
#include "appserver/statement_runner.h"

namespace methods {

namespace {

// The prefix is matched without regard to case.
bool isPrivateTable(const QString& name) {
    return name.startsWith(dialect::kServerTablePrefix, Qt::CaseInsensitive);
}

}  // namespace

QCborValue executeStatement(const MethodCall& call) {
    call.expectCount(1);
    return statement_runner::runClientStatement(call, call.text(0)).rowsAffected;
}

QCborValue executeBatch(const MethodCall& call) {
    call.expectCount(1);
    const QCborArray statements = call.array(0);
    // Every element is checked before anything runs, so a batch with one non-text element writes
    // nothing.
    for (const QCborValue& statement : statements) {
        if (!statement.isString()) {
            throw MethodError(wire::ErrorCode::BadArguments,
                              QStringLiteral("参数错误：每条语句都应是文本。"));
        }
    }
    // The result is the sum of the rows that each statement affected.
    return statement_runner::runAtomically(call, [&] {
        qint64 total = 0;
        for (const QCborValue& statement : statements) {
            total += statement_runner::runClientStatement(call, statement.toString()).rowsAffected;
        }
        return total;
    });
}

QCborValue open(const MethodCall& call) {
    call.expectCount(2);
    const QString provider = call.text(0);
    // Providers that run command text execute the desk's second argument as a client statement.
    if (providers::runsCommandText(provider)) {
        return shapeResult(statement_runner::runClientStatement(call, call.text(1))).toCbor();
    }
    const auto fixed = providers::fixedProvider(provider);
    if (!fixed) {
        throw MethodError(wire::ErrorCode::BadArguments, QStringLiteral("没有数据提供者%1。").arg(provider));
    }
    // Without a configured order, rows are sorted by the connection's row identity, so repeated
    // opens return the same order.
    const QString order =
        fixed->orderBy.isEmpty() ? call.session.db->rowIdentity() : quotedIdentifier(fixed->orderBy);
    const QString sql =
        QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(quotedIdentifier(fixed->table), order);
    return shapeResult(statement_runner::runServerStatement(call, sql, {})).toCbor();
}

QCborValue tableNames(const MethodCall& call) {
    call.expectCount(0);
    QString names;
    for (const QString& table : call.session.db->tableNames()) {
        if (!isPrivateTable(table))
            names += table + u'|';
    }
    return names;
}

QCborValue fieldNames(const MethodCall& call) {
    call.expectCount(1);
    const QString table = call.text(0);
    QString names;
    if (isPrivateTable(table))
        return names;
    for (const QString& column : call.session.db->columnNames(table))
        names += column + u'|';
    return names;
}

}  // namespace methods
