/*
 * Runs statements on PostgreSQL through libpq behind the engine's Connection interface. execute()
 * sends each statement asynchronously, as simple text or with its values bound, and switches to
 * single-row mode; collectResults() then drains every result, converting the text values to
 * QVariants, enforcing the row limit and turning errors into a StatementError with a Breach or a
 * message for the desk. Only once the connection is idle again does findColumnOrigins() map result
 * columns to table and column names, through a ColumnOrigins cache that the engine's connections
 * share. Transactions, savepoints, the timeout and advisory locks are plain SQL sent through run()
 * or execute(). interrupted_ tells a cancel from interrupt() apart from a server timeout.
 */
#include "appserver/engine/postgres/postgres_connection.h"

#include <libpq-fe.h>

#include <QScopeGuard>

#include <optional>
#include <vector>

#include "appserver/engine/postgres/column_origins.h"

namespace engine {

namespace {

// Type numbers of PostgreSQL's built-in types (pg_type.oid), fixed across versions.
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;

// Frees a result however the scope is left.
class ResultGuard {
  public:
    // PQclear does nothing for a null pointer, so a guard may wrap the result of a call that
    // failed.
    explicit ResultGuard(PGresult* result) : result_(result) {}
    ~ResultGuard() { PQclear(result_); }
    ResultGuard(const ResultGuard&) = delete;
    ResultGuard& operator=(const ResultGuard&) = delete;
    PGresult* get() const { return result_; }

