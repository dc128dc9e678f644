/*
 * Rewrites a parsed statement in place: table and column names take the catalogue's spelling,
 * every expression gets a ValueType worked out from its children upward, and literals next to
 * money are marked as amounts in yuan. Selects are read through a chain of scopes. Each scope
 * holds the sources of one from clause and points to the enclosing scope, so a subquery looks in
 * its own tables first and then in the outer ones. A derived table contributes the columns that
 * its own select yields, which query returns for this purpose.
 */
#include "appserver/dialect/resolver.h"

#include "appserver/schema/catalogue.h"

#include <optional>

namespace dialect {
namespace {

// Dates are treated as text, and blobs get no type. Money keeps a type of its own so that amounts
// next to it can be marked.
ValueType valueTypeOf(schema::ColumnType type) {
    switch (type) {
        case schema::ColumnType::Text:
        case schema::ColumnType::DateTime:
            return ValueType::Text;
        case schema::ColumnType::Money:
            return ValueType::Money;
        case schema::ColumnType::Integer:
        case schema::ColumnType::Bool:
        case schema::ColumnType::Real:
            return ValueType::Number;
        case schema::ColumnType::Blob:
            break;
    }
    return ValueType::Unknown;
}

struct NamedType {
    QString name;
    ValueType type = ValueType::Unknown;
};

// One table of a from clause: a catalogue table, or the columns a derived table yields.
struct Source {
    QString alias;
    // Null for a derived table and for a table the catalogue does not know. Such a source then
    // offers no catalogue columns.
    const schema::Table* table = nullptr;
    // The table name as resolved. It is empty for a derived table, which can therefore be reached
    // only through its alias.
    QString writtenName;
    // Filled only for a derived table, from the columns its select yields.
    QList<NamedType> derivedColumns;

    // When an alias is set, it replaces the table's name as qualifier: "from T x" answers to x but
    // no longer to T. Matching ignores letter case.
    bool answersTo(QStringView qualifier) const {
        if (!alias.isEmpty())
            return alias.compare(qualifier, Qt::CaseInsensitive) == 0;
        return writtenName.compare(qualifier, Qt::CaseInsensitive) == 0;
    }

    const schema::Column* catalogueColumn(QStringView name) const {
        return table ? schema::FindColumn(*table, name) : nullptr;
    }

    // The column by any letter case: its type, and the name in the source's own spelling.
    std::optional<NamedType> column(QStringView name) const {
        // Catalogue columns are searched first. Derived columns also match in any letter case and
        // keep the spelling their select gave them.
        if (const schema::Column* column = catalogueColumn(name))
            return NamedType{column->name, valueTypeOf(column->type)};
        for (const NamedType& column : derivedColumns) {
            if (column.name.compare(name, Qt::CaseInsensitive) == 0)
                return column;
        }
        return std::nullopt;
    }

    // How a qualifier that names this source is spelt where the source is declared.
    QString qualifier() const { return alias.isEmpty() ? writtenName : alias; }

