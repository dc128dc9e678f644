/*
 * Turns a resolved statement tree back into SQL text for one engine, lifting literals out as
 * placeholders. write resets the three members, visits the statement's kind and returns what the
 * recursive writers built. Those writers share the members: sql_ grows by append and writeName,
 * and each lifted literal is pushed onto placeholders_. A placeholder's number is therefore its
 * 1-based position in that list, counted across subqueries and derived tables. Subclasses supply
 * name quoting, placeholder marks and the spellings of left, right and charindex.
 */
#include "appserver/dialect/sql_writer.h"

namespace dialect {

// The station's tables belong to the server. The administrator's duplicate removal drops a table
// and selects the distinct rows back into it; emptying and refilling it instead keeps its indexes,
// defaults and auto-numbers.
WrittenStatement SqlWriter::write(const Statement& statement) {
    // All three members must be cleared here so one writer can serve successive statements.
    // Otherwise placeholders would pile up and new numbers would continue from the previous
    // statement's.
    sql_.clear();
    placeholders_.clear();
    namesHoldLiterals_ = false;
    std::visit(
        [&](const auto& node) {
            using Node = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<Node, Query>) {
                writeQuery(node);
            } else if constexpr (std::is_same_v<Node, Insert>) {
                writeInsert(node);
            } else if constexpr (std::is_same_v<Node, Update>) {
                writeUpdate(node);
            } else if constexpr (std::is_same_v<Node, Delete>) {
                writeDelete(node);
            } else {
                // This is the remaining alternative. A station table is emptied with "delete
                // from", and any other table is dropped.
                append(node.stationTable ? u"delete from " : u"drop table ");
                writeName(node.table);
            }
        },
        statement);
    return {sql_, placeholders_, namesHoldLiterals_};
}

namespace {

// Looks only through children, not into an expression's query, so a literal inside a subquery is
// not found here.
bool holdsLiteral(const Expression& expression) {
    if (expression.kind == Expression::Kind::Literal)
        return true;
    for (const auto& child : expression.children) {
        if (holdsLiteral(*child))
            return true;
    }
    return false;
}

// The same expression but for the values of its literals (a literal stands for any value there).
bool sameShape(const Expression& a, const Expression& b) {
    // Names and qualifiers compare without case, and literal values are never compared. Example:
    // left(name,3) and left(name,4) have the same shape. Anything carrying a query never matches,
    // not even itself.
    if (a.kind != b.kind || a.name.compare(b.name, Qt::CaseInsensitive) != 0 ||
        a.qualifier.compare(b.qualifier, Qt::CaseInsensitive) != 0 || a.negated != b.negated ||
        a.distinct != b.distinct || a.children.size() != b.children.size() || a.query || b.query)
        return false;
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!sameShape(*a.children[i], *b.children[i]))
            return false;
    }
    return true;
}

bool isArithmetic(const QString& op) {
    return op == u"+" || op == u"-" || op == u"*" || op == u"/" || op == u"%";
}

}  // namespace

// The literal is appended before the number is taken, so the third lifted literal gets 3. An
// amount in yuan is marked as Number whatever type the expression has.
void SqlWriter::writeUntypedLiteral(const Expression& expression) {
    placeholders_.append({expression.literal, expression.inYuan});
    append(untypedPlaceholder(int(placeholders_.size()),
                              expression.inYuan ? ValueType::Number : expression.type));
}

// The literals' values play no part in the match: a statement whose group term differs from a
// result column only in a literal's value is grouped by the result column.
void SqlWriter::writeGroupOrOrderTerm(const Expression& term, const std::vector<SelectItem>& items) {
    // This only happens when the engine asks for it and the term contains a literal. The first
    // non-star result column of the same shape wins, written as its 1-based position. Example:
    // "select left(n,3) ... group by left(n,3)" becomes "group by 1".
    if (groupsBySelectedPosition() && holdsLiteral(term)) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].expression->kind != Expression::Kind::Star &&
                sameShape(term, *items[i].expression)) {
                append(QString::number(i + 1));
                return;
            }
        }
    }
    writeExpression(term);
}

