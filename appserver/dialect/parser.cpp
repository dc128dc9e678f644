/*
 * Turns a token list into a Statement tree by recursive descent, with one method for each level of
 * the grammar. statement picks the kind of statement, query and selectCore read selects and
 * unions, and expression works down through or, and, not, one predicate, sums, products and signs
 * to primaries. All methods share one cursor into the tokens, a running count that numbers
 * literals in order of appearance, and a depth counter that caps nesting. Any token the grammar
 * does not expect throws Failure, and parseStatement turns that into an empty result, so a partial
 * tree is never returned.
 */
#include "appserver/dialect/parser.h"

#include <QSet>

namespace dialect {
namespace {

// Words that end a name or start a clause, so they are never taken for an alias or a column.
const QSet<QString>& reservedWords() {
    // Compared in lower case by atName, so these words are reserved in any letter case. left and
    // right are in the set as well, which is why primary lets them through by name only when a
    // parenthesis follows them.
    static const QSet<QString> words = {
        u"select"_qs, u"from"_qs,   u"where"_qs,    u"group"_qs,  u"order"_qs, u"by"_qs,   u"having"_qs,
        u"union"_qs,  u"all"_qs,    u"distinct"_qs, u"top"_qs,    u"into"_qs,  u"as"_qs,   u"and"_qs,
        u"or"_qs,     u"not"_qs,    u"in"_qs,       u"is"_qs,     u"null"_qs,  u"like"_qs, u"between"_qs,
        u"exists"_qs, u"on"_qs,     u"join"_qs,     u"inner"_qs,  u"outer"_qs, u"left"_qs, u"right"_qs,
        u"cross"_qs,  u"full"_qs,   u"values"_qs,   u"set"_qs,    u"asc"_qs,   u"desc"_qs, u"insert"_qs,
        u"update"_qs, u"delete"_qs, u"drop"_qs,     u"table"_qs,  u"limit"_qs, u"case"_qs, u"when"_qs,
        u"then"_qs,   u"else"_qs,   u"end"_qs,      u"percent"_qs};
    return words;
}

// Thrown on any unexpected token or on nesting that is too deep. It carries nothing, because the
// caller only learns that the statement was refused.
struct Failure {};

// Deeper nesting than any workstation writes is refused rather than allowed to exhaust the stack.
constexpr int kDeepestNesting = 200;

// Counts one level of recursion for as long as it lives: the constructor raises the shared depth
// and throws once it passes kDeepestNesting, and the destructor lowers it again. query,
// expression, negation and unary each hold one, so runs like "- - - x" or "not not x", which never
// pass through expression, are capped too.
class NestingGuard {
  public:
    explicit NestingGuard(int& depth) : depth_(depth) {
        if (++depth_ > kDeepestNesting)
            throw Failure{};
    }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

  private:
    int& depth_;
};

class Parser {
  public:
    // Keeps only a reference to the tokens, so the list must stay alive while the parser runs.
    // Looking past the end yields the last token, and statement() requires that token to be End.
    explicit Parser(const QList<Token>& tokens) : tokens_(tokens) {}

    // Reads one whole statement. A trailing semicolon is optional, but anything left after it
    // fails the parse, so "select 1 select 2" is refused rather than read as its first select. A
    // select is only peeked at here because selectCore takes the word itself.
    Statement statement() {
        Statement result = [&]() -> Statement {
            if (atWord(u"select"))
                return query();
            if (takeWord(u"insert"))
                return insert();
            if (takeWord(u"update"))
                return update();
            if (takeWord(u"delete"))
                return deleteRows();
            if (takeWord(u"drop")) {
                expectWord(u"table");
                return DropTable{name()};
            }
            // No other first token starts a statement.
            throw Failure{};
        }();
        takeSymbol(u";");
        if (peek().kind != Token::Kind::End)
            throw Failure{};
        return result;
    }

  private:
    // Look-ahead never leaves the list: past the end it keeps returning the last token, so a far
    // look-ahead near the end sees End.
    const Token& peek(int ahead = 0) const {
        return tokens_[std::min<qsizetype>(index_ + ahead, tokens_.size() - 1)];
    }

