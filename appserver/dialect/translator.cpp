/*
 * Turns a statement that a workstation sent into the target engine's dialect, caching the work by
 * statement shape so that statements differing only in their literals are parsed once. translate()
 * first takes the shape (the text with its literals lifted out), looks it up under a shared lock,
 * and on a miss tokenizes, parses, resolves and writes the statement for SQLite or PostgreSQL,
 * storing the result under an exclusive lock when it is cacheable. The cached form keeps only
 * which literal feeds each placeholder, so every call binds the current statement's own literals
 * afresh, turning amounts marked as yuan into the database's ten-thousandths.
 */
#include "appserver/dialect/translator.h"

#include <QHash>

#include <cmath>
#include <mutex>
#include <shared_mutex>

#include "appserver/dialect/parser.h"
#include "appserver/dialect/postgres_writer.h"
#include "appserver/dialect/resolver.h"
#include "appserver/dialect/screen.h"
#include "appserver/dialect/sqlite_writer.h"
#include "appserver/dialect/statement_shape.h"
#include "appserver/dialect/tokenizer.h"
#include "common/money.h"

namespace dialect {
namespace {

// A translation without its values: which literal binds to each placeholder.
struct CachedTranslation {
    QString sql;
    QList<Placeholder> placeholders;
    bool passedThrough = false;
    // False when the text holds a literal's value (a result column's name), and for a statement
    // outside the subset, whose quoted texts may stand for names.
    bool cacheable = true;
    QString refusal;
    Access access;
};

CachedTranslation unreadable() {
    // Passed through, never cached and refused with the unreadable refusal, so an unreadable text
    // is retried in full each time it is sent.
    return {{}, {}, true, false, kUnreadableRefusal, {}};
}

// The administrator's console can send any number of different statements; past this many
// shapes the cache starts afresh.
constexpr qsizetype kMostShapes = 10000;

// A statement the parser rejects passes through unchanged and is not cached; its word and
// quoted-name tokens are all listed as names outside the subset, so the server can still check
// them against what the desk may touch.
CachedTranslation translateShape(Target target, const QList<Token>& tokens) {
    std::optional<Statement> statement = parseStatement(tokens);
    const QString refusal = refusalOf(tokens, statement.has_value());
    if (!statement) {
        Access access;
        for (const Token& token : tokens) {
            if (token.kind == Token::Kind::Word || token.kind == Token::Kind::QuotedName)
                access.namesOutsideTheSubset.append(token.text);
        }
        return {{}, {}, true, false, refusal, access};
    }
    resolve(*statement);
    SqliteWriter sqlite;
    PostgresWriter postgres;
    // The cast gives both branches of the conditional the common type SqlWriter&; both writers are
    // built, but only the one for the target writes.
    SqlWriter& writer = target == Target::Postgres ? static_cast<SqlWriter&>(postgres) : sqlite;
    WrittenStatement written = writer.write(*statement);
    return {written.sql, written.placeholders, false, !written.namesHoldLiterals,
            refusal,     accessOf(*statement)};
}

// An amount written in yuan ("25.5", '12') as the ten-thousandths the database holds; a text
// that is no amount stays as it was.
QVariant tenThousandths(const QString& written, const QVariant& value) {
    if (const std::optional<Money> amount = Money::parse(written))
        return qlonglong(amount->units());
    bool number = false;
    const double yuan = written.toDouble(&number);
    return number ? QVariant(qlonglong(std::llround(yuan * Money::kUnitsPerYuan))) : value;
}

}  // namespace

struct Translator::Cache {
    std::shared_mutex mutex;
    QHash<QString, CachedTranslation> byShape;
};

Translator::Translator(Target target) : target_(target), cache_(std::make_unique<Cache>()) {}

Translator::~Translator() = default;

Translated Translator::translate(QStringView statement) {
    const std::optional<StatementShape> shape = shapeOf(statement);
    // No shape means the text is not tokenized and not cached; it goes to the engine as sent, with
    // no parameters.
    if (!shape)
        return {statement.toString(), {}, true, kUnreadableRefusal, {}};

    CachedTranslation translation;
    bool cached = false;
    {
        // Readers share the lock; the entry is copied out so the lock is dropped before the
        // literals are bound.
        std::shared_lock lock(cache_->mutex);
        auto found = cache_->byShape.constFind(shape->key);
        if (found != cache_->byShape.constEnd()) {
            translation = *found;
            cached = true;
        }
    }
    // Two threads missing the same shape both translate it, and the later insert replaces the
    // earlier one.
    if (!cached) {
        const std::optional<QList<Token>> tokens = tokenize(statement);
        translation = tokens ? translateShape(target_, *tokens) : unreadable();
        if (translation.cacheable) {
            std::unique_lock lock(cache_->mutex);
            // The whole cache is dropped at the limit rather than one entry evicted, so its size
            // stays at most kMostShapes.
            if (cache_->byShape.size() >= kMostShapes)
                cache_->byShape.clear();
            cache_->byShape.insert(shape->key, translation);
        }
    }

    if (translation.passedThrough)
        return {
            statement.toString(), {}, true, std::move(translation.refusal), std::move(translation.access)};
    Translated result;
    result.sql = translation.sql;
    result.refusal = std::move(translation.refusal);
    result.access = std::move(translation.access);
    // Each fixed value names a literal by index; QList::value gives an invalid QVariant for an
    // index past the end.
    for (Access::FixedValue& fixed : result.access.deletedRowsHave)
        fixed.value = shape->literals.value(fixed.literal);
    result.parameters.reserve(translation.placeholders.size());
    // Parameters are appended in placeholder order so they line up with the placeholders in the
    // written SQL.
    for (const Placeholder& placeholder : translation.placeholders) {
        const QVariant& value = shape->literals[placeholder.literal];
        result.parameters.append(
            placeholder.inYuan ? tenThousandths(shape->literalTexts[placeholder.literal], value) : value);
    }
    return result;
}

}  // namespace dialect