    // A table outside the catalogue yields no columns, so a star over it expands to nothing.
    QList<NamedType> allColumns() const {
        if (!table)
            return derivedColumns;
        QList<NamedType> columns;
        for (const schema::Column& column : table->columns)
            columns.append({column.name, valueTypeOf(column.type)});
        return columns;
    }
};

struct Scope {
    std::vector<Source> sources;
    // The scope of the enclosing select, or null at the top.
    const Scope* outer = nullptr;
};

// Searches the innermost scope first and, within each scope, the sources in from order. The first
// source that answers wins.
const Source* findSource(const Scope* scope, QStringView qualifier) {
    for (; scope; scope = scope->outer) {
        for (const Source& source : scope->sources) {
            if (source.answersTo(qualifier))
                return &source;
        }
    }
    return nullptr;
}

// Types a column and writes its name and qualifier as the source that has it spells them: engines
// that tell letter cases apart in quoted names find it either way.
void resolveColumn(const Scope* scope, Expression& column) {
    // The type is reset first, so a column that cannot be found ends up Unknown instead of keeping
    // an earlier type. With a qualifier, only that source is asked. An unknown qualifier leaves
    // the column as written, while a known one is respelt to the source's alias or name even when
    // the column itself is not found.
    column.type = ValueType::Unknown;
    if (!column.qualifier.isEmpty()) {
        const Source* source = findSource(scope, column.qualifier);
        if (!source)
            return;
        column.qualifier = source->qualifier();
        if (const auto found = source->column(column.name)) {
            column.name = found->name;
            column.type = found->type;
        }
        return;
    }
    // Without a qualifier, the first source in the nearest scope that has the column wins. A name
    // that no source has keeps its written spelling.
    for (; scope; scope = scope->outer) {
        for (const Source& source : scope->sources) {
            if (const auto found = source.column(column.name)) {
                column.name = found->name;
                column.type = found->type;
                return;
            }
        }
    }
}

// Respells the qualifier of q.* so that columnsOf can match it against its source. A bare star has
// nothing to change.
void resolveStarQualifier(const Scope* scope, Expression& star) {
    if (star.qualifier.isEmpty())
        return;
    if (const Source* source = findSource(scope, star.qualifier))
        star.qualifier = source->qualifier();
}

// Leaves the name as written when either the table or the column is missing from the catalogue.
void resolveColumnName(const QString& table, QString& column) {
    const schema::Table* found = schema::FindTable(table);
    if (const schema::Column* known = found ? schema::FindColumn(*found, column) : nullptr)
        column = known->name;
}

// A table of the catalogue takes the catalogue's spelling; any other (one that a workstation made
// with select into) is written in lower case, so that every spelling of it names one table.
void resolveTableName(QString& name) {
    if (const schema::Table* table = schema::FindTable(name))
        name = table->name;
    else
        name = name.toLower();
}

// Function names arrive lower-cased from the parser, so these lists match any spelling. sum keeps
// money as money, and min and max take their argument's type. Any other name, or sum, min or max
// without exactly one argument, gets Unknown.
ValueType functionType(const Expression& function) {
    static const QStringList textFunctions = {u"left"_qs,  u"right"_qs, u"substring"_qs, u"ltrim"_qs,
                                              u"rtrim"_qs, u"upper"_qs, u"lower"_qs,     u"replace"_qs};
    static const QStringList numberFunctions = {u"charindex"_qs, u"len"_qs, u"count"_qs,
                                                u"abs"_qs,       u"avg"_qs, u"round"_qs};
    if (textFunctions.contains(function.name))
        return ValueType::Text;
    if (numberFunctions.contains(function.name))
        return ValueType::Number;
    if (function.name == u"sum" && function.children.size() == 1)
        return function.children.front()->type == ValueType::Money ? ValueType::Money : ValueType::Number;
    if ((function.name == u"min" || function.name == u"max") && function.children.size() == 1)
        return function.children.front()->type;
    return ValueType::Unknown;
}

// A number written where money is meant is an amount in yuan; the database holds ten-thousandths.
void markMoney(Expression& expression) {
    using Kind = Expression::Kind;
    // Follows only signs, parentheses, + and -. So with a money column m, "m > 2 * 3" marks
    // neither literal, while "m > -(2 + 3)" marks both. not is skipped because its operand is a
    // condition, not an amount.
    switch (expression.kind) {
        case Kind::Literal:
            expression.inYuan = true;
            break;
        case Kind::Unary:
            if (expression.name != u"not")
                markMoney(*expression.children.front());
            break;
        case Kind::Parenthesis:
            markMoney(*expression.children.front());
            break;
        case Kind::Binary:
            if (expression.name == u"+" || expression.name == u"-") {
                markMoney(*expression.children[0]);
                markMoney(*expression.children[1]);
            }
            break;
        default:
            break;
    }
}

bool isComparison(const QString& op) {
    static const QStringList comparisons = {u"="_qs, u"<>"_qs, u"!="_qs, u"<"_qs,
                                            u">"_qs, u"<="_qs, u">="_qs};
    return comparisons.contains(op);
}

// Where one side of a comparison or a sum is money, a literal on the other side is in yuan.
void markMoneyBesideMoney(Expression& expression) {
    using Kind = Expression::Kind;
    auto& children = expression.children;
    // The node's own type is already set when this runs, so a + that joins texts is left out. Both
    // sides are checked, so "m = 5" and "5 = m" mark the 5 in the same way.
    const bool pairs =
        (expression.kind == Kind::Binary &&
         (isComparison(expression.name) || expression.name == u"+" || expression.name == u"-")) &&
        expression.type != ValueType::Text;
    if (pairs) {
        if (children[0]->type == ValueType::Money)
            markMoney(*children[1]);
        if (children[1]->type == ValueType::Money)
            markMoney(*children[0]);
        return;
    }
    // For between and in lists, only the tested value decides. When it is money, every bound or
    // list item is treated as an amount.
    if ((expression.kind == Kind::Between || expression.kind == Kind::InList) &&
        children.front()->type == ValueType::Money) {
        for (size_t i = 1; i < children.size(); ++i)
            markMoney(*children[i]);
    }
}

// False when either the table or the column is missing from the catalogue.
bool isMoneyColumn(const QString& table, QStringView column) {
    const schema::Table* found = schema::FindTable(table);
    const schema::Column* target = found ? schema::FindColumn(*found, column) : nullptr;
    return target && target->type == schema::ColumnType::Money;
}

// The columns an insert fills, in order: those it names, else every column of the table.
QStringList insertedColumns(const Insert& insert) {
    if (!insert.columns.isEmpty())
        return insert.columns;
    // For an unknown table with no column list this stays empty, so none of the insert's values
    // gets marked.
    QStringList columns;
    if (const schema::Table* table = schema::FindTable(insert.table)) {
        for (const schema::Column& column : table->columns)
            columns.append(column.name);
    }
    return columns;
}

class Resolver {
  public:
    // Returns the columns that the query yields, as its first select names them.
    QList<NamedType> query(Query& query, const Scope* outer, bool outermost) {
        // Every core is resolved against the same outer scope, but only the first core's scope is
        // kept. So order by resolves against the first select's tables, and the yielded columns
        // are those of the first select. The parser always produces at least one core, which the
        // dereferences here rely on.
        std::optional<Scope> firstScope;
        for (SelectCore& core : query.cores) {
            Scope scope = selectCore(core, outer, outermost);
            if (!firstScope)
                firstScope = std::move(scope);
        }
        for (OrderItem& item : query.orderBy)
            expression(*item.expression, &*firstScope);
        return columnsOf(query.cores.front(), *firstScope);
    }

