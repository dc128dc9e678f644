/*
 * Turns a workstation's edits to a fixed provider's dataset into DELETE, UPDATE and INSERT
 * statements run in one atomic block. applyUpdates checks the provider and the caller's write
 * rights on the columns to be written. WriteBack then maps each CBOR row onto the table's real
 * column names and builds parameterised statements. The changes map holds arrays under "deleted",
 * "modified" (pairs of original and new values) and "inserted". They are applied in that order,
 * and the sum of affected rows is the result.
 */
#include <QHash>

#include "appserver/authorisation.h"
#include "appserver/methods.h"
#include "appserver/providers.h"
#include "appserver/quoted_identifier.h"
#include "appserver/statement_runner.h"

// Rows a workstation edited in a fixed provider's dataset go back as statements the server writes:
// each deleted or modified row is found by all of its original values, so a row that someone else
// changed in the meantime is not touched and the whole write-back fails.
namespace methods {

namespace {

// Converts a CBOR cell to a bound parameter: booleans become the integers 0 or 1, and any other
// type, null and undefined included, becomes a null QVariant.
QVariant valueOf(const QCborValue& value) {
    if (value.isInteger())
        return QVariant(value.toInteger());
    if (value.isDouble())
        return QVariant(value.toDouble());
    if (value.isBool())
        return QVariant(static_cast<qint64>(value.toBool() ? 1 : 0));
    if (value.isString())
        return QVariant(value.toString());
    if (value.isByteArray())
        return QVariant(value.toByteArray());
    return QVariant();
}

// Always throws BadArguments, so callers need no return after it.
[[noreturn]] void refuse(const QString& message) {
    throw MethodError(wire::ErrorCode::BadArguments, message);
}

// The columns that the changes write: those of modified and inserted rows.
QStringList columnsWritten(const QCborMap& changes) {
    // Deleted rows are left out because they write nothing; a column named by several rows appears
    // several times in the list.
    QStringList columns;
    const auto add = [&](const QCborMap& row) {
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            columns.append(it.key().toString());
    };
    for (const QCborValue& pair : changes.value(QStringLiteral("modified")).toArray())
        add(pair.toArray().at(1).toMap());
    for (const QCborValue& row : changes.value(QStringLiteral("inserted")).toArray())
        add(row.toMap());
    return columns;
}

class WriteBack {
  public:
    // Reads the live table's column names into a lookup keyed in lower case, so every column a
    // desk names is checked against the real table.
    WriteBack(const MethodCall& call, const QString& table) : call_(call), table_(table) {
        for (const QString& column : call.session.db->columnNames(table))
            columns_.insert(column.toLower(), column);
    }

    qint64 remove(const QCborMap& original) {
        QList<QVariant> parameters;
        const QString where = matching(original, parameters);
        // Deletes by the row identity of one matching row, so when several identical rows match,
        // only one goes; expectOne then demands exactly one affected row.
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %3 IN (SELECT %3 FROM %1 WHERE %2 LIMIT 1)")
                                .arg(quotedIdentifier(table_), where, call_.session.db->rowIdentity());
        return expectOne(statement_runner::runServerDeletion(call_, table_, sql, parameters).rowsAffected);
    }

    qint64 modify(const QCborMap& original, const QCborMap& changed) {
        // An empty change set writes nothing and counts as 0 rows, without matching the original.
        if (changed.isEmpty())
            return 0;
        QStringList assignments;
        QList<QVariant> parameters;
        for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
            assignments.append(column(it.key()) + QStringLiteral(" = ?"));
            parameters.append(valueOf(it.value()));
        }
        // The SET values are already in parameters and matching appends the WHERE values after
        // them, which is the order of the "?" marks in the statement.
        const QString where = matching(original, parameters);
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE %4 IN (SELECT %4 FROM %1 WHERE %3 LIMIT 1)")
                .arg(quotedIdentifier(table_), assignments.join(QStringLiteral(", ")), where,
                     call_.session.db->rowIdentity());
        return expectOne(statement_runner::runServerStatement(call_, sql, parameters).rowsAffected);
    }

