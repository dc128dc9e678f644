/*
 * Runs statements on one sqlite3 handle. execute() prepares the text one statement at a time,
 * binds parameters to the first statement only, steps each one and keeps the rows of the last
 * statement that has columns. executeDeskStatement() sets flags that the authorizer reads during
 * prepare, which keeps a desk to one statement on the station's tables. A write outside a
 * transaction, or a transaction begun by beginImmediate(), first takes a turn from the file's
 * shared WriteTurns and gives it back once no transaction is open. Failures become a
 * StatementError carrying a Breach parsed from SQLite's message, or a timeout when the progress
 * handler cut the statement short.
 */
#include "appserver/engine/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QScopeGuard>

#include <cstring>

namespace engine {

namespace {

// Finalizes a prepared statement however the scope is left.
class PreparedStatement {
  public:
    // Takes over the handle, which is null when the prepared text held only a comment; finalizing
    // a null statement does nothing.
    explicit PreparedStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ~PreparedStatement() { sqlite3_finalize(statement_); }
    // Not copyable, so each statement is finalized exactly once.
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
};

// sqlite3 returns null for names it does not have, such as the declared type or origin of an
// expression column; that becomes a null QString.
QString fromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// The index is 1-based, as SQLite numbers placeholders; the QVariant's own type chooses the SQLite
// storage class.
void bindValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Bool:
            sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because bytes is
            // destroyed when this case ends.
            sqlite3_bind_blob64(statement, index, bytes.constData(),
                                static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        // Every other type is bound as its toString() text in UTF-8, with an explicit byte length.
        default: {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text64(statement, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                SQLITE_TRANSIENT, SQLITE_UTF8);
        }
    }
}

// Uses the storage class of the current row's value, not the declared type, so one column can give
// different QVariant types on different rows; SQL NULL gives an invalid QVariant.
QVariant columnValue(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(sqlite3_column_int64(statement, index)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(statement, index));
        case SQLITE_TEXT:
            // sqlite3_column_bytes is called after sqlite3_column_text, so it counts the UTF-8
            // bytes of that text.
            return QVariant(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, index)),
                                  sqlite3_column_bytes(statement, index)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, index)),
                                       sqlite3_column_bytes(statement, index)));
        default:
            return QVariant();
    }
}

// Case-insensitive prefix test; a null text, such as the trigger argument outside a trigger, never
// matches.
bool startsWith(const char* text, const char* prefix) {
    return text && sqlite3_strnicmp(text, prefix, static_cast<int>(std::strlen(prefix))) == 0;
}

// Tables of the engine (its schema, statistics and pragmas) and of the server.
bool isInternalTable(const char* name) {
    // These are prefixes, so any name that merely begins with "dbstat" also counts as internal.
    return startsWith(name, "sqlite_") || startsWith(name, "ticketd_") || startsWith(name, "pragma_") ||
           startsWith(name, "dbstat");
}

// The schema as a table: making, changing or dropping a table reads and writes its rows here.
bool isSchemaTable(const char* name) {
    // Exact names compared without regard to case, unlike the prefixes above.
    for (const char* schema :
         {"sqlite_master", "sqlite_schema", "sqlite_temp_master", "sqlite_temp_schema"}) {
        if (sqlite3_stricmp(name, schema) == 0)
            return true;
    }
    return false;
}

// Functions that reach files or change how the engine reads text.
bool isDeniedFunction(const char* name) {
    for (const char* denied : {"load_extension", "fts3_tokenizer", "readfile", "writefile", "edit"}) {
        if (sqlite3_stricmp(name, denied) == 0)
            return true;
    }
    return false;
}

// True when only spaces, tabs, line breaks and semicolons remain, so there is nothing more to
// prepare; an empty string also gives true. A trailing comment gives false.
bool onlyWhitespace(const char* text) {
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n' && *text != ';')
            return false;
    }
    return true;
}

}  // namespace

// SQLITE_OPEN_NOMUTEX drops SQLite's own locking of the handle, so only one thread may use it at a
// time. writeTurns_ is null for an empty, in-memory or URI path.
SqliteConnection::SqliteConnection(const QString& path, int busyTimeoutMs)
    : busyTimeout_(busyTimeoutMs), writeTurns_(WriteTurns::ofFile(path)) {
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // db_ stays null only when SQLite could not allocate a handle, hence the fallback message;
        // a handle that failed to open is still closed before throwing.
        const QString message = db_ ? fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw StatementError(QStringLiteral("cannot open %1: %2").arg(path, message).toStdString());
    }
    // The same timeout later limits how long takeWriteTurn() waits.
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    // No statement may write the schema as data or load code, and views and triggers call only
    // harmless functions; what a desk may do besides is the authorizer's.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // The authorizer receives this connection as its user data, so authorise() can read the desk
    // flags.
    sqlite3_set_authorizer(db_, &SqliteConnection::authorise, this);
    // WAL lets readers go on while one writer writes; synchronous=FULL syncs at every commit.
    run("PRAGMA journal_mode=WAL");
    run("PRAGMA synchronous=FULL");
}