  private:
    PGresult* result_;
};

// The primary message comes without the severity prefix and trailing newline; without a result, or
// with no such field, the connection's last message is used, trimmed.
QString errorOf(const PGresult* result, const PGconn* connection) {
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (primary)
        return QString::fromUtf8(primary);
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

// An absent field gives a null pointer and so an empty QString.
QString fieldOf(const PGresult* result, int field) {
    return QString::fromUtf8(PQresultErrorField(result, field));
}

// The rule of the schema that a failed statement broke, by the error's SQLSTATE.
Breach breachOf(const PGresult* result) {
    const QByteArray state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    Breach breach;
    // Table and constraint are filled for every error, left empty when the server did not report
    // them.
    breach.table = fieldOf(result, PG_DIAG_TABLE_NAME);
    breach.constraint = fieldOf(result, PG_DIAG_CONSTRAINT_NAME);
    // The standard SQLSTATEs for unique, check and not-null violations, undefined table or column,
    // and invalid text for a type.
    if (state == "23505") {
        breach.kind = Breach::Kind::Unique;
    } else if (state == "23514") {
        breach.kind = Breach::Kind::Check;
    } else if (state == "23502") {
        breach.kind = Breach::Kind::NotNull;
        breach.columns = QStringList{fieldOf(result, PG_DIAG_COLUMN_NAME)};
    } else if (state == "42P01" || state == "42703") {
        // relation "x" does not exist; column "x" does not exist
        breach.kind = Breach::Kind::NoSuchName;
        // The text between the first two double quotes: for relation "fares" does not exist this
        // gives fares.
        breach.value = fieldOf(result, PG_DIAG_MESSAGE_PRIMARY).section(u'"', 1, 1);
    } else if (state == "22P02") {
        // invalid input syntax for type numeric: "abc"
        breach.kind = Breach::Kind::NotANumber;
        const QString message = fieldOf(result, PG_DIAG_MESSAGE_PRIMARY);
        const qsizetype open = message.indexOf(u'"');
        // Everything after the first quote, minus a closing quote, so a value holding quotes stays
        // whole: for ...numeric: "a"b" this gives a"b.
        breach.value = open < 0 ? QString() : message.mid(open + 1).chopped(message.endsWith(u'"') ? 1 : 0);
    }
    return breach;
}

bool succeeded(const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    // An empty query counts as success.
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

// Results are read in text format; integer types and oid become qint64, float types double, bytea
// its bytes, and any other type a UTF-8 string.
QVariant valueOf(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column))
        return QVariant();
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return QVariant(QByteArray::fromRawData(text, length).toLongLong());
        case kBool:
            // Booleans arrive as 't' or 'f' and become the integers 1 and 0.
            return QVariant(static_cast<qint64>(text[0] == 't' ? 1 : 0));
        case kFloat4:
        case kFloat8:
            return QVariant(QByteArray::fromRawData(text, length).toDouble());
        case kNumeric: {
            // Sums of whole numbers come back as numeric: whole ones stay whole, as on SQLite.
            const QByteArray digits = QByteArray::fromRawData(text, length);
            bool whole = false;
            const qlonglong integer = digits.toLongLong(&whole);
            // "42" becomes the integer 42, while "42.50" fails toLongLong and becomes the double
            // 42.5.
            return whole ? QVariant(integer) : QVariant(digits.toDouble());
        }
        case kBytea: {
            size_t size = 0;
            // The escaped text form is decoded into a buffer libpq allocated; it is copied into
            // the QByteArray before being freed.
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
            QByteArray value(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
            PQfreemem(bytes);
            return QVariant(value);
        }
        default:
            return QVariant(QString::fromUtf8(text, length));
    }
}

// A value as the text PostgreSQL reads; bytes go in binary form.
struct Parameter {
    QByteArray data;
    bool isNull = false;
    bool binary = false;
};

// Every value goes as text except byte arrays, which go in binary form, since escaping raw bytes
// as text would need the bytea escape format; a null sends no data.
Parameter parameterOf(const QVariant& value) {
    if (value.isNull())
        return {{}, true, false};
    switch (value.typeId()) {
        case QMetaType::Bool:
            return {value.toBool() ? "1" : "0"};
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return {QByteArray::number(value.toLongLong())};
        case QMetaType::Double:
        case QMetaType::Float:
            // Seventeen significant digits let any double be read back exactly.
            return {QByteArray::number(value.toDouble(), 'g', 17)};
        case QMetaType::QByteArray:
            return {value.toByteArray(), false, true};
        default:
            return {value.toString().toUtf8()};
    }
}

// Notices are discarded, so libpq's default processor does not print them to stderr.
void ignoreNotice(void*, const char*) {}

}  // namespace

// A quote opens a quoted run that ends at the next identical quote, and a doubled quote closes and
// reopens it, so the state holds; "a = ? AND b = '?'" becomes "a = $1 AND b = '?'".
QString numberedPlaceholders(const QString& statement) {
    QString numbered;
    numbered.reserve(statement.size() + 8);
    int count = 0;
    QChar quote;
    for (const QChar c : statement) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            numbered += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            numbered += c;
        } else if (c == u'?') {
            numbered += u'$' + QString::number(++count);
        } else {
            numbered += c;
        }
    }
    return numbered;
}

PostgresConnection::PostgresConnection(const QString& conninfo, std::shared_ptr<ColumnOrigins> origins)
    : origins_(std::move(origins)) {
    connection_ = PQconnectdb(conninfo.toUtf8().constData());
    // On a failed connect the handle is finished (PQfinish accepts null) and the constructor
    // throws, so no object exists without a live connection.
    if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
        const QString message = connection_ ? QString::fromUtf8(PQerrorMessage(connection_)).trimmed()
                                            : QStringLiteral("out of memory");
        PQfinish(connection_);
        connection_ = nullptr;
        throw StatementError(QStringLiteral("cannot connect to PostgreSQL: %1").arg(message).toStdString());
    }
    // The cancel object is made once here so interrupt() can use it from another thread.
    cancel_ = PQgetCancel(connection_);
    PQsetNoticeProcessor(connection_, ignoreNotice, nullptr);
    // All text is converted with toUtf8 and fromUtf8, so the session encoding must be UTF-8.
    run("SET client_encoding = 'UTF8'");
    // With this on, backslashes inside ordinary string literals are taken literally.
    run("SET standard_conforming_strings = on");
}

