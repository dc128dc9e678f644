/*
 * Guards deletes from master tables that other tables refer to. Inside one write transaction it
 * collects every distinct non-null value of each referenced master column, runs the deletion, then
 * collects them again. For each value that vanished entirely, it counts referring rows, either by
 * equality on the referrer columns or by splitting a backslash-separated list. Any hit adds a
 * Chinese sentence to the refusal, and the transaction is left uncommitted; an empty refusal
 * commits. Tables with no references run the deletion alone.
 */
#include "appserver/reference_guard.h"

#include <QHash>
#include <QSet>

#include "appserver/engine/write_transaction.h"
#include "appserver/quoted_identifier.h"
#include "appserver/schema/master_references.h"

namespace reference_guard {

namespace {

// Referring rows named in a refusal; the count says how many there are in all.
constexpr int kNamedReferrers = 5;

using ValuesByColumn = QHash<QString, QSet<QString>>;

// Several references may share a master column; the contains check queries each column only once.
// Values are kept as text, so before and after compare alike.
ValuesByColumn referencedValues(engine::Connection& db, const QList<schema::MasterReference>& references) {
    ValuesByColumn values;
    for (const schema::MasterReference& reference : references) {
        if (values.contains(reference.masterColumn))
            continue;
        // values[...] creates the entry before the query, so a column with no non-null values
        // still appears, empty, and the set difference below still works on it.
        QSet<QString>& held = values[reference.masterColumn];
        const QString column = quotedIdentifier(reference.masterColumn);
        const engine::Result rows =
            db.execute(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL")
                           .arg(column, quotedIdentifier(reference.masterTable)));
        for (const QList<QVariant>& row : rows.rows)
            held.insert(row.first().toString());
    }
    return values;
}

struct Referrers {
    qint64 count = 0;
    QStringList names;  // the first few, in order
};

// The value is matched against every referrer column joined with OR, so a row holding it in two
// columns counts once; each column gets its own ? bound to the same value.
Referrers wholeValueReferrers(engine::Connection& db, const schema::MasterReference& reference,
                              const QString& value) {
    QStringList terms;
    QList<QVariant> parameters;
    for (const QString& column : reference.referrerColumns) {
        terms.append(quotedIdentifier(column) + QStringLiteral(" = ?"));
        parameters.append(value);
    }
    const QString table = quotedIdentifier(reference.referrerTable);
    const QString where = terms.join(QStringLiteral(" OR "));
    Referrers referrers;
    referrers.count =
        db.execute(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), parameters)
            .rows.first()
            .first()
            .toLongLong();
    // No names are fetched when nothing refers to the value, which is the common case.
    if (referrers.count == 0)
        return referrers;
    const QString name = quotedIdentifier(reference.referrerName);
    // Fetches at most kNamedReferrers + 1 = 6 names, sorted by the name column; refusalOf shows
    // five and decides on the ellipsis from count, not from how many names came back.
    const engine::Result named = db.execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1 LIMIT %4")
                                                .arg(name, table, where)
                                                .arg(kNamedReferrers + 1),
                                            parameters);
    for (const QList<QVariant>& row : named.rows)
        referrers.names.append(row.first().toString());
    return referrers;
}

// Lists are short and their tables small: each row's list is split here, alike on every engine.
Referrers listedReferrers(engine::Connection& db, const schema::MasterReference& reference,
                          const QString& value) {
    // Only the first referrer column is read, as a list of values.
    const QString list = quotedIdentifier(reference.referrerColumns.first());
    const QString name = quotedIdentifier(reference.referrerName);
    const engine::Result rows =
        db.execute(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL ORDER BY %1")
                       .arg(name, list, quotedIdentifier(reference.referrerTable)));
    Referrers referrers;
    for (const QList<QVariant>& row : rows.rows) {
        // A whole list item must equal the value: for value 01, the list "01\02" counts and "011"
        // does not.
        if (!row.at(1).toString().split(u'\\').contains(value))
            continue;
        ++referrers.count;
        // Names stop at six, like wholeValueReferrers' extra one, while count keeps rising past
        // them.
        if (referrers.names.size() <= kNamedReferrers)
            referrers.names.append(row.at(0).toString());
    }
    return referrers;
}

// "卡位 01号卡位 正被 5 个班次使用（1101、1102、1103、1104、1105），不能删除。"
QString refusalOf(const schema::MasterReference& reference, const QString& value,
                  const Referrers& referrers) {
    // With count 7 and six names, the first five are joined with 、 and, since 7 > 5, … follows.
    QStringList named = referrers.names.mid(0, kNamedReferrers);
    QString list = named.join(u"、");
    if (referrers.count > named.size())
        list += u"…";
    return QStringLiteral("%1 %2 正被 %3 %4使用（%5），不能删除。")
        .arg(reference.masterNoun, value)
        .arg(referrers.count)
        .arg(reference.referrerNoun, list);
}

QString refusalForGoneValues(engine::Connection& db, const QList<schema::MasterReference>& references,
                             const ValuesByColumn& before, const ValuesByColumn& after) {
    QString refusal;
    for (const schema::MasterReference& reference : references) {
        // Set difference gives values present before and absent after. Deleting one of two rows
        // with code 01 leaves 01 in after, so it is never checked. Sorting keeps the sentences in
        // a stable order.
        QStringList gone =
            (before.value(reference.masterColumn) - after.value(reference.masterColumn)).values();
        gone.sort();
        for (const QString& value : gone) {
            const Referrers referrers = reference.listed ? listedReferrers(db, reference, value)
                                                         : wholeValueReferrers(db, reference, value);
            if (referrers.count > 0)
                refusal += refusalOf(reference, value, referrers);
        }
    }
    return refusal;
}

}  // namespace

bool isWatched(const QString& table) {
    return !schema::ReferencesTo(table).isEmpty();
}

QString deleteKeepingReferences(engine::Connection& db, const QString& table,
                                const std::function<void()>& deletion) {
    const QList<schema::MasterReference> references = schema::ReferencesTo(table);
    if (references.isEmpty()) {
        deletion();
        return {};
    }
    // The transaction spans both reads and the deletion, so the after state is read before the
    // delete is final.
    engine::WriteTransaction group(db);
    const ValuesByColumn before = referencedValues(db, references);
    deletion();
    const QString refusal = refusalForGoneValues(db, references, before, referencedValues(db, references));
    // Leaving group uncommitted is what undoes the deletion when a refusal is returned.
    if (refusal.isEmpty())
        group.commit();
    return refusal;
}

}  // namespace reference_guard