void SqlWriter::writeQuery(const Query& query) {
    // cores must not be empty. The first core alone supplies the target table and the result
    // columns that order terms are matched against.
    const SelectCore& first = query.cores.front();
    if (!first.intoTable.isEmpty()) {
        // A station table receives the rows ("insert into T select ..."). Any other target is
        // created from them ("create table T as select ...").
        append(first.intoStationTable ? u"insert into " : u"create table ");
        writeName(first.intoTable);
        append(first.intoStationTable ? u" " : u" as ");
    }
    // A row limit belongs to the whole statement when there is one select; a select of a union
    // that has its own limit is written as a derived table.
    const bool single = query.cores.size() == 1;
    for (size_t i = 0; i < query.cores.size(); ++i) {
        if (i > 0)
            append(query.unionAll[i - 1] ? u" union all " : u" union ");
        const SelectCore& core = query.cores[i];
        // Example: in a two-select union whose second select has top 5, the second is written as
        // "select * from (select ... limit ?)". This way the limit stays with that select and not
        // the whole union.
        if (!single && core.top) {
            append(u"select * from (");
            writeSelectCore(core, true);
            append(u")");
        } else {
            writeSelectCore(core, false);
        }
    }
    // The order by follows every select of a union, and its terms are matched against the first
    // select's columns.
    if (!query.orderBy.empty()) {
        append(u" order by ");
        for (size_t i = 0; i < query.orderBy.size(); ++i) {
            if (i > 0)
                append(u",");
            writeGroupOrOrderTerm(*query.orderBy[i].expression, first.items);
            if (query.orderBy[i].descending)
                append(u" desc");
        }
    }
    if (single && first.top) {
        append(u" limit ");
        writeExpression(*first.top);
    }
}

void SqlWriter::writeSelectCore(const SelectCore& core, bool withTop) {
    append(u"select ");
    if (core.distinct)
        append(u"distinct ");
    for (size_t i = 0; i < core.items.size(); ++i) {
        if (i > 0)
            append(u",");
        const SelectItem& item = core.items[i];
        // A literal standing alone as a result column gives the engine nothing to infer its type
        // from, so it is written untyped.
        if (item.expression->kind == Expression::Kind::Literal)
            writeUntypedLiteral(*item.expression);
        else
            writeExpression(*item.expression);
        // An explicit alias wins, then the name as written. Only when both are empty does the
        // written text name a computed column.
        QString alias = item.alias.isEmpty() ? item.nameAsWritten : item.alias;
        const Expression::Kind kind = item.expression->kind;
        // An unnamed result column that is not a plain column is named as the statement wrote it;
        // each engine would name it otherwise (after the translated text, or after the function).
        if (alias.isEmpty() && kind != Expression::Kind::Column && kind != Expression::Kind::Star &&
            !item.written.isEmpty()) {
            alias = item.written;
            // The flag is ORed and never reset here, so once any column of any select sets it, the
            // flag holds for the whole statement.
            namesHoldLiterals_ = namesHoldLiterals_ || item.writtenHasLiteral;
        }
        if (!alias.isEmpty()) {
            append(u" as ");
            writeName(alias);
        }
    }
    if (!core.from.empty()) {
        append(u" from ");
        for (size_t i = 0; i < core.from.size(); ++i) {
            if (i > 0)
                append(u",");
            writeTableRef(core.from[i]);
        }
    }
    if (core.where) {
        append(u" where ");
        writeExpression(*core.where);
    }
    if (!core.groupBy.empty()) {
        append(u" group by ");
        for (size_t i = 0; i < core.groupBy.size(); ++i) {
            if (i > 0)
                append(u",");
            writeGroupOrOrderTerm(*core.groupBy[i], core.items);
        }
    }
    if (core.having) {
        append(u" having ");
        writeExpression(*core.having);
    }
    // withTop is true only for a union member written as a derived table. A single select gets its
    // limit from writeQuery instead.
    if (withTop && core.top) {
        append(u" limit ");
        writeExpression(*core.top);
    }
}