PostgresConnection::~PostgresConnection() {
    PQfreeCancel(cancel_);
    PQfinish(connection_);
}

Result PostgresConnection::execute(const QString& statement, const QList<QVariant>& parameters) {
    // Reset for each statement, so a cancel asked for earlier does not make a later 57014 look
    // like an interrupt instead of a timeout.
    interrupted_ = false;
    int sent = 0;
    if (parameters.isEmpty() && !deskStatement_) {
        // Without values the text may hold several statements, as the server's own set-up sends
        // them; the last one's rows come back.
        sent = PQsendQuery(connection_, statement.toUtf8().constData());
    } else {
        std::vector<Parameter> values;
        values.reserve(parameters.size());
        for (const QVariant& value : parameters)
            values.push_back(parameterOf(value));
        std::vector<const char*> data;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const Parameter& value : values) {
            data.push_back(value.isNull ? nullptr : value.data.constData());
            lengths.push_back(static_cast<int>(value.data.size()));
            formats.push_back(value.binary ? 1 : 0);
        }
        // A text holding any '$' is taken to be numbered already and is sent as it is.
        const QString text = statement.contains(u'$') ? statement : numberedPlaceholders(statement);
        // No parameter types are given, so the server infers them; the final 0 asks for text
        // results, which valueOf expects.
        sent = PQsendQueryParams(connection_, text.toUtf8().constData(), static_cast<int>(values.size()),
                                 nullptr, data.data(), lengths.data(), formats.data(), 0);
    }
    if (!sent)
        throw StatementError(errorOf(nullptr, connection_).toStdString());
    // Rows arrive one at a time, so a result past the row limit is refused without holding it.
    PQsetSingleRowMode(connection_);
    return collectResults();
}

// The extended protocol takes one statement only, whether or not it has values.
Result PostgresConnection::executeDeskStatement(const QString& statement, const QList<QVariant>& parameters) {
    deskStatement_ = true;
    // The flag is cleared even when execute throws.
    const auto serverStatementsAgain = qScopeGuard([this] { deskStatement_ = false; });
    return execute(statement, parameters);
}

// Every result is read until PQgetResult returns null, as libpq requires before the next query.
// Each new result set or command result replaces the one before, so the last statement's result
// comes back.
Result PostgresConnection::collectResults() {
    Result result;
    std::vector<Oid> tables;
    std::vector<int> tableColumns;
    bool setOpen = false;  // rows of a result set are arriving
    std::optional<StatementError> error;
    bool tooManyRows = false;
    while (PGresult* raw = PQgetResult(connection_)) {
        ResultGuard guard(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
            // A set's first row arrives as PGRES_SINGLE_TUPLE and opens it; its end comes as an
            // empty PGRES_TUPLES_OK; a set with no rows is a lone PGRES_TUPLES_OK that opens
            // nothing.
            if (!setOpen) {
                result = Result{};
                result.columns = columnsOf(raw, tables, tableColumns);
                setOpen = status == PGRES_SINGLE_TUPLE;
            } else if (status == PGRES_TUPLES_OK) {
                setOpen = false;
            }
            if (status == PGRES_SINGLE_TUPLE && !tooManyRows) {
                try {
                    // With a limit of 1000, the 1001st row arrives when 1000 are held and is
                    // refused.
                    checkRowLimit(result.rows.size());
                    result.rows.append(rowOf(raw, 0));
                } catch (const StatementError& refusal) {
                    // The rest is not wanted: the server stops sending it, what is on the way is dropped.
                    error = refusal;
                    tooManyRows = true;
                    result.rows.clear();
                    // The cancel error that follows is ignored below, because an error is already
                    // set.
                    interrupt();
                }
            }
        } else if (status == PGRES_COMMAND_OK) {
            result = Result{};
            // PQcmdTuples is empty for commands with no count, which reads as 0.
            result.rowsAffected = QByteArray(PQcmdTuples(raw)).toLongLong();
        } else if (status != PGRES_EMPTY_QUERY && !error) {
            const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
            // A cancel that interrupt() did not ask for came from statement_timeout.
            const bool timedOutHere = !interrupted_ && state && qstrcmp(state, "57014") == 0;
            // The database server, or libpq holding the result here, ran out of memory.
            const bool outOfMemory = (state && qstrcmp(state, "53200") == 0) ||
                                     errorOf(raw, connection_).contains(QLatin1String("out of memory"));
            if (timedOutHere)
                error = timedOut(statementTimeout_);
            else if (outOfMemory)
                error = StatementError::toldToPeople("服务器内存不足，请求未完成。");
            else
                error = StatementError(errorOf(raw, connection_).toStdString(), breachOf(raw));
        }
    }
    // Thrown only after draining, so the connection is idle and can run the next query.
    if (error)
        throw *error;
    findColumnOrigins(result.columns, tables, tableColumns);
    return result;
}

