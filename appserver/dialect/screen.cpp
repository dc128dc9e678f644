/*
 * Screens a tokenized workstation statement and returns the first refusal message that applies, or
 * an empty string when none does. refusalOf checks in a fixed order: empty input, more than one
 * statement, a first token that is not a word, the statement kind through refusedKind, and then
 * every name token through isInternalName. The early checks protect the later ones, because
 * refusedKind reads tokens.first() and needs a word there.
 */
#include "appserver/dialect/screen.h"

#include <QSet>

namespace dialect {
namespace {

const QString kSeveralStatements = QStringLiteral("每次只能执行一条语句（分号后还有内容）。");
const QString kEmpty = QStringLiteral("无法识别的语句：语句是空的。");

bool isWord(const Token& token, QStringView word) {
    return token.kind == Token::Kind::Word && token.text.compare(word, Qt::CaseInsensitive) == 0;
}

QString lowerWord(const Token& token) {
    return token.kind == Token::Kind::Word ? token.text.toLower() : QString();
}

QString notForDesks(const QString& kind) {
    return QStringLiteral("不能为工作站执行%1语句。").arg(kind.toUpper());
}

QString namesInternals(const QString& name) {
    return QStringLiteral("语句不能使用数据库引擎或服务器的内部对象：%1。").arg(name);
}

// What the statement does, by its first words: empty when a desk may send that kind of statement.
QString refusedKind(const QList<Token>& tokens) {
    // These words are checked before the allowed verbs, so any statement that opens with one of
    // them gets the transaction refusal rather than the generic one.
    static const QSet<QString> transactionWords{u"begin"_qs,   u"commit"_qs, u"rollback"_qs, u"savepoint"_qs,
                                                u"release"_qs, u"end"_qs,    u"start"_qs,    u"abort"_qs};
    const QString verb = lowerWord(tokens.first());
    if (transactionWords.contains(verb))
        return kTransactionRefusal;
    if (verb == u"select" || verb == u"insert" || verb == u"update" || verb == u"delete")
        return {};
    // Tables, indexes and views are the administrator's to make, change and drop; nothing else is.
    const QString object = tokens.size() > 1 ? lowerWord(tokens.at(1)) : QString();
    const bool madeOrDropped = object == u"table" || object == u"index" || object == u"view";
    if ((verb == u"create" &&
         (madeOrDropped || (object == u"unique" && isWord(tokens.value(2), u"index")))) ||
        (verb == u"drop" && madeOrDropped) || (verb == u"alter" && object == u"table")) {
        return {};
    }
    if (verb == u"create" || verb == u"drop" || verb == u"alter")
        return notForDesks(verb + u' ' + object);
    return notForDesks(verb);
}

}  // namespace

bool isInternalName(QStringView name) {
    static const QStringView prefixes[] = {
        u"ticketd_", u"sqlite_", u"pragma_",   u"pg_",       u"lo_",        u"dblink",     u"fts3",
        u"fts4",     u"fts5",    u"query_to_", u"table_to_", u"cursor_to_", u"schema_to_", u"database_to_"};
    static const QSet<QString> names{
        u"dbstat"_qs, u"information_schema"_qs, u"load_extension"_qs,  u"readfile"_qs, u"writefile"_qs,
        u"edit"_qs,   u"set_config"_qs,         u"current_setting"_qs, u"ts_stat"_qs,  u"ts_rewrite"_qs};
    for (QStringView prefix : prefixes) {
        // Prefixes match without regard to case, so "SQLITE_MASTER" counts as internal.
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    // The name is lowered before the lookup because the set holds lower-case entries.
    return names.contains(name.toString().toLower());
}

QString refusalOf(const QList<Token>& tokens, bool read) {
    if (tokens.isEmpty() || tokens.first().kind == Token::Kind::End ||
        (tokens.first().kind == Token::Kind::Symbol && tokens.first().text == u";"))
        return kEmpty;
    // A ";" counts as a second statement only when a token other than End follows it. So "select
    // 1;" passes and "select 1; select 2" is refused.
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        const Token& token = tokens.at(i);
        if (token.kind == Token::Kind::Symbol && token.text == u";" &&
            tokens.at(i + 1).kind != Token::Kind::End)
            return kSeveralStatements;
    }
    if (tokens.first().kind != Token::Kind::Word)
        return kUnreadableRefusal;
    if (const QString kind = refusedKind(tokens); !kind.isEmpty())
        return kind;
    for (const Token& token : tokens) {
        const bool name = token.kind == Token::Kind::Word || token.kind == Token::Kind::QuotedName;
        // Every token is scanned, not only the first words. With read false, a Text token such as
        // 'sqlite_master' is refused too.
        if ((name || (!read && token.kind == Token::Kind::Text)) && isInternalName(token.text))
            return namesInternals(token.text);
    }
    return {};
}

}  // namespace dialect