    // Does not move once it reaches End, so repeated calls at the end are harmless and every later
    // check sees End.
    const Token& next() {
        const Token& token = peek();
        if (token.kind != Token::Kind::End)
            ++index_;
        return token;
    }

    // Words match in any letter case, while symbols in atSymbol must match exactly.
    bool atWord(QStringView word, int ahead = 0) const {
        const Token& token = peek(ahead);
        return token.kind == Token::Kind::Word && token.text.compare(word, Qt::CaseInsensitive) == 0;
    }

    bool atSymbol(QStringView symbol, int ahead = 0) const {
        const Token& token = peek(ahead);
        return token.kind == Token::Kind::Symbol && token.text == symbol;
    }

    bool takeWord(QStringView word) {
        if (!atWord(word))
            return false;
        next();
        return true;
    }

    bool takeSymbol(QStringView symbol) {
        if (!atSymbol(symbol))
            return false;
        next();
        return true;
    }

    void expectWord(QStringView word) {
        if (!takeWord(word))
            throw Failure{};
    }

    void expectSymbol(QStringView symbol) {
        if (!takeSymbol(symbol))
            throw Failure{};
    }

    // A quoted name counts as a name even when it spells a reserved word. A bare word counts only
    // when it is not reserved, whatever its case.
    bool atName(int ahead = 0) const {
        const Token& token = peek(ahead);
        if (token.kind == Token::Kind::QuotedName)
            return true;
        return token.kind == Token::Kind::Word && !reservedWords().contains(token.text.toLower());
    }

    QString name() {
        if (!atName())
            throw Failure{};
        return next().text;
    }

    // An alias may come with or without "as". After "as" a name is required. Without it, any
    // non-reserved word is taken silently, so "select a b from t" names the column b.
    QString optionalAlias() {
        if (takeWord(u"as"))
            return name();
        return atName() ? name() : QString();
    }

    std::unique_ptr<Query> parenthesizedQuery() {
        expectSymbol(u"(");
        auto result = std::make_unique<Query>(query());
        expectSymbol(u")");
        return result;
    }

    // unionAll gets one flag for each union keyword, so it always holds one entry fewer than
    // cores. order by is read only after the last core and applies to the whole union.
    Query query() {
        NestingGuard guard(depth_);
        Query result;
        result.cores.push_back(selectCore());
        while (takeWord(u"union")) {
            result.unionAll.push_back(takeWord(u"all"));
            result.cores.push_back(selectCore());
        }
        if (takeWord(u"order")) {
            expectWord(u"by");
            do {
                OrderItem item;
                item.expression = expression();
                if (takeWord(u"desc"))
                    item.descending = true;
                else
                    takeWord(u"asc");
                result.orderBy.push_back(std::move(item));
            } while (takeSymbol(u","));
        }
        return result;
    }

    // The clauses are read in one fixed order (items, into, from, where, group by, having), and
    // only the items are required. The from list takes only comma-separated tables: join is
    // reserved, so it is not taken as an alias, it is left unread, and the parse then fails.
    SelectCore selectCore() {
        expectWord(u"select");
        SelectCore core;
        if (takeWord(u"distinct"))
            core.distinct = true;
        else
            takeWord(u"all");
        // top takes a single primary, so it accepts a number or a parenthesized expression but not
        // a bare sum.
        if (takeWord(u"top"))
            core.top = primary();
        do {
            core.items.push_back(selectItem());
        } while (takeSymbol(u","));
        if (takeWord(u"into"))
            core.intoTable = name();
        if (takeWord(u"from")) {
            do {
                core.from.push_back(tableRef());
            } while (takeSymbol(u","));
        }
        if (takeWord(u"where"))
            core.where = expression();
        if (takeWord(u"group")) {
            expectWord(u"by");
            do {
                core.groupBy.push_back(expression());
            } while (takeSymbol(u","));
        }
        if (takeWord(u"having"))
            core.having = expression();
        return core;
    }