    void insert(Insert& insert) {
        resolveTableName(insert.table);
        for (QString& column : insert.columns)
            resolveColumnName(insert.table, column);
        const QStringList columns = insertedColumns(insert);
        // Pairs each value with the column at the same position and stops at the shorter of the
        // two lists. A value whose column is money has its literals marked. With columns (a, m)
        // and m money, values (1, 2) marks only the 2.
        auto markAmounts = [&](auto& values, auto valueOf) {
            for (qsizetype i = 0; i < qsizetype(values.size()) && i < columns.size(); ++i) {
                if (isMoneyColumn(insert.table, columns[i]))
                    markMoney(valueOf(values[i]));
            }
        };
        // Values rows are resolved with no scope, so any column named inside them keeps its
        // spelling and stays Unknown.
        for (auto& row : insert.rows) {
            for (auto& value : row)
                expression(*value, nullptr);
            markAmounts(row, [](ExpressionPtr& value) -> Expression& { return *value; });
        }
        // The source select is not outermost, so its items get no nameAsWritten. In every core,
        // the items are matched to the inserted columns by position.
        if (insert.query) {
            query(*insert.query, nullptr, false);
            for (SelectCore& core : insert.query->cores)
                markAmounts(core.items, [](SelectItem& item) -> Expression& { return *item.expression; });
        }
    }