    qint64 insert(const QCborMap& row) {
        if (row.isEmpty())
            refuse(QStringLiteral("参数错误：新增的记录没有任何字段。"));
        QStringList names;
        QStringList placeholders;
        QList<QVariant> parameters;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            names.append(column(it.key()));
            placeholders.append(QStringLiteral("?"));
            parameters.append(valueOf(it.value()));
        }
        // Insertions are not held to exactly one affected row; whatever the runner reports is
        // added to the total.
        return statement_runner::runServerStatement(
                   call_,
                   QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quotedIdentifier(table_), names.join(QStringLiteral(", ")),
                            placeholders.join(QStringLiteral(", "))),
                   parameters)
            .rowsAffected;
    }

  private:
    // The column as the table names it, quoted; a name the table lacks is refused.
    QString column(const QCborValue& key) const {
        const QString name = key.toString();
        // The lookup is lower-cased, so "NAME" finds the column "Name", and the quoted result uses
        // the table's own spelling; a key that is not a string is refused even if its text
        // matches.
        const auto found = columns_.constFind(name.toLower());
        if (!key.isString() || found == columns_.constEnd()) {
            refuse(QStringLiteral("表%1没有字段%2。").arg(table_, name));
        }
        return quotedIdentifier(*found);
    }

    // The password column is always empty on the wire, so it cannot identify a row.
    QString matching(const QCborMap& original, QList<QVariant>& parameters) const {
        QStringList terms;
        for (auto it = original.constBegin(); it != original.constEnd(); ++it) {
            // column() runs before the password check, so an unknown column name is refused even
            // where it would be skipped.
            const QString name = column(it.key());
            if (it.key().toString().compare(operator_accounts::kPasswordColumn, Qt::CaseInsensitive) == 0)
                continue;
            // IS NOT DISTINCT FROM lets a null original match a null cell, which "=" would not.
            terms.append(name + QStringLiteral(" IS NOT DISTINCT FROM ?"));
            parameters.append(valueOf(it.value()));
        }
        // An original holding only the password column, or nothing, is refused, since a WHERE with
        // no terms could not be built.
        if (terms.isEmpty())
            refuse(QStringLiteral("参数错误：原记录没有任何字段。"));
        return terms.join(QStringLiteral(" AND "));
    }

    static qint64 expectOne(qint64 affected) {
        // An affected count of 0 means the row was changed or removed since the desk read it; the
        // throw ends the loops in applyUpdates.
        if (affected != 1)
            throw MethodError(wire::ErrorCode::StatementFailed,
                              QStringLiteral("记录已被其他用户修改或删除。"));
        return affected;
    }

    // Held by reference, so a WriteBack must not outlive the call it was built for.
    const MethodCall& call_;
    const QString table_;
    QHash<QString, QString> columns_;  // lower-cased name -> name
};

}  // namespace

QCborValue applyUpdates(const MethodCall& call) {
    call.expectCount(2);
    const QString provider = call.text(0);
    // Only fixed providers name one table to write to; any other provider name is refused.
    const auto fixed = providers::fixedProvider(provider);
    if (!fixed)
        refuse(QStringLiteral("数据提供者%1不能回写，只有固定数据提供者可以回写。").arg(provider));
    const QCborMap changes = call.map(1);
    // Rights are checked on every column written before any statement runs; an empty text means
    // the write is allowed.
    const QString refused =
        authorisation::writeRefusal(*call.session.identity, fixed->table, columnsWritten(changes));
    if (!refused.isEmpty())
        statement_runner::refuse(call, QStringLiteral("ApplyUpdates of %1").arg(provider), refused);
    return statement_runner::runAtomically(call, [&] {
        // Deletions, then modifications, then insertions: for example, 1 deleted, 2 modified and 1
        // inserted row, each affecting one row, return 4.
        WriteBack writeBack(call, fixed->table);
        qint64 affected = 0;
        for (const QCborValue& row : changes.value(QStringLiteral("deleted")).toArray()) {
            affected += writeBack.remove(row.toMap());
        }
        for (const QCborValue& pair : changes.value(QStringLiteral("modified")).toArray()) {
            const QCborArray both = pair.toArray();
            // Checked per pair inside the block, so a malformed pair after earlier rows also stops
            // the write-back.
            if (both.size() != 2)
                refuse(QStringLiteral("参数错误：修改的记录应为原值和新值两部分。"));
            affected += writeBack.modify(both.at(0).toMap(), both.at(1).toMap());
        }
        for (const QCborValue& row : changes.value(QStringLiteral("inserted")).toArray()) {
            affected += writeBack.insert(row.toMap());
        }
        return affected;
    });
}

}  // namespace methods
