#include "appserver/dialect/postgres_writer.h"

namespace dialect {

QString PostgresWriter::quotedName(const QString& name) const {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString PostgresWriter::placeholder(int number) const {
    return QStringLiteral("$%1").arg(number);
}

// Values go as text of no declared type, which PostgreSQL types from where they stand; where
// nothing around them tells, the literal's own kind does.
QString PostgresWriter::untypedPlaceholder(int number, ValueType type) const {
    return placeholder(number) +
           (type == ValueType::Text ? QStringLiteral("::text") : QStringLiteral("::numeric"));
}

void PostgresWriter::writeLeft(const Expression& text, const Expression& count) {
    append(u"left(");
    writeExpression(text);
    append(u",");
    writeExpression(count);
    append(u")");
}

void PostgresWriter::writeRight(const Expression& text, const Expression& count) {
    append(u"right(");
    writeExpression(text);
    append(u",");
    writeExpression(count);
    append(u")");
}

// charindex(needle, haystack) is strpos(haystack, needle).
void PostgresWriter::writeCharindex(const Expression& needle, const Expression& haystack) {
    append(u"strpos(");
    writeExpression(haystack);
    append(u",");
    writeExpression(needle);
    append(u")");
}

}  // namespace dialect