    void update(Update& update) {
        resolveTableName(update.table);
        // The table is the only source and has no alias, so columns may be qualified by the
        // table's name. Each assignment's column is respelt before the money check, which looks
        // that column up in the catalogue.
        Scope scope;
        scope.sources.push_back(tableSource(update.table, {}));
        for (Assignment& assignment : update.assignments) {
            resolveColumnName(update.table, assignment.column);
            expression(*assignment.value, &scope);
            if (isMoneyColumn(update.table, assignment.column))
                markMoney(*assignment.value);
        }
        if (update.where)
            expression(*update.where, &scope);
    }

    // Resolves like update: the resolved table is the only source for the where clause.
    void deleteRows(Delete& deletion) {
        resolveTableName(deletion.table);
        Scope scope;
        scope.sources.push_back(tableSource(deletion.table, {}));
        if (deletion.where)
            expression(*deletion.where, &scope);
    }

  private:
    // The catalogue lookup gives null for a table that a workstation made. Such a source answers
    // to its name but offers no columns.
    static Source tableSource(const QString& name, const QString& alias) {
        Source source;
        source.writtenName = name;
        source.alias = alias;
        source.table = schema::FindTable(name);
        return source;
    }

    // The columns a select yields, named by alias or column.
    static QList<NamedType> columnsOf(const SelectCore& core, const Scope& scope) {
        // Runs after the core's items are resolved, so their types and respelt qualifiers are in
        // place. q.* expands only the source answering to q, and a bare star expands every source
        // in from order. An item that is neither aliased nor a plain column yields a column with
        // an empty name.
        QList<NamedType> columns;
        for (const SelectItem& item : core.items) {
            const Expression& expression = *item.expression;
            if (expression.kind == Expression::Kind::Star) {
                for (const Source& source : scope.sources) {
                    if (expression.qualifier.isEmpty() || source.answersTo(expression.qualifier))
                        columns += source.allColumns();
                }
                continue;
            }
            QString name = item.alias;
            if (name.isEmpty() && expression.kind == Expression::Kind::Column)
                name = expression.name;
            columns.append({name, expression.type});
        }
        return columns;
    }

    Scope selectCore(SelectCore& core, const Scope* outer, bool outermost) {
        if (!core.intoTable.isEmpty()) {
            resolveTableName(core.intoTable);
            // Whether the catalogue has the into table decides intoStationTable.
            core.intoStationTable = schema::FindTable(core.intoTable) != nullptr;
        }
        Scope scope;
        scope.outer = outer;
        for (TableRef& ref : core.from) {
            // A derived table is resolved with the enclosing scope, not this one, so it cannot see
            // the tables beside it in the same from list. Without an alias it answers to no
            // qualifier, because its written name is empty.
            if (ref.derived) {
                Source source;
                source.alias = ref.alias;
                source.derivedColumns = query(*ref.derived, outer, false);
                scope.sources.push_back(std::move(source));
            } else {
                resolveTableName(ref.table);
                scope.sources.push_back(tableSource(ref.table, ref.alias));
            }
        }
        if (core.top)
            expression(*core.top, &scope);
        for (SelectItem& item : core.items) {
            // nameAsWritten is taken before the item is resolved, because resolving replaces the
            // written spelling with the catalogue's and the two could then no longer be compared.
            if (outermost && item.alias.isEmpty())
                item.nameAsWritten = renamedColumn(*item.expression, scope);
            expression(*item.expression, &scope);
        }
        if (core.where)
            expression(*core.where, &scope);
        for (auto& group : core.groupBy)
            expression(*group, &scope);
        if (core.having)
            expression(*core.having, &scope);
        return scope;
    }