// An open transaction is rolled back and a held turn is returned before closing, so writers queued
// in WriteTurns are not left waiting on a dropped connection.
SqliteConnection::~SqliteConnection() {
    if (inTransaction())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (hasWriteTurn_)
        writeTurns_->giveBack();
    sqlite3_close_v2(db_);
}

Result SqliteConnection::execute(const QString& statement, const QList<QVariant>& parameters) {
    // Only the statements a caller runs are timed: the server's own COMMIT and ROLLBACK always run.
    using Clock = std::chrono::steady_clock;
    // With no timeout the deadline stays at time_point::max(), which the progress handler can
    // never reach.
    if (statementTimeout_.count() > 0)
        statementDeadline_ = Clock::now() + statementTimeout_;
    // The guard resets the deadline on every exit, including a throw, so a deadline that has
    // passed cannot interrupt later work on this handle.
    const auto untimed = qScopeGuard([this] { statementDeadline_ = Clock::time_point::max(); });
    const QByteArray text = statement.toUtf8();
    const char* next = text.constData();
    Result result;
    bool first = true;
    // The first pass always runs, so an empty text is reported. Later passes stop once only
    // whitespace and semicolons are left.
    while (first || !onlyWhitespace(next)) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        // A syntax error or an authorizer refusal fails during prepare, before anything runs.
        if (sqlite3_prepare_v2(db_, next, -1, &raw, &tail) != SQLITE_OK)
            fail();
        PreparedStatement prepared(raw);
        next = tail;
        // For a desk, anything other than whitespace after the first statement is refused before
        // that statement runs, so one desk call runs at most one statement.
        if (deskStatement_ && !onlyWhitespace(next))
            throw StatementError("one statement per call");
        // raw is null when the prepared piece held only a comment: an error on the first pass, the
        // end of the text afterwards.
        if (!raw) {
            if (first)
                throw StatementError("empty statement");
            break;
        }
        // Parameters go to the first statement only. The count must match exactly, so two
        // placeholders with three values is refused before any step.
        if (first) {
            const int placeholders = sqlite3_bind_parameter_count(raw);
            if (placeholders != parameters.size()) {
                throw StatementError(
                    QStringLiteral("the statement has %1 placeholders but %2 values were given")
                        .arg(placeholders)
                        .arg(parameters.size())
                        .toStdString());
            }
            for (int i = 0; i < placeholders; ++i)
                bindValue(raw, i + 1, parameters.at(i));
        }
        first = false;
        // A write outside a transaction waits for its turn like a transaction does.
        const bool writesAlone = !hasWriteTurn_ && !inTransaction() && !sqlite3_stmt_readonly(raw);
        if (writesAlone)
            takeWriteTurn();
        // The turn is kept after the statement only if a transaction is left open.
        const auto written = qScopeGuard([this, writesAlone] {
            if (writesAlone)
                endWriteTurnUnlessInTransaction();
        });

        Result current;
        // Column metadata is read before stepping; table and origin names stay null for expression
        // columns.
        const int columnCount = sqlite3_column_count(raw);
        for (int i = 0; i < columnCount; ++i) {
            current.columns.append(
                {fromUtf8(sqlite3_column_name(raw, i)), fromUtf8(sqlite3_column_decltype(raw, i)),
                 fromUtf8(sqlite3_column_table_name(raw, i)), fromUtf8(sqlite3_column_origin_name(raw, i))});
        }
        // The baseline for telling whether this statement itself changed any row.
        const int changesBefore = sqlite3_total_changes(db_);
        for (;;) {
            const int rc = sqlite3_step(raw);
            if (rc == SQLITE_DONE)
                break;
            // Busy, constraint, interrupt and every other error leave through fail().
            if (rc != SQLITE_ROW)
                fail();
            // Receives the number of rows already kept, before the next row is added.
            checkRowLimit(current.rows.size());
            QList<QVariant> row;
            row.reserve(columnCount);
            for (int i = 0; i < columnCount; ++i)
                row.append(columnValue(raw, i));
            current.rows.append(std::move(row));
        }
        // Counts the rows of the statement itself, not those its triggers touched.
        const bool changedSomething = sqlite3_total_changes(db_) != changesBefore;
        // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE that finished, so a
        // statement that changed nothing, such as a CREATE, would report an earlier count; the
        // total_changes comparison gives 0 instead.
        current.rowsAffected = !sqlite3_stmt_readonly(raw) && changedSomething ? sqlite3_changes(db_) : 0;
        result.rowsAffected += current.rowsAffected;
        // Row counts of all statements add up, but rows come from the last statement with columns.
        // For example, "UPDATE ...; SELECT ..." returns the SELECT's rows and the UPDATE's count.
        if (columnCount > 0) {
            result.columns = std::move(current.columns);
            result.rows = std::move(current.rows);
        }
    }
    return result;
}

