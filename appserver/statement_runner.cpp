#include "appserver/statement_runner.h"

#include "appserver/authorisation.h"
#include "appserver/dialect/screen.h"
#include "appserver/engine/write_transaction.h"

namespace statement_runner {

namespace {

void refuseWhenGroupCannotRun(const MethodCall& call) {
    if (!call.session.group)
        return;
    const QString refusal = call.session.group->refusal();
    if (!refusal.isEmpty())
        throw MethodError(wire::ErrorCode::StatementFailed, refusal);
}

[[noreturn]] void fail(const MethodCall& call, const QString& statement, const QString& error) {
    call.server.log.write(QStringLiteral("%1 #%2 statement failed: %3 -- %4")
                              .arg(call.session.peer)
                              .arg(call.session.clientId)
                              .arg(error, statement));
    if (call.session.group)
        call.session.group->noteFailure(error);
    throw MethodError(wire::ErrorCode::StatementFailed, error);
}

engine::Result execute(const MethodCall& call, const QString& shown, const QString& sql,
                       const QList<QVariant>& parameters, bool fromDesk) {
    refuseWhenGroupCannotRun(call);
    try {
        engine::Connection& db = *call.session.db;
        return fromDesk ? db.executeDeskStatement(sql, parameters) : db.execute(sql, parameters);
    } catch (const engine::StatementError& error) {
        fail(call, shown, QString::fromUtf8(error.what()));
    }
}

// A transaction of its own, or a savepoint inside an open locked group.
engine::WriteTransaction beginAtomicGroup(const MethodCall& call) {
    try {
        return engine::WriteTransaction(*call.session.db);
    } catch (const engine::StatementError& error) {
        throw MethodError(wire::ErrorCode::StatementFailed, QString::fromUtf8(error.what()));
    }
}

}  // namespace

void refuse(const MethodCall& call, const QString& what, const QString& reason) {
    call.server.log.write(QStringLiteral("%1 #%2 refused for %3: %4 -- %5")
                              .arg(call.session.peer)
                              .arg(call.session.clientId)
                              .arg(call.session.identity->code, reason, what));
    if (call.session.group)
        call.session.group->noteFailure(reason);
    throw MethodError(wire::ErrorCode::NotPermitted, reason);
}

engine::Result runClientStatement(const MethodCall& call, const QString& text) {
    const dialect::Translated translated = call.server.translation.translate(text);
    if (const QString refused = authorisation::refusal(*call.session.identity, translated);
        !refused.isEmpty())
        refuse(call, text, refused);
    engine::Connection& db = *call.session.db;
    const bool inTransactionBefore = db.inTransaction();
    engine::Result result = execute(call, text, translated.sql, translated.parameters, true);
    // Transactions belong to the server (lock/unlock, ExecBatch): one that a workstation's text
    // opened would hold the write lock for every desk, one it ended would cut a locked group short.
    if (db.inTransaction() != inTransactionBefore) {
        if (db.inTransaction())
            db.rollback();
        fail(call, text, dialect::kTransactionRefusal);
    }
    return result;
}

engine::Result runServerStatement(const MethodCall& call, const QString& sql,
                                  const QList<QVariant>& parameters) {
    return execute(call, sql, sql, parameters, false);
}

qint64 runAtomically(const MethodCall& call, const std::function<qint64()>& work) {
    refuseWhenGroupCannotRun(call);
    engine::WriteTransaction transaction = beginAtomicGroup(call);
    const qint64 result = work();
    transaction.commit();
    return result;
}

}  // namespace statement_runner