    // The engine names a plain column by the catalogue's spelling; the workstation reads it by
    // the spelling it wrote.
    static QString renamedColumn(const Expression& expression, const Scope& scope) {
        // Considers only plain columns of catalogue tables in this scope, and the first source
        // that answers and has the column decides. It returns the written spelling only when it
        // differs from the catalogue's, so an item written in the catalogue's own case gets
        // nothing.
        if (expression.kind != Expression::Kind::Column)
            return {};
        for (const Source& source : scope.sources) {
            if (!expression.qualifier.isEmpty() && !source.answersTo(expression.qualifier))
                continue;
            if (const schema::Column* column = source.catalogueColumn(expression.name))
                return column->name == expression.name ? QString() : expression.name;
        }
        return {};
    }

    void expression(Expression& expression, const Scope* scope) {
        // Children and any subquery are resolved first, so each node can read its type from
        // theirs. A subquery gets this scope as its outer scope and can use its columns.
        for (auto& child : expression.children)
            this->expression(*child, scope);
        if (expression.query)
            query(*expression.query, scope, false);

        using Kind = Expression::Kind;
        switch (expression.kind) {
            case Kind::Column:
                resolveColumn(scope, expression);
                break;
            // A literal keeps the type the parser gave it from its token.
            case Kind::Literal:
                break;
            case Kind::Star:
                resolveStarQualifier(scope, expression);
                expression.type = ValueType::Unknown;
                break;
            case Kind::Null:
                expression.type = ValueType::Unknown;
                break;
            case Kind::Binary: {
                // The checks run in order. A + with either side text is concatenation, so it is
                // Text. A + or - with either side money is Money. Everything else, including
                // comparisons, and, or, like and * / %, is Number. So m * 2 is Number, and m - 1
                // is Money, after which the 1 is marked.
                const ValueType left = expression.children[0]->type;
                const ValueType right = expression.children[1]->type;
                const bool sum = expression.name == u"+" || expression.name == u"-";
                if (expression.name == u"+" && (left == ValueType::Text || right == ValueType::Text))
                    expression.type = ValueType::Text;
                else if (sum && (left == ValueType::Money || right == ValueType::Money))
                    expression.type = ValueType::Money;
                else
                    expression.type = ValueType::Number;
                markMoneyBesideMoney(expression);
                break;
            }
            case Kind::Function:
                expression.type = functionType(expression);
                break;
            case Kind::Subquery:
                // Takes the type of the first item of the first select. A star item there leaves
                // the type Unknown.
                expression.type = expression.query->cores.front().items.front().expression->type;
                break;
            case Kind::Parenthesis:
                expression.type = expression.children.front()->type;
                break;
            case Kind::Unary:
                // A sign keeps money as money. not, and a sign on anything else, give a Number.
                expression.type =
                    expression.name != u"not" && expression.children.front()->type == ValueType::Money
                        ? ValueType::Money
                        : ValueType::Number;
                break;
            case Kind::InList:
            case Kind::Between:
                markMoneyBesideMoney(expression);
                expression.type = ValueType::Number;
                break;
            case Kind::Exists:
            case Kind::InQuery:
            case Kind::IsNull:
                expression.type = ValueType::Number;
                break;
        }
    }
};

}  // namespace

// Resolves a statement as the parser produced it, changing it in place. A drop table only has its
// name resolved, and it is flagged when the catalogue holds that table.
void resolve(Statement& statement) {
    Resolver resolver;
    std::visit(
        [&](auto& node) {
            using Node = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<Node, Query>)
                resolver.query(node, nullptr, true);
            else if constexpr (std::is_same_v<Node, Insert>)
                resolver.insert(node);
            else if constexpr (std::is_same_v<Node, Update>)
                resolver.update(node);
            else if constexpr (std::is_same_v<Node, Delete>)
                resolver.deleteRows(node);
            else {
                resolveTableName(node.table);
                node.stationTable = schema::FindTable(node.table) != nullptr;
            }
        },
        statement);
}

}  // namespace dialect