// Fills tables and tableColumns in step with the columns; computed columns get InvalidOid and
// column number 0.
QList<ColumnInfo> PostgresConnection::columnsOf(PGresult* raw, std::vector<unsigned>& tables,
                                                std::vector<int>& tableColumns) {
    QList<ColumnInfo> columns;
    tables.clear();
    tableColumns.clear();
    const int columnCount = PQnfields(raw);
    for (int i = 0; i < columnCount; ++i) {
        columns.append(ColumnInfo{QString::fromUtf8(PQfname(raw, i)), {}, {}, {}});
        tables.push_back(PQftable(raw, i));
        tableColumns.push_back(PQftablecol(raw, i));
    }
    return columns;
}

QList<QVariant> PostgresConnection::rowOf(PGresult* raw, int row) {
    const int columnCount = PQnfields(raw);
    QList<QVariant> values;
    values.reserve(columnCount);
    for (int column = 0; column < columnCount; ++column)
        values.append(valueOf(raw, row, column));
    return values;
}

// Asked once the result is complete: the connection takes no other query while rows arrive.
void PostgresConnection::findColumnOrigins(QList<ColumnInfo>& columns, const std::vector<unsigned>& tables,
                                           const std::vector<int>& tableColumns) {
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Oid table = tables.at(static_cast<size_t>(i));
        const int column = tableColumns.at(static_cast<size_t>(i));
        // Computed columns, which have no table, keep empty origins.
        if (table == InvalidOid || column <= 0)
            continue;
        const ColumnOrigins::Key key{table, column};
        auto origin = origins_->find(key);
        if (!origin) {
            const QByteArray tableNumber = QByteArray::number(table);
            const char* values[] = {tableNumber.constData()};
            // A miss fetches every column of that table at once, so later columns of the same
            // table hit the shared cache.
            ResultGuard names(PQexecParams(connection_,
                                           "SELECT a.attnum, c.relname, a.attname FROM pg_class c JOIN "
                                           "pg_attribute a ON a.attrelid = c.oid WHERE c.oid = $1::oid AND "
                                           "a.attnum > 0",
                                           1, nullptr, values, nullptr, nullptr, 0));
            if (succeeded(names.get())) {
                for (int row = 0; row < PQntuples(names.get()); ++row) {
                    origins_->remember({table, atoi(PQgetvalue(names.get(), row, 0))},
                                       {QString::fromUtf8(PQgetvalue(names.get(), row, 1)),
                                        QString::fromUtf8(PQgetvalue(names.get(), row, 2))});
                }
            }
            // Stays empty when the lookup failed or returned no row for this column.
            origin = origins_->find(key);
        }
        if (origin) {
            columns[i].originTable = origin->table;
            columns[i].originColumn = origin->column;
        }
    }
}

// The server times statements itself; a statement it cancels fails with 57014 (query_canceled), as
// one that interrupt() cancels does.
void PostgresConnection::setStatementTimeout(std::chrono::milliseconds timeout) {
    // Kept for the timeout message; PostgreSQL reads a bare number as milliseconds, and 0 turns
    // the timeout off.
    statementTimeout_ = timeout;
    run((QByteArray("SET statement_timeout = ") + QByteArray::number(static_cast<qint64>(timeout.count())))
            .constData());
}

