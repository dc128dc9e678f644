/*
 * Searches and filters a ClientDataSet by the text of one field. FindContaining walks records
 * numbered from 1 and moves the record cursor to the first match. FilterRows swaps in a new filter
 * predicate.
 */
#include "shell/grid_search.h"

#include <QRegularExpression>

#include "server_access/client_dataset.h"

bool FindContaining(ClientDataSet& rows, const QString& field, const QString& text, bool fromFirst) {
    if (rows.isEmpty())
        return false;
    // Record numbers start at 1 while rowAt takes a 0-based index. Starting at recNo()+1 skips the
    // current record, so a repeated search moves on.
    const int start = fromFirst ? 1 : rows.recNo() + 1;
    for (int row = start; row <= rows.recordCount(); ++row) {
        if (rows.rowAt(row - 1).text(field).contains(text, Qt::CaseInsensitive)) {
            rows.setRecNo(row);
            return true;
        }
    }
    return false;
}

void FilterRows(ClientDataSet& rows, const QString& field, const QString& pattern) {
    rows.clearFilter();
    if (pattern.isEmpty())
        return;
    if (pattern.compare(u"null", Qt::CaseInsensitive) == 0) {
        rows.setFilter([field](const RecordView& row) { return row.text(field).trimmed().isEmpty(); });
        return;
    }
    // Each % becomes .* between escaped pieces. For example "AB%9" gives ^AB.*9, which matches
    // case-insensitively any text that starts with AB and has a 9 later. There is no end anchor.
    QStringList pieces = pattern.split(u'%');
    for (QString& piece : pieces)
        piece = QRegularExpression::escape(piece);
    const QRegularExpression match(QStringLiteral("^") + pieces.join(QStringLiteral(".*")),
                                   QRegularExpression::CaseInsensitiveOption);
    rows.setFilter([field, match](const RecordView& row) { return match.match(row.text(field)).hasMatch(); });
}
