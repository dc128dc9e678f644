#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

#include "appserver/engine/engine.h"
#include "appserver/method_call.h"

// Runs statements for one connection: workstation texts through the dialect and the checks of
// what the logged-in operator may do; failures and refusals are logged and mark an open locked
// group as failed.
namespace statement_runner {

engine::Result runClientStatement(const MethodCall& call, const QString& text);

// A statement the server wrote itself, values bound.
engine::Result runServerStatement(const MethodCall& call, const QString& sql,
                                  const QList<QVariant>& parameters);

// A delete that the server wrote itself, from a table that may be a master table: refused as a
// desk's delete is when rows still refer to what it takes away.
engine::Result runServerDeletion(const MethodCall& call, const QString& table, const QString& sql,
                                 const QList<QVariant>& parameters);

// Refuses the call with the reason, as a refused statement is refused; the detail, for the log
// only, says more than the reason a person reads.
[[noreturn]] void refuse(const MethodCall& call, const QString& what, const QString& reason,
                         const QString& detail = {});

// Runs work so that all of its statements take effect or none does: a transaction of its own, or a
// savepoint inside an open locked group. Returns what work returns.
qint64 runAtomically(const MethodCall& call, const std::function<qint64()>& work);

}  // namespace statement_runner
