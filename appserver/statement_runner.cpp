/*
 * Runs every statement a session makes, whether a workstation's text or the server's own SQL, and
 * turns engine failures into a MethodError for the desk. Each path goes through execute. It first
 * refuses when the session's locked group has already refused. On failure it logs the engine's
 * words beside the statement and notes the failure on the group before throwing. Deletes from
 * watched master tables go through reference_guard, and runAtomically wraps work in a write
 * transaction. runClientStatement also checks authorisation and refuses text that opens or closes
 * a transaction.
 */
#include "appserver/statement_runner.h"

#include "appserver/authorisation.h"
#include "appserver/dialect/screen.h"
#include "appserver/engine/write_transaction.h"
#include "appserver/reference_guard.h"
#include "appserver/statement_failure.h"

namespace statement_runner {

namespace {

void refuseWhenGroupCannotRun(const MethodCall& call) {
    // A session outside a locked group has no earlier failure to respect.
    if (!call.session.group)
        return;
    const QString refusal = call.session.group->refusal();
    if (!refusal.isEmpty())
        throw MethodError(wire::ErrorCode::StatementFailed, refusal);
}

// `message` is what the desk reads; `detail` what the log keeps beside it.
[[noreturn]] void fail(const MethodCall& call, const QString& statement, const QString& message,
                       const QString& detail) {
    call.server.log.write(QStringLiteral("%1 #%2 statement failed: %3 -- %4")
                              .arg(call.session.peer)
                              .arg(call.session.clientId)
                              .arg(detail, statement));
    // The group records the failure before the throw, so its refusal stops every later statement
    // of the same group.
    if (call.session.group)
        call.session.group->noteFailure(message);
    throw MethodError(wire::ErrorCode::StatementFailed, message);
}

[[noreturn]] void fail(const MethodCall& call, const QString& statement, const engine::StatementError& error,
                       const dialect::Access& access) {
    fail(call, statement, statement_failure::messageFor(error, access), QString::fromUtf8(error.what()));
}

engine::Result execute(const MethodCall& call, const QString& shown, const QString& sql,
                       const QList<QVariant>& parameters, bool fromDesk, const dialect::Access& access = {}) {
    refuseWhenGroupCannotRun(call);
    try {
        engine::Connection& db = *call.session.db;
        // fromDesk selects the desk entry point for translated workstation text and the plain one
        // for the server's own SQL.
        return fromDesk ? db.executeDeskStatement(sql, parameters) : db.execute(sql, parameters);
    } catch (const engine::StatementError& error) {
        fail(call, shown, error, access);
    }
}

// A delete from a master table stands only when no row still refers to what it took away.
engine::Result deleteKeepingReferences(const MethodCall& call, const QString& shown, const QString& table,
                                       const std::function<engine::Result()>& deletion) {
    engine::Result result;
    QString refusal;
    try {
        refusal =
            reference_guard::deleteKeepingReferences(*call.session.db, table, [&] { result = deletion(); });
    } catch (const engine::StatementError& error) {
        fail(call, shown, error, {});
    }
    // The guard reports a refusal as text rather than as an exception, so it becomes the same
    // StatementFailed the desk gets for any failing statement.
    if (!refusal.isEmpty())
        fail(call, shown, refusal, QStringLiteral("rows still refer to what the delete takes away"));
    return result;
}

// A transaction of its own, or a savepoint inside an open locked group.
engine::WriteTransaction beginAtomicGroup(const MethodCall& call) {
    try {
        return engine::WriteTransaction(*call.session.db);
    } catch (const engine::StatementError& error) {
        fail(call, QStringLiteral("(begin of a group)"), error, {});
    }
}

}  // namespace

void refuse(const MethodCall& call, const QString& what, const QString& reason, const QString& detail) {
    // The log puts the reason first and the detail in brackets after it, as "reason (detail)",
    // then the refused text; the desk gets the reason alone, as NotPermitted.
    call.server.log.write(QStringLiteral("%1 #%2 refused for %3: %4 -- %5")
                              .arg(call.session.peer)
                              .arg(call.session.clientId)
                              .arg(call.session.identity->code,
                                   detail.isEmpty() ? reason : reason + QStringLiteral(" (") + detail + u')',
                                   what));
    if (call.session.group)
        call.session.group->noteFailure(reason);
    throw MethodError(wire::ErrorCode::NotPermitted, reason);
}

engine::Result runClientStatement(const MethodCall& call, const QString& text) {
    // Authorisation judges the translated statement, the one that will actually run, and a refusal
    // throws before anything reaches the database.
    const dialect::Translated translated = call.server.translation.translate(text);
    if (const QString refused = authorisation::refusal(*call.session.identity, translated);
        !refused.isEmpty())
        refuse(call, text, refused);
    engine::Connection& db = *call.session.db;
    const bool inTransactionBefore = db.inTransaction();
    const auto run = [&] {
        return execute(call, text, translated.sql, translated.parameters, true, translated.access);
    };
    const QStringList& deletedFrom = translated.access.tablesDeletedFrom;
    // The guard applies only when the statement deletes from exactly one table and that table is
    // watched; every other statement runs directly.
    engine::Result result = deletedFrom.size() == 1 && reference_guard::isWatched(deletedFrom.first())
                                ? deleteKeepingReferences(call, text, deletedFrom.first(), run)
                                : run();
    // Transactions belong to the server (lock/unlock, ExecBatch): one that a workstation's text
    // opened would hold the write lock for every desk, one it ended would cut a locked group short.
    if (db.inTransaction() != inTransactionBefore) {
        // A transaction the text opened is rolled back before failing; one it ended is only
        // reported.
        if (db.inTransaction())
            db.rollback();
        fail(call, text, dialect::kTransactionRefusal,
             QStringLiteral("the statement began or ended a transaction"));
    }
    return result;
}

engine::Result runServerStatement(const MethodCall& call, const QString& sql,
                                  const QList<QVariant>& parameters) {
    return execute(call, sql, sql, parameters, false);
}

engine::Result runServerDeletion(const MethodCall& call, const QString& table, const QString& sql,
                                 const QList<QVariant>& parameters) {
    return deleteKeepingReferences(call, sql, table,
                                   [&] { return execute(call, sql, sql, parameters, false); });
}

qint64 runAtomically(const MethodCall& call, const std::function<qint64()>& work) {
    refuseWhenGroupCannotRun(call);
    engine::WriteTransaction transaction = beginAtomicGroup(call);
    // commit is reached only when work returns; an exception from work leaves the transaction
    // uncommitted.
    const qint64 result = work();
    transaction.commit();
    return result;
}

}  // namespace statement_runner