void SqliteConnection::setStatementTimeout(std::chrono::milliseconds timeout) {
    statementTimeout_ = timeout;
    // Every thousand steps of the engine: a statement past its deadline is interrupted.
    sqlite3_progress_handler(
        db_, timeout.count() > 0 ? 1000 : 0,
        [](void* self) -> int {
            // A nonzero return makes SQLite abort the statement with SQLITE_INTERRUPT. fail()
            // tells this apart from interrupt() because the deadline has passed.
            return std::chrono::steady_clock::now() >=
                   static_cast<SqliteConnection*>(self)->statementDeadline_;
        },
        this);
}

void SqliteConnection::interrupt() {
    // The running statement fails with SQLITE_INTERRUPT. fail() reports that as a plain
    // StatementError unless the statement deadline has also passed.
    sqlite3_interrupt(db_);
}

Result SqliteConnection::executeDeskStatement(const QString& statement, const QList<QVariant>& parameters) {
    // The verb is the run of letters after leading whitespace. For example, "  Create table t(x)"
    // gives "create", which lets the authorizer allow writes to the schema table and REINDEX.
    const QString text = statement.trimmed();
    qsizetype wordEnd = 0;
    while (wordEnd < text.size() && text.at(wordEnd).isLetter())
        ++wordEnd;
    const QString verb = text.left(wordEnd).toLower();
    deskStatement_ = true;
    deskDefinesTables_ = verb == u"create" || verb == u"drop" || verb == u"alter";
    // Both flags are cleared even when execute() throws, so the server's own statements that
    // follow are not restricted.
    const auto serverStatementsAgain = qScopeGuard([this] { deskStatement_ = deskDefinesTables_ = false; });
    return execute(statement, parameters);
}

// Consulted while a statement is prepared: the server's own statements pass, and so does what the
// server's triggers do; a desk's statement keeps to the rows of the station's tables.
int SqliteConnection::authorise(void* connection, int action, const char* first, const char* second,
                                const char* database, const char* trigger) {
    const auto* self = static_cast<SqliteConnection*>(connection);
    // The server's own statements are not checked, and neither are actions inside triggers whose
    // names begin with ticketd_.
    if (!self->deskStatement_ || startsWith(trigger, "ticketd_"))
        return SQLITE_OK;
    const char* table = nullptr;
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            // For SQLITE_FUNCTION the function name is the second argument.
            return isDeniedFunction(second) ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_REINDEX:  // a new index is filled this way
            return self->deskDefinesTables_ ? SQLITE_OK : SQLITE_DENY;
        case SQLITE_READ:
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
            // Making, changing or dropping a table writes its row in the schema table. That is
            // allowed only for a create, drop or alter verb; otherwise the schema tables fail the
            // internal-name check below.
            if (self->deskDefinesTables_ && isSchemaTable(first))
                return SQLITE_OK;
            table = first;
            break;
        case SQLITE_CREATE_TABLE:
        case SQLITE_DROP_TABLE:
        case SQLITE_CREATE_VIEW:
        case SQLITE_DROP_VIEW:
            table = first;
            break;
        case SQLITE_CREATE_INDEX:
        case SQLITE_DROP_INDEX:
        case SQLITE_ALTER_TABLE:
            // For these actions the table is the second argument; the first is the index name, or
            // for ALTER TABLE the database name.
            table = second;
            break;
        default:  // pragmas, attached files, transactions, triggers, temporary and virtual tables
            return SQLITE_DENY;
    }
    // A null database name counts as main; temp and attached databases are refused.
    const bool mainDatabase = !database || std::strcmp(database, "main") == 0;
    return mainDatabase && !isInternalTable(table) ? SQLITE_OK : SQLITE_DENY;
}

void SqliteConnection::beginImmediate() {
    // The turn comes before BEGIN IMMEDIATE, so only the connection first in line asks SQLite for
    // its lock. If BEGIN fails, no transaction is open and the guard returns the turn; on success
    // the turn is kept.
    takeWriteTurn();
    const auto refused = qScopeGuard([this] { endWriteTurnUnlessInTransaction(); });
    run("BEGIN IMMEDIATE");
}
void SqliteConnection::commit() {
    // The guard runs after COMMIT, so the turn is returned only if the commit really ended the
    // transaction; a failed COMMIT that leaves it open keeps the turn.
    const auto ended = qScopeGuard([this] { endWriteTurnUnlessInTransaction(); });
    run("COMMIT");
}
void SqliteConnection::rollback() {
    const auto ended = qScopeGuard([this] { endWriteTurnUnlessInTransaction(); });
    // Skipped when SQLite has already ended the transaction itself; the turn is still returned.
    if (inTransaction())
        run("ROLLBACK");
}