void SqlWriter::writeTableRef(const TableRef& ref) {
    if (ref.derived) {
        append(u"(");
        // A derived table is written recursively in parentheses. Its literals keep numbering on
        // from the outer statement's.
        writeQuery(*ref.derived);
        append(u")");
    } else {
        writeName(ref.table);
    }
    if (!ref.alias.isEmpty()) {
        append(u" ");
        writeName(ref.alias);
    }
}

void SqlWriter::writeInsert(const Insert& insert) {
    append(u"insert into ");
    writeName(insert.table);
    // An empty column list omits the parentheses entirely, leaving the table's own column order.
    if (!insert.columns.isEmpty()) {
        append(u" (");
        for (qsizetype i = 0; i < insert.columns.size(); ++i) {
            if (i > 0)
                append(u",");
            writeName(insert.columns[i]);
        }
        append(u")");
    }
    // An insert from a query writes that query in place of a values list and never reaches the
    // rows below.
    if (insert.query) {
        append(u" ");
        writeQuery(*insert.query);
        return;
    }
    append(u" values ");
    for (size_t i = 0; i < insert.rows.size(); ++i) {
        if (i > 0)
            append(u",");
        append(u"(");
        writeList(insert.rows[i]);
        append(u")");
    }
}

void SqlWriter::writeUpdate(const Update& update) {
    append(u"update ");
    writeName(update.table);
    append(u" set ");
    for (size_t i = 0; i < update.assignments.size(); ++i) {
        if (i > 0)
            append(u",");
        writeName(update.assignments[i].column);
        append(u"=");
        writeExpression(*update.assignments[i].value);
    }
    // Without a where, the update reaches every row; the same holds for delete.
    if (update.where) {
        append(u" where ");
        writeExpression(*update.where);
    }
}

void SqlWriter::writeDelete(const Delete& deletion) {
    append(u"delete from ");
    writeName(deletion.table);
    if (deletion.where) {
        append(u" where ");
        writeExpression(*deletion.where);
    }
}

// from skips leading children: InList passes 1 so its tested value is not repeated inside the
// list.
void SqlWriter::writeList(const std::vector<ExpressionPtr>& expressions, size_t from) {
    for (size_t i = from; i < expressions.size(); ++i) {
        if (i > from)
            append(u",");
        writeExpression(*expressions[i]);
    }
}

void SqlWriter::writeFunction(const Expression& function) {
    const auto& arguments = function.children;
    // Only the two-argument forms are routed to the engine's hooks, and the name is compared
    // case-sensitively. Any other arity falls through to a plain call under the stored name.
    if (function.name == u"left" && arguments.size() == 2) {
        writeLeft(*arguments[0], *arguments[1]);
        return;
    }
    if (function.name == u"right" && arguments.size() == 2) {
        writeRight(*arguments[0], *arguments[1]);
        return;
    }
    if (function.name == u"charindex" && arguments.size() == 2) {
        writeCharindex(*arguments[0], *arguments[1]);
        return;
    }
    append(function.name);
    append(u"(");
    if (function.distinct)
        append(u"distinct ");
    writeList(arguments);
    append(u")");
}

// "||" binds tighter than arithmetic, so a sum or difference joined to a text keeps its own
// parentheses.
void SqlWriter::writeConcatenated(const Expression& operand) {
    // A binary child is parenthesized unless it is itself a text join, since chained "||" need no
    // grouping. Example: name + (a - b) typed as text becomes name || (a - b).
    const bool arithmetic = operand.kind == Expression::Kind::Binary &&
                            !(operand.name == u"+" && operand.type == ValueType::Text);
    if (arithmetic)
        append(u"(");
    writeExpression(operand);
    if (arithmetic)
        append(u")");
}