void PostgresConnection::interrupt() {
    // Set before the cancel is sent, so collectResults sees it when the resulting 57014 arrives.
    interrupted_ = true;
    char error[256];
    PQcancel(cancel_, error, sizeof error);
}

// Read committed: locked groups of different keys run side by side; what must not interleave is
// kept apart by the servers' locks and by the database's unique indexes.
void PostgresConnection::beginImmediate() {
    run("BEGIN");
}

void PostgresConnection::commit() {
    run("COMMIT");
}

void PostgresConnection::rollback() {
    // Sends nothing when no transaction is open, so it can be called on any cleanup path.
    if (inTransaction())
        run("ROLLBACK");
}

bool PostgresConnection::inTransaction() const {
    const PGTransactionStatusType status = PQtransactionStatus(connection_);
    // A failed transaction (PQTRANS_INERROR) still counts, since it needs a ROLLBACK before the
    // next one.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void PostgresConnection::lockForTransaction(qint64 key) {
    // The lock is released at the end of the transaction; passing a value sends the statement
    // through the extended protocol.
    execute(QStringLiteral("SELECT pg_advisory_xact_lock($1::bigint)"), {key});
}

bool PostgresConnection::tryLockAcrossServers(qint64 key, bool shared) {
    const Result result = execute(shared ? QStringLiteral("SELECT pg_try_advisory_lock_shared($1::bigint)")
                                         : QStringLiteral("SELECT pg_try_advisory_lock($1::bigint)"),
                                  {key});
    // The boolean result arrives through valueOf as 1 or 0.
    return !result.rows.isEmpty() && result.rows.first().first().toLongLong() != 0;
}

void PostgresConnection::releaseAcrossServers(qint64 key, bool shared) {
    execute(shared ? QStringLiteral("SELECT pg_advisory_unlock_shared($1::bigint)")
                   : QStringLiteral("SELECT pg_advisory_unlock($1::bigint)"),
            {key});
}

void PostgresConnection::savepoint(const QString& name) {
    // The name is placed between double quotes as it stands, so it must not contain one.
    run(QStringLiteral("SAVEPOINT \"%1\"").arg(name).toUtf8().constData());
}

void PostgresConnection::releaseSavepoint(const QString& name) {
    run(QStringLiteral("RELEASE SAVEPOINT \"%1\"").arg(name).toUtf8().constData());
}

void PostgresConnection::rollbackToSavepoint(const QString& name) {
    run(QStringLiteral("ROLLBACK TO SAVEPOINT \"%1\"").arg(name).toUtf8().constData());
    // ROLLBACK TO keeps the savepoint defined; releasing it leaves the transaction as if the
    // savepoint had never been taken.
    releaseSavepoint(name);
}

QStringList PostgresConnection::tableNames() {
    QStringList names;
    const Result result =
        execute(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
                               "ORDER BY tablename COLLATE \"C\""));
    for (const auto& row : result.rows)
        names.append(row.at(0).toString());
    return names;
}

// Table names in any letter case, as on SQLite.
QStringList PostgresConnection::columnNames(const QString& table) {
    QStringList names;
    const Result result =
        execute(QStringLiteral("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                               "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'r' "
                               "AND lower(c.relname) = lower($1) AND a.attnum > 0 AND NOT a.attisdropped "
                               "ORDER BY a.attnum"),
                {table});
    for (const auto& row : result.rows)
        names.append(row.at(0).toString());
    return names;
}

void PostgresConnection::run(const char* statement) {
    // Synchronous and without parameters or a row limit, for set-up and transaction control; a
    // null result, as when memory runs out, counts as failure.
    ResultGuard result(PQexec(connection_, statement));
    if (!result.get() || !succeeded(result.get()))
        throw StatementError(errorOf(result.get(), connection_).toStdString());
}

}  // namespace engine
