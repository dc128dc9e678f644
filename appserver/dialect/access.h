#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "appserver/dialect/ast.h"

namespace dialect {

// What a statement does with the station's tables, for the server to check against the operator
// who sent it. Names are as the resolver wrote them: the catalogue's spelling, or lower case for a
// table that a workstation made itself.
struct Access {
    QStringList tablesRead;
    QStringList tablesWritten;
    QStringList columnsWritten;  // every column for an insert that names none
    bool definesTables = false;  // drop table, or select into a table that is not yet there
    QStringList functions;       // called, lower case
    // A delete's conditions "column = literal" joined by "and" at the top of its where: every row it
    // removes holds these values (filled in by the translator from the statement's literals).
    struct FixedValue {
        QString column;
        int literal = -1;
        QVariant value;
    };
    QStringList tablesDeletedFrom;
    QList<FixedValue> deletedRowsHave;
    // Outside the subset the statement is not read: every name in it, as it may read or write any.
    QStringList namesOutsideTheSubset;
};

// The access of a resolved statement.
Access accessOf(const Statement& statement);

// The functions that workstation statements call; any other makes a statement one that only the
// administrator may send.
bool isWorkstationFunction(const QString& name);

}  // namespace dialect
