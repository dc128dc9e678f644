#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include "appserver/dialect/token.h"

// The rules that every statement from a workstation keeps, whoever sends it and whether or not the
// dialect reads it: one statement, no transaction control, no administration of the engine, and
// no name of the engine's internals or of the server's own tables.
namespace dialect {

// Tables of the server's own (password hashes, the schema version, the day change) begin so.
inline const QString kServerTablePrefix = QStringLiteral("ticketd_");

// Groups of statements are the server's: lock and unlock, or ExecBatch.
inline const QString kTransactionRefusal = QStringLiteral("语句不能开始或结束事务。");
// Comments, unclosed quotes and characters outside the dialect are not read.
inline const QString kUnreadableRefusal =
    QStringLiteral("无法识别的语句：不能含注释、未闭合的引号或工作站语句以外的字符。");

// A table or function of the engine itself (its schema, statistics, settings, files, extensions)
// or of the server; letter case ignored.
bool isInternalName(QStringView name);

// Why the statement may not be run for any desk; empty when it keeps the rules. `read` tells
// whether the dialect read it: a text the dialect does not read goes to the engine as it is, where
// a quoted text may stand for a name.
QString refusalOf(const QList<Token>& tokens, bool read);

}  // namespace dialect
