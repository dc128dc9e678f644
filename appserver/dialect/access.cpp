/*
 * Collects what a parsed statement touches: tables read, written and deleted from, columns
 * written, functions called, values a DELETE's WHERE pins by equality, and whether the statement
 * makes or drops tables. accessOf visits the statement's variant and hands each node to an
 * AccessCollector. query walks its select cores, derived tables and the subqueries inside
 * expressions recursively, so nested reads count too. isWorkstationFunction is a separate check of
 * a name against a fixed list.
 */
#include "appserver/dialect/access.h"

#include <QSet>

#include "appserver/schema/catalogue.h"

namespace dialect {
namespace {

void addOnce(QStringList& names, const QString& name) {
    // Case-insensitive, so "Bay" and "bay" collapse into the first spelling met.
    if (!names.contains(name, Qt::CaseInsensitive))
        names.append(name);
}

// Every column of a catalogue table, for writes that name none; a table the catalogue lacks has
// no columns to tell.
QStringList everyColumn(const QString& table) {
    QStringList columns;
    if (const schema::Table* found = schema::FindTable(table)) {
        for (const schema::Column& column : found->columns)
            columns.append(column.name);
    }
    return columns;
}

class AccessCollector {
  public:
    Access access;

    void query(const Query& query) {
        for (const SelectCore& core : query.cores)
            selectCore(core);
        for (const OrderItem& item : query.orderBy)
            expression(*item.expression);
    }

    void insert(const Insert& insert) {
        // An INSERT without a column list counts every catalogue column as written.
        written(insert.table, insert.columns.isEmpty() ? everyColumn(insert.table) : insert.columns);
        for (const auto& row : insert.rows) {
            for (const auto& value : row)
                expression(*value);
        }
        if (insert.query)
            query(*insert.query);
    }

    void update(const Update& update) {
        QStringList columns;
        for (const Assignment& assignment : update.assignments) {
            columns.append(assignment.column);
            expression(*assignment.value);
        }
        written(update.table, columns);
        if (update.where)
            expression(*update.where);
    }

    void deleteRows(const Delete& deletion) {
        // A DELETE writes the table but names no columns.
        written(deletion.table, {});
        addOnce(access.tablesDeletedFrom, deletion.table);
        if (deletion.where) {
            fixedValues(*deletion.where);
            expression(*deletion.where);
        }
    }

    void dropTable(const DropTable& drop) {
        written(drop.table, {});
        access.definesTables = true;
    }

  private:
    // Only column = literal terms are recorded, reached through AND and parentheses. "a=1 and
    // (b='x')" gives two, while anything under OR or another operator gives none.
    void fixedValues(const Expression& condition) {
        if (condition.kind == Expression::Kind::Parenthesis) {
            fixedValues(*condition.children.at(0));
        } else if (condition.kind == Expression::Kind::Binary && condition.name == u"and") {
            fixedValues(*condition.children.at(0));
            fixedValues(*condition.children.at(1));
        } else if (condition.kind == Expression::Kind::Binary && condition.name == u"=") {
            const Expression& left = *condition.children.at(0);
            const Expression& right = *condition.children.at(1);
            if (left.kind == Expression::Kind::Column && right.kind == Expression::Kind::Literal)
                access.deletedRowsHave.append({left.name, right.literal, {}});
        }
    }

    void written(const QString& table, const QStringList& columns) {
        addOnce(access.tablesWritten, table);
        for (const QString& column : columns)
            addOnce(access.columnsWritten, column);
    }

    void selectCore(const SelectCore& core) {
        if (!core.intoTable.isEmpty()) {
            // Into a table of the catalogue the rows are inserted; any other table is made.
            written(core.intoTable, everyColumn(core.intoTable));
            // Once true it stays true; SELECT INTO a station table leaves it as it was.
            access.definesTables = access.definesTables || !core.intoStationTable;
        }
        for (const TableRef& ref : core.from) {
            // A derived table's own tables count as read; the derived table itself adds no name.
            if (ref.derived)
                query(*ref.derived);
            else
                addOnce(access.tablesRead, ref.table);
        }
        if (core.top)
            expression(*core.top);
        for (const SelectItem& item : core.items)
            expression(*item.expression);
        if (core.where)
            expression(*core.where);
        for (const auto& group : core.groupBy)
            expression(*group);
        if (core.having)
            expression(*core.having);
    }

    void expression(const Expression& expression) {
        // Function names are kept as written; addOnce ignores case when comparing.
        if (expression.kind == Expression::Kind::Function)
            addOnce(access.functions, expression.name);
        for (const auto& child : expression.children)
            this->expression(*child);
        if (expression.query)
            query(*expression.query);
    }
};

}  // namespace

Access accessOf(const Statement& statement) {
    AccessCollector collector;
    std::visit(
        [&](const auto& node) {
            using Node = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<Node, Query>)
                collector.query(node);
            else if constexpr (std::is_same_v<Node, Insert>)
                collector.insert(node);
            else if constexpr (std::is_same_v<Node, Update>)
                collector.update(node);
            else if constexpr (std::is_same_v<Node, Delete>)
                collector.deleteRows(node);
            else
                collector.dropTable(node);
        },
        statement);
    return collector.access;
}

bool isWorkstationFunction(const QString& name) {
    static const QSet<QString> functions{
        u"count"_qs,     u"sum"_qs,   u"min"_qs,   u"max"_qs,     u"avg"_qs,      u"left"_qs,
        u"right"_qs,     u"len"_qs,   u"abs"_qs,   u"round"_qs,   u"upper"_qs,    u"lower"_qs,
        u"charindex"_qs, u"ltrim"_qs, u"rtrim"_qs, u"replace"_qs, u"substring"_qs};
    // Lowered first, so "COUNT" and "Count" both match.
    return functions.contains(name.toLower());
}

}  // namespace dialect