void SqliteConnection::takeWriteTurn() {
    // Does nothing for a file without turns or when the turn is already held. Patience is the busy
    // timeout, and running out of it is reported in the words of SQLite's own busy error.
    if (!writeTurns_ || hasWriteTurn_)
        return;
    if (!writeTurns_->take(busyTimeout_))
        throw StatementError("database is locked");
    hasWriteTurn_ = true;
}

void SqliteConnection::endWriteTurnUnlessInTransaction() {
    if (hasWriteTurn_ && !inTransaction()) {
        hasWriteTurn_ = false;
        writeTurns_->giveBack();
    }
}
bool SqliteConnection::inTransaction() const {
    // Autocommit is off exactly while a transaction is open.
    return sqlite3_get_autocommit(db_) == 0;
}

void SqliteConnection::savepoint(const QString& name) {
    // The name goes between double quotes unchanged, so it must not contain a double quote.
    run(QStringLiteral("SAVEPOINT \"%1\"").arg(name).toUtf8());
}
void SqliteConnection::releaseSavepoint(const QString& name) {
    run(QStringLiteral("RELEASE SAVEPOINT \"%1\"").arg(name).toUtf8());
}
void SqliteConnection::rollbackToSavepoint(const QString& name) {
    // ROLLBACK TO leaves the savepoint in place; releasing it afterwards means the scope leaves no
    // savepoint behind.
    run(QStringLiteral("ROLLBACK TO SAVEPOINT \"%1\"").arg(name).toUtf8());
    releaseSavepoint(name);
}

QStringList SqliteConnection::tableNames() {
    QStringList names;
    // The underscore is escaped because in LIKE a bare '_' matches any character; only names
    // beginning with "sqlite_" are left out.
    const Result result =
        execute(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                               "'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    for (const auto& row : result.rows)
        names.append(row.at(0).toString());
    return names;
}

QStringList SqliteConnection::columnNames(const QString& table) {
    QStringList names;
    // The table name is bound as a parameter; an unknown table gives an empty list.
    const Result result =
        execute(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    for (const auto& row : result.rows)
        names.append(row.at(0).toString());
    return names;
}

void SqliteConnection::run(const QByteArray& statement) {
    // sqlite3_exec runs every statement in the text, with no parameters and no rows kept.
    if (sqlite3_exec(db_, statement.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

namespace {

// The rule of the schema that a failed statement broke, from the extended error code and the
// names after the colon of SQLite's message: "UNIQUE constraint failed: 站台.站台卡位" (or
// "...: index '站台_bay'" for an index of joined texts), "CHECK constraint failed: 座位数",
// "NOT NULL constraint failed: 客车.客车编号".
Breach breachOf(int extendedCode, const QString& message) {
    Breach breach;
    // Everything after the first ": ". For example, "UNIQUE constraint failed: t.a, t.b" gives
    // "t.a, t.b".
    const QString names = message.section(QStringLiteral(": "), 1).trimmed();
    // Each "table.column" adds its column, and the table of the last name is kept: "t.a, t.b"
    // gives table t with columns a and b.
    const auto tableAndColumns = [&] {
        for (const QString& name : names.split(QStringLiteral(", "))) {
            breach.table = name.section(u'.', 0, 0);
            breach.columns.append(name.section(u'.', 1));
        }
    };
    switch (extendedCode) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            breach.kind = Breach::Kind::Unique;
            if (names.startsWith(QLatin1String("index '")))
                breach.constraint = names.mid(7).chopped(1);
            else
                tableAndColumns();
            break;
        case SQLITE_CONSTRAINT_CHECK:
            breach.kind = Breach::Kind::Check;
            breach.constraint = names;
            break;
        case SQLITE_CONSTRAINT_NOTNULL:
            breach.kind = Breach::Kind::NotNull;
            tableAndColumns();
            break;
        // Other errors keep a default Breach; only a missing table or column is recognised, with
        // the name after the colon as the value.
        default:
            if (message.startsWith(QLatin1String("no such table: ")) ||
                message.startsWith(QLatin1String("no such column: "))) {
                breach.kind = Breach::Kind::NoSuchName;
                breach.value = names;
            }
            break;
    }
    return breach;
}

}  // namespace

void SqliteConnection::fail() const {
    // An interrupt after the deadline counts as a timeout; an interrupt before it came from
    // interrupt().
    if (sqlite3_errcode(db_) == SQLITE_INTERRUPT && std::chrono::steady_clock::now() >= statementDeadline_)
        throw timedOut(statementTimeout_);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    throw StatementError(message.toStdString(), breachOf(sqlite3_extended_errcode(db_), message));
}

}  // namespace engine
