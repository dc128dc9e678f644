#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The text of a layout item: its expression expanded against a ticket's fields. The expression
// is upper-cased, then scanned one position at a time; wherever a code letter stands right before
// "(" it emits text, and the scan goes on at the next position (so a code inside S(…) is
// expanded too). Everything else emits nothing.
//   B(n)     n blanks, at most 80
//   F(n)     field n, empty when the ticket has no such field
//   S(text)  the text up to the next ")", or to the end without one
// n is made of the digits between "(" and the next ")"; other characters there are skipped, and
// no digits mean 0.
QString ExpandKitExpression(QStringView expression, const QStringList& fields);