    // A bare star becomes an item with no written text and no alias. Any other item records the
    // span of its tokens before the alias is read, so the alias never enters the written text.
    SelectItem selectItem() {
        SelectItem item;
        if (takeSymbol(u"*")) {
            item.expression = std::make_unique<Expression>();
            item.expression->kind = Expression::Kind::Star;
            return item;
        }
        const qsizetype start = index_;
        item.expression = expression();
        item.written = writtenText(start, index_, item.writtenHasLiteral);
        item.alias = optionalAlias();
        return item;
    }

    // The tokens from start to end as a workstation would write them, for naming a result column
    // after the expression that yields it.
    QString writtenText(qsizetype start, qsizetype end, bool& hasLiteral) const {
        // Puts a space only between two neighbouring non-symbol tokens and none next to a symbol.
        // So the tokens count ( * ) give "count(*)", and a + 1 gives "a+1". Text literals are
        // quoted again, with any inner quote doubled.
        QString text;
        bool previousWordLike = false;
        for (qsizetype i = start; i < end; ++i) {
            const Token& token = tokens_[i];
            const bool wordLike = token.kind != Token::Kind::Symbol;
            if (wordLike && previousWordLike)
                text += u' ';
            previousWordLike = wordLike;
            if (token.kind == Token::Kind::Text) {
                QString quoted = token.text;
                quoted.replace(u'\'', QStringLiteral("''"));
                text += u'\'' + quoted + u'\'';
            } else {
                text += token.text;
            }
            // This flag is only ever set here, never cleared, so it relies on starting false as
            // SelectItem's default makes it.
            hasLiteral = hasLiteral || token.kind == Token::Kind::Text || token.kind == Token::Kind::Number;
        }
        return text;
    }

    // A parenthesis here must open a select, because parenthesizedQuery demands one. Either form
    // may carry an alias.
    TableRef tableRef() {
        TableRef ref;
        if (atSymbol(u"("))
            ref.derived = parenthesizedQuery();
        else
            ref.table = name();
        ref.alias = optionalAlias();
        return ref;
    }

    // into is optional. A parenthesis right after the table opens a column list, unless a select
    // follows it, in which case it is the source query. Without values, the rest must be a select,
    // either bare or in parentheses.
    Statement insert() {
        Insert result;
        takeWord(u"into");
        result.table = name();
        if (atSymbol(u"(") && !atWord(u"select", 1)) {
            next();
            do {
                result.columns.append(name());
            } while (takeSymbol(u","));
            expectSymbol(u")");
        }
        if (takeWord(u"values")) {
            // Several rows may follow values, each a parenthesized list of at least one
            // expression. Row lengths are not compared here.
            do {
                expectSymbol(u"(");
                std::vector<ExpressionPtr> row;
                do {
                    row.push_back(expression());
                } while (takeSymbol(u","));
                expectSymbol(u")");
                result.rows.push_back(std::move(row));
            } while (takeSymbol(u","));
        } else if (atSymbol(u"(")) {
            result.query = parenthesizedQuery();
        } else {
            result.query = std::make_unique<Query>(query());
        }
        return result;
    }

    // Each assignment needs "=", and assignments are separated by commas. The where clause is
    // optional.
    Statement update() {
        Update result;
        result.table = name();
        expectWord(u"set");
        do {
            Assignment assignment;
            assignment.column = name();
            expectSymbol(u"=");
            assignment.value = expression();
            result.assignments.push_back(std::move(assignment));
        } while (takeSymbol(u","));
        if (takeWord(u"where"))
            result.where = expression();
        return result;
    }

    Statement deleteRows() {
        Delete result;
        // from is optional, so "delete t where ..." is accepted.
        takeWord(u"from");
        result.table = name();
        if (takeWord(u"where"))
            result.where = expression();
        return result;
    }

    static ExpressionPtr make(Expression::Kind kind, QString name = {}) {
        auto result = std::make_unique<Expression>();
        result->kind = kind;
        result->name = std::move(name);
        return result;
    }

    static ExpressionPtr binary(QString op, ExpressionPtr left, ExpressionPtr right) {
        auto result = make(Expression::Kind::Binary, std::move(op));
        result->children.push_back(std::move(left));
        result->children.push_back(std::move(right));
        return result;
    }

