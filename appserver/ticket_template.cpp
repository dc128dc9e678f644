/*
 * Checks a desk's insert template and turns it into a server-written insert with every value
 * bound. read() tokenizes and parses the text, requires one row of values into kTable whose
 * columns match, position by position, either the hold or the sale list, then checks each value
 * against its column's rule. For each column it keeps, in three parallel lists, the column, where
 * its value comes from, and the literal when there is one; from these it builds an INSERT with one
 * ? per column. values() later fills those ? in the same order from one ticket.
 */
#include "appserver/ticket_template.h"

#include <optional>
#include <variant>
#include <vector>

#include "appserver/dialect/parser.h"
#include "appserver/dialect/tokenizer.h"
#include "appserver/quoted_identifier.h"

namespace {

const QString kTable = QStringLiteral("已售车票");

enum class Rule {
    Placeholder,  // the placeholder named by `expected`, as a text literal or a bare word
    AnyText,      // a text literal
    AnyNumber,    // a whole number
    Text,         // the text literal `expected`
    Number,       // the whole number `expected`
};

// expected is empty for AnyText and AnyNumber; for Placeholder it is the placeholder name, for
// Text and Number the exact value.
struct ColumnRule {
    QString column;
    Rule rule;
    QString expected = {};
};

// The sale desk's two inserts, column by column in the order it writes them.
const std::vector<ColumnRule>& saleRow() {
    // Built once on first use; the order is part of the rule, because sameColumns compares by
    // position.
    static const std::vector<ColumnRule> rules{
        {u"票号"_qs, Rule::Placeholder, u"PH_NO"_qs},
        {u"车次"_qs, Rule::AnyText},
        {u"行车方向"_qs, Rule::AnyText},
        {u"乘车日期"_qs, Rule::AnyText},
        {u"乘车时间"_qs, Rule::AnyText},
        {u"座位号"_qs, Rule::Placeholder, u"ZW_H"_qs},
        {u"到站"_qs, Rule::AnyText},
        {u"数量"_qs, Rule::Number, u"1"_qs},
        {u"票价"_qs, Rule::Placeholder, u"PJ_JE"_qs},
        {u"售票员"_qs, Rule::AnyText},
        {u"售出时间"_qs, Rule::AnyText},
        {u"检票员"_qs, Rule::Text, u"未知"_qs},
        {u"检票时间"_qs, Rule::Text, u"未检"_qs},
        {u"停靠卡位"_qs, Rule::AnyText},
        {u"类型"_qs, Rule::AnyText},
        {u"车型"_qs, Rule::AnyText},
        {u"标志"_qs, Rule::Placeholder, u"BZ_S"_qs},
        {u"已结账"_qs, Rule::Number, u"0"_qs},
        {u"原票号"_qs, Rule::Placeholder, u"PH_NO"_qs},
        {u"PID"_qs, Rule::Text, u"0"_qs},
        {u"开出"_qs, Rule::Text, u"否"_qs},
        {u"结算号"_qs, Rule::AnyNumber},
        {u"流水号"_qs, Rule::Placeholder, u"LS_H"_qs},
        {u"保险额"_qs, Rule::AnyNumber},
    };
    return rules;
}

// A hold costs nothing, is not checked at the gate and has no shift or paper serial.
const std::vector<ColumnRule>& holdRow() {
    // Compared with a sale: no 结算号 or 流水号, 票价 and 保险额 fixed to 0, 检票员 any text and 检票时间 a fixed
    // text.
    static const std::vector<ColumnRule> rules{
        {u"票号"_qs, Rule::Placeholder, u"PH_NO"_qs},
        {u"车次"_qs, Rule::AnyText},
        {u"行车方向"_qs, Rule::AnyText},
        {u"乘车日期"_qs, Rule::AnyText},
        {u"乘车时间"_qs, Rule::AnyText},
        {u"座位号"_qs, Rule::Placeholder, u"ZW_H"_qs},
        {u"到站"_qs, Rule::AnyText},
        {u"数量"_qs, Rule::Number, u"1"_qs},
        {u"票价"_qs, Rule::Number, u"0"_qs},
        {u"售票员"_qs, Rule::AnyText},
        {u"售出时间"_qs, Rule::AnyText},
        {u"检票员"_qs, Rule::AnyText},
        {u"检票时间"_qs, Rule::Text, u"无需检票"_qs},
        {u"停靠卡位"_qs, Rule::AnyText},
        {u"类型"_qs, Rule::AnyText},
        {u"车型"_qs, Rule::AnyText},
        {u"标志"_qs, Rule::Placeholder, u"BZ_S"_qs},
        {u"已结账"_qs, Rule::Number, u"0"_qs},
        {u"原票号"_qs, Rule::Placeholder, u"PH_NO"_qs},
        {u"PID"_qs, Rule::Text, u"0"_qs},
        {u"开出"_qs, Rule::Text, u"否"_qs},
        {u"保险额"_qs, Rule::Number, u"0"_qs},
    };
    return rules;
}

// Column names are compared without regard to case, but only position by position, so the right
// names in another order are refused.
bool sameColumns(const QStringList& written, const std::vector<ColumnRule>& rules) {
    if (written.size() != qsizetype(rules.size()))
        return false;
    for (size_t i = 0; i < rules.size(); ++i) {
        if (written[qsizetype(i)].compare(rules[i].column, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// A value as the template wrote it: a literal, or a bare word that only a placeholder may be.
struct WrittenValue {
    enum class Form { Text, Number, Word } form;
    QString text;
};

std::optional<WrittenValue> writtenValue(const dialect::Expression& expression,
                                         const QList<dialect::Token>& literals) {
    using Kind = dialect::Expression::Kind;
    // expression.literal is looked up by index in `literals`, the Text and Number tokens in the
    // order they appear; an index outside that list gives no value.
    if (expression.kind == Kind::Literal && expression.literal >= 0 && expression.literal < literals.size()) {
        const dialect::Token& token = literals[expression.literal];
        return WrittenValue{
            token.kind == dialect::Token::Kind::Text ? WrittenValue::Form::Text : WrittenValue::Form::Number,
            token.text};
    }
    // An unqualified bare word is passed on as a Word, which only a placeholder rule accepts; a
    // qualified column, an expression, a call or a sub-select gives nullopt.
    if (expression.kind == Kind::Column && expression.qualifier.isEmpty())
        return WrittenValue{WrittenValue::Form::Word, expression.name};
    return std::nullopt;
}

std::optional<qint64> wholeNumber(const WrittenValue& value) {
    if (value.form != WrittenValue::Form::Number)
        return std::nullopt;
    bool whole = false;
    // Only a number token that reads as a whole qint64 passes: 25.5 gives nullopt, and a text '1'
    // never reaches here as a number.
    const qint64 number = value.text.toLongLong(&whole);
    return whole ? std::optional(number) : std::nullopt;
}

}  // namespace

TicketTemplate TicketTemplate::read(QStringView text) {
    TicketTemplate result;
    // The refusal is returned with whatever kind_ and lists were filled so far; only refusal()
    // tells a refused template apart.
    const auto refuse = [&](const QString& why) {
        result.refusal_ =
            QStringLiteral(
                "售票模板不符 / the SaleDesk template must be the sale desk's insert of a sale or "
                "a hold into 已售车票: ") +
            why;
        return result;
    };
    const std::optional<QList<dialect::Token>> tokens = dialect::tokenize(text);
    if (!tokens)
        return refuse(QStringLiteral("it cannot be read (comments, unclosed quotes or foreign characters)"));
    std::optional<dialect::Statement> statement = dialect::parseStatement(*tokens);
    if (!statement)
        return refuse(QStringLiteral("it is not one statement of the workstations' dialect"));
    const auto* insert = std::get_if<dialect::Insert>(&*statement);
    if (!insert)
        return refuse(QStringLiteral("it is no insert"));
    if (insert->table.compare(kTable, Qt::CaseInsensitive) != 0)
        return refuse(QStringLiteral("it writes %1").arg(insert->table));
    if (insert->query || insert->rows.size() != 1)
        return refuse(QStringLiteral("it must insert one row of values"));
    // The lists differ in length, 22 against 24, so at most one can match; the hold is tried
    // first.
    const bool hold = sameColumns(insert->columns, holdRow());
    if (!hold && !sameColumns(insert->columns, saleRow())) {
        return refuse(
            QStringLiteral("its columns must be the 24 of a sale or the 22 of a hold, in the sale "
                           "desk's order"));
    }
    const std::vector<ColumnRule>& rules = hold ? holdRow() : saleRow();
    const std::vector<dialect::ExpressionPtr>& row = insert->rows.front();
    // The column count already matched, but the row may still give a different number of values.
    if (row.size() != rules.size())
        return refuse(QStringLiteral("it gives %1 values for %2 columns").arg(row.size()).arg(rules.size()));

    QList<dialect::Token> literals;
    for (const dialect::Token& token : *tokens) {
        if (token.kind == dialect::Token::Kind::Text || token.kind == dialect::Token::Kind::Number)
            literals.append(token);
    }
    result.kind_ = hold ? Kind::Hold : Kind::Sale;
    for (size_t i = 0; i < rules.size(); ++i) {
        const ColumnRule& rule = rules[i];
        const std::optional<WrittenValue> value = writtenValue(*row[i], literals);
        if (!value) {
            return refuse(QStringLiteral("the value of %1 must be a literal, not an expression, a function "
                                         "call or a sub-select")
                              .arg(rule.column));
        }
        Source source = Source::Literal;
        QVariant literal;
        switch (rule.rule) {
            case Rule::Placeholder:
                // A bare word matches the placeholder in any case (pH_no), while a quoted text
                // must match it exactly; a number is never a placeholder.
                if (value->form == WrittenValue::Form::Number ||
                    value->text.compare(rule.expected, value->form == WrittenValue::Form::Word
                                                           ? Qt::CaseInsensitive
                                                           : Qt::CaseSensitive) != 0) {
                    return refuse(QStringLiteral("the value of %1 must be the placeholder %2")
                                      .arg(rule.column, rule.expected));
                }
                // LS_H is the only other placeholder name in the two lists, so it falls through to
                // Serial.
                source = rule.expected == u"PH_NO"   ? Source::TicketNumber
                         : rule.expected == u"ZW_H"  ? Source::Seat
                         : rule.expected == u"PJ_JE" ? Source::Fare
                         : rule.expected == u"BZ_S"  ? Source::Flag
                                                     : Source::Serial;
                break;
            case Rule::AnyText:
            case Rule::Text:
                // For Rule::Text the compare is exact and case-sensitive: '未检' passes for 检票时间 in
                // a sale, anything else is refused.
                if (value->form != WrittenValue::Form::Text ||
                    (rule.rule == Rule::Text && value->text != rule.expected)) {
                    return refuse(
                        rule.rule == Rule::Text
                            ? QStringLiteral("the value of %1 must be '%2'").arg(rule.column, rule.expected)
                            : QStringLiteral("the value of %1 must be a text").arg(rule.column));
                }
                literal = value->text;
                break;
            case Rule::AnyNumber:
            case Rule::Number: {
                const std::optional<qint64> number = wholeNumber(*value);
                // The parsed number is printed again before comparing, so a written 01 reads as 1,
                // prints as "1", and passes a rule that expects "1".
                if (!number || (rule.rule == Rule::Number && QString::number(*number) != rule.expected)) {
                    return refuse(
                        rule.rule == Rule::Number
                            ? QStringLiteral("the value of %1 must be %2").arg(rule.column, rule.expected)
                            : QStringLiteral("the value of %1 must be a whole number").arg(rule.column));
                }
                literal = *number;
                break;
            }
        }
        // The three lists grow together, so index i means the same column in each; the column name
        // comes from the rule, so the template's spelling of it does not reach the statement.
        result.columns_.append(rule.column);
        result.sources_.append(source);
        result.literals_.append(literal);
    }

    QStringList columns;
    for (const QString& column : std::as_const(result.columns_))
        columns.append(quotedIdentifier(column));
    // The statement takes nothing from the template's text but the checks it passed: the table,
    // quoted columns and one ? for each column.
    result.insertStatement_ =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quotedIdentifier(kTable), columns.join(QStringLiteral(", ")),
                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    return result;
}

QVariant TicketTemplate::literal(const QString& column) const {
    // Exact, case-sensitive lookup among the rule names; a placeholder's column holds an invalid
    // QVariant, as does an unknown column.
    const qsizetype index = columns_.indexOf(column);
    return index < 0 ? QVariant() : literals_[index];
}

// Yields one value per column, in the order of the ? in insertStatement(): the stored literal, or
// this ticket's value for the placeholder.
QList<QVariant> TicketTemplate::values(const Ticket& ticket) const {
    QList<QVariant> values;
    values.reserve(sources_.size());
    for (qsizetype i = 0; i < sources_.size(); ++i) {
        switch (sources_[i]) {
            case Source::Literal:
                values.append(literals_[i]);
                break;
            case Source::TicketNumber:
                values.append(ticket.number);
                break;
            case Source::Seat:
                values.append(ticket.seat);
                break;
            case Source::Fare:
                // The fare is bound as Money's units() widened to qint64.
                values.append(qint64(ticket.fare.units()));
                break;
            case Source::Flag:
                values.append(ticket.flag);
                break;
            case Source::Serial:
                values.append(ticket.serial);
                break;
        }
    }
    return values;
}