void SqlWriter::writeExpression(const Expression& expression) {
    using Kind = Expression::Kind;
    const auto& children = expression.children;
    switch (expression.kind) {
        case Kind::Column:
            if (!expression.qualifier.isEmpty()) {
                writeName(expression.qualifier);
                append(u".");
            }
            writeName(expression.name);
            return;
        case Kind::Star:
            if (!expression.qualifier.isEmpty()) {
                writeName(expression.qualifier);
                append(u".");
            }
            append(u"*");
            return;
        case Kind::Literal:
            // Here the surrounding operator or column gives the engine the type, so the plain
            // placeholder mark is used.
            placeholders_.append({expression.literal, expression.inYuan});
            append(placeholder(int(placeholders_.size())));
            return;
        case Kind::Null:
            append(u"null");
            return;
        case Kind::Unary:
            append(expression.name);
            // "not x", and "- -1" rather than a comment
            if (expression.name == u"not" || children[0]->kind == Kind::Unary)
                append(u" ");
            // A literal under a sign is untyped, but under "not" it keeps a plain placeholder.
            if (expression.name != u"not" && children[0]->kind == Kind::Literal)
                writeUntypedLiteral(*children[0]);
            else
                writeExpression(*children[0]);
            return;
        case Kind::Binary: {
            // "+" typed as text is a concatenation and is written with "||".
            const bool joinsText = expression.name == u"+" && expression.type == ValueType::Text;
            if (joinsText) {
                writeConcatenated(*children[0]);
                append(u" || ");
                writeConcatenated(*children[1]);
                return;
            }
            // When both sides of an arithmetic operator are literals, neither gives the other a
            // type. Example: 1 + 2 becomes two untyped placeholders.
            const bool bothLiterals = isArithmetic(expression.name) && children[0]->kind == Kind::Literal &&
                                      children[1]->kind == Kind::Literal;
            const auto operand = [&](const Expression& child) {
                if (bothLiterals)
                    writeUntypedLiteral(child);
                else
                    writeExpression(child);
            };
            operand(*children[0]);
            // Only like has a negated spelling. Every other operator is written between spaces
            // under its stored name, for example " = ".
            if (expression.name == u"like")
                append(expression.negated ? u" not like " : u" like ");
            else
                append(QStringLiteral(" %1 ").arg(expression.name));
            operand(*children[1]);
            return;
        }
        case Kind::Function:
            writeFunction(expression);
            return;
        case Kind::Subquery:
            append(u"(");
            // A scalar subquery is written in parentheses, and its placeholders share the outer
            // numbering.
            writeQuery(*expression.query);
            append(u")");
            return;
        case Kind::Exists:
            append(expression.negated ? u"not exists (" : u"exists (");
            writeQuery(*expression.query);
            append(u")");
            return;
        case Kind::InQuery:
            writeExpression(*children[0]);
            append(expression.negated ? u" not in (" : u" in (");
            writeQuery(*expression.query);
            append(u")");
            return;
        case Kind::InList:
            writeExpression(*children[0]);
            append(expression.negated ? u" not in (" : u" in (");
            // The first child is the tested value, and the remaining children form the list.
            writeList(children, 1);
            append(u")");
            return;
        case Kind::Between:
            // Children 0 to 2 are the tested value and the lower and upper bounds, in that order.
            writeExpression(*children[0]);
            append(expression.negated ? u" not between " : u" between ");
            writeExpression(*children[1]);
            append(u" and ");
            writeExpression(*children[2]);
            return;
        case Kind::IsNull:
            writeExpression(*children[0]);
            append(expression.negated ? u" is not null" : u" is null");
            return;
        case Kind::Parenthesis:
            append(u"(");
            writeExpression(*children[0]);
            append(u")");
            return;
    }
}

}  // namespace dialect