    // Precedence rises going down from here: or, and, not, then one predicate, then + and -, then
    // * / %, then signs. or and and fold to the left, so "a or b or c" becomes (a or b) or c.
    ExpressionPtr expression() {
        NestingGuard guard(depth_);
        ExpressionPtr left = conjunction();
        while (takeWord(u"or"))
            left = binary(u"or"_qs, std::move(left), conjunction());
        return left;
    }

    ExpressionPtr conjunction() {
        ExpressionPtr left = negation();
        while (takeWord(u"and"))
            left = binary(u"and"_qs, std::move(left), negation());
        return left;
    }

    ExpressionPtr negation() {
        NestingGuard guard(depth_);
        // A not followed by exists is left for primary, which builds a negated Exists node instead
        // of wrapping it in a Unary.
        if (atWord(u"not") && !atWord(u"exists", 1)) {
            next();
            auto result = make(Expression::Kind::Unary, u"not"_qs);
            result->children.push_back(negation());
            return result;
        }
        return predicate();
    }

    // Takes at most one comparison, so "a = b = c" is not read as a chain: the second "=" is left
    // unread at this level.
    ExpressionPtr predicate() {
        ExpressionPtr left = additive();
        static const QStringView comparisons[] = {u"=", u"<>", u"!=", u"<", u">", u"<=", u">="};
        for (QStringView op : comparisons) {
            if (takeSymbol(op))
                return binary(op.toString(), std::move(left), additive());
        }
        if (takeWord(u"is")) {
            auto result = make(Expression::Kind::IsNull);
            result->negated = takeWord(u"not");
            expectWord(u"null");
            result->children.push_back(std::move(left));
            return result;
        }
        // not is taken here only when in, like or between follows, so the flag lands on that node.
        // Any other not after an operand stays unread.
        const bool negated =
            atWord(u"not") && (atWord(u"in", 1) || atWord(u"like", 1) || atWord(u"between", 1));
        if (negated)
            next();
        if (takeWord(u"in"))
            return membership(std::move(left), negated);
        // like becomes a Binary node, and its negated flag records not like.
        if (takeWord(u"like")) {
            auto result = binary(u"like"_qs, std::move(left), additive());
            result->negated = negated;
            return result;
        }
        // The bounds are read at the additive level, so the "and" between them belongs to the
        // between and is not a conjunction. In "x between 1 and 2 and y = 3", the y = 3 stays
        // outside the between.
        if (takeWord(u"between")) {
            auto result = make(Expression::Kind::Between);
            result->negated = negated;
            result->children.push_back(std::move(left));
            result->children.push_back(additive());
            expectWord(u"and");
            result->children.push_back(additive());
            return result;
        }
        if (negated)
            throw Failure{};
        return left;
    }

    // A parenthesis followed by select gives an InQuery whose only child is the operand. Otherwise
    // the operand is child 0 and the list items follow as children 1 onwards. An empty list fails,
    // because the loop needs at least one expression.
    ExpressionPtr membership(ExpressionPtr left, bool negated) {
        if (atSymbol(u"(") && atWord(u"select", 1)) {
            auto result = make(Expression::Kind::InQuery);
            result->negated = negated;
            result->children.push_back(std::move(left));
            result->query = parenthesizedQuery();
            return result;
        }
        auto result = make(Expression::Kind::InList);
        result->negated = negated;
        result->children.push_back(std::move(left));
        expectSymbol(u"(");
        do {
            result->children.push_back(expression());
        } while (takeSymbol(u","));
        expectSymbol(u")");
        return result;
    }

    // Folds to the left, so "a - b - c" is (a - b) - c. The operator symbol becomes the node's
    // name.
    ExpressionPtr additive() {
        ExpressionPtr left = multiplicative();
        while (atSymbol(u"+") || atSymbol(u"-")) {
            QString op = next().text;
            left = binary(std::move(op), std::move(left), multiplicative());
        }
        return left;
    }

    ExpressionPtr multiplicative() {
        ExpressionPtr left = unary();
        while (atSymbol(u"*") || atSymbol(u"/") || atSymbol(u"%")) {
            QString op = next().text;
            left = binary(std::move(op), std::move(left), unary());
        }
        return left;
    }

    // Each sign adds one level of nesting and one guard, so a long run of signs is refused instead
    // of recursing without limit.
    ExpressionPtr unary() {
        NestingGuard guard(depth_);
        if (atSymbol(u"-") || atSymbol(u"+")) {
            auto result = make(Expression::Kind::Unary, next().text);
            result->children.push_back(unary());
            return result;
        }
        return primary();
    }

    // A literal keeps no value, only an index, numbered in the order the parser meets literals. In
    // "where a = 'x' and b = 3", 'x' gets 0 and 3 gets 1. Its token kind gives the type, which the
    // resolver leaves unchanged.
    ExpressionPtr primary() {
        const Token& token = peek();
        switch (token.kind) {
            case Token::Kind::Text:
            case Token::Kind::Number: {
                next();
                auto result = make(Expression::Kind::Literal);
                result->literal = literalCount_++;
                result->type = token.kind == Token::Kind::Text ? ValueType::Text : ValueType::Number;
                return result;
            }
            case Token::Kind::Symbol:
                // A parenthesis that opens a select is a subquery used as a value. Any other
                // parenthesis is grouping and is kept as its own node.
                if (atSymbol(u"(")) {
                    if (atWord(u"select", 1)) {
                        auto result = make(Expression::Kind::Subquery);
                        result->query = parenthesizedQuery();
                        return result;
                    }
                    next();
                    auto result = make(Expression::Kind::Parenthesis);
                    result->children.push_back(expression());
                    expectSymbol(u")");
                    return result;
                }
                throw Failure{};
            case Token::Kind::Word:
                if (takeWord(u"null"))
                    return make(Expression::Kind::Null);
                // Reached for exists or not exists. A not here that is not followed by exists
                // fails at expectWord.
                if (atWord(u"not") || atWord(u"exists")) {
                    auto result = make(Expression::Kind::Exists);
                    result->negated = takeWord(u"not");
                    expectWord(u"exists");
                    result->query = parenthesizedQuery();
                    return result;
                }
                // A word before a parenthesis is a function call. left and right are reserved
                // words, so they are let through by name here, while any other reserved word falls
                // through to column() and fails.
                if (atSymbol(u"(", 1) && (atName() || atWord(u"left") || atWord(u"right")))
                    return functionCall();
                return column();
            case Token::Kind::QuotedName:
                return column();
            // Running out of tokens where an operand is due fails the parse.
            case Token::Kind::End:
                break;
        }
        throw Failure{};
    }

    // The name is lower-cased so later lookups match any spelling. count(*) gets a single Star
    // child. distinct applies only to an argument list, and an empty list such as f() is accepted.
    ExpressionPtr functionCall() {
        auto result = make(Expression::Kind::Function, next().text.toLower());
        expectSymbol(u"(");
        if (takeSymbol(u"*")) {
            result->children.push_back(make(Expression::Kind::Star));
            expectSymbol(u")");
            return result;
        }
        result->distinct = takeWord(u"distinct");
        if (!atSymbol(u")")) {
            do {
                result->children.push_back(expression());
            } while (takeSymbol(u","));
        }
        expectSymbol(u")");
        return result;
    }

    // Allows one qualifier at most, as in q.name or q.*. A second dot is left unread.
    ExpressionPtr column() {
        QString first = name();
        if (!takeSymbol(u"."))
            return make(Expression::Kind::Column, std::move(first));
        if (takeSymbol(u"*")) {
            auto result = make(Expression::Kind::Star);
            result->qualifier = std::move(first);
            return result;
        }
        auto result = make(Expression::Kind::Column, name());
        result->qualifier = std::move(first);
        return result;
    }

    const QList<Token>& tokens_;
    // Never moves past the last token, because next() stops at End.
    qsizetype index_ = 0;
    // Only ever grows, so literal indices follow the order in which literals appear in the
    // statement.
    int literalCount_ = 0;
    // The nesting currently held by live NestingGuards.
    int depth_ = 0;
};

}  // namespace

// Any Failure, from any depth, gives nullopt. A statement is returned only when every token up to
// End was read.
std::optional<Statement> parseStatement(const QList<Token>& tokens) {
    try {
        return Parser(tokens).statement();
    } catch (const Failure&) {
        return std::nullopt;
    }
}

}  // namespace dialect
