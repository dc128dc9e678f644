#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <memory>
#include <stdexcept>

// The database behind ticketd. Each client session owns one Connection and uses it from its own
// thread only; the Engine hands them out and may be shared.
namespace engine {

// A column of a result and, when the engine can tell, the table column it was read from.
struct ColumnInfo {
    QString name;
    QString declaredType;
    QString originTable;
    QString originColumn;
};

struct Result {
    QList<ColumnInfo> columns;  // empty for a statement that returns no rows
    QList<QList<QVariant>> rows;
    qint64 rowsAffected = 0;
};

// What the engine said of a row that broke a rule of the schema, in the schema's names.
struct Breach {
    enum class Kind {
        None,
        Unique,      // a unique index: `constraint` is the index, or `columns` the indexed columns
        Check,       // a CHECK constraint, named after its column
        NotNull,     // `columns` holds the column
        NotANumber,  // a text where a number column needs a number: `value` is the text
        NoSuchName,  // the statement names a table or column that is not there: `value` is the name
    };
    Kind kind = Kind::None;
    QString table;
    QString constraint;
    QStringList columns;
    QString value;
};

// The engine refused a statement; what() is the engine's own message, for the log. A refusal that
// the connection made itself (a statement that ran too long, a result too large) is meant for the
// person at the desk as it stands.
class StatementError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    StatementError(const std::string& message, Breach breach)
        : std::runtime_error(message), breach_(std::move(breach)) {}
    static StatementError toldToPeople(const std::string& message) {
        StatementError error(message);
        error.toldToPeople_ = true;
        return error;
    }

    const Breach& breach() const { return breach_; }
    bool isToldToPeople() const { return toldToPeople_; }

  private:
    Breach breach_;
    bool toldToPeople_ = false;
};

class Connection {
  public:
    enum class Kind { Sqlite, Postgres };

    virtual ~Connection() = default;

    virtual Kind kind() const = 0;

    // A statement whose result would hold more rows than this fails with tooManyRows() before the
    // rows past the limit are read; 0 lets results grow without bound.
    void setRowLimit(qint64 rows) { rowLimit_ = rows; }
    // A statement that runs longer fails with timedOut(); zero lets statements run as long as they take.
    virtual void setStatementTimeout(std::chrono::milliseconds timeout) = 0;
    // Safe from another thread: the statement running now fails soon; one that had not yet begun
    // runs as usual. The connection should not be trusted with more work after it.
    virtual void interrupt() = 0;

    // Runs one statement; values bind to its ? placeholders (or PostgreSQL's $n) in order.
    virtual Result execute(const QString& statement, const QList<QVariant>& parameters = {}) = 0;
    // The same for a statement that a desk sent, once the server has checked it, under the engine's
    // own guard as well: a second statement in the text is refused, and on SQLite so is whatever
    // its authorizer keeps from desks (pragmas, attached files, transactions, the schema, the
    // server's own tables).
    virtual Result executeDeskStatement(const QString& statement, const QList<QVariant>& parameters) = 0;

    // A write transaction that holds the engine's write lock from its start.
    virtual void beginImmediate() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    // Inside the open transaction: waits until no other connection, of this server or another on
    // the same database, holds `key` this way; released with the transaction. For work that must
    // run once at a time (preparing the schema, the day change) where the engine's write lock
    // does not already serialise it.
    virtual void lockForTransaction(qint64 key) = 0;

    // Locks that servers sharing the database see as well; without such servers (SQLite), always
    // granted. A shared hold conflicts only with an exclusive one. Each grant is undone by one
    // release.
    virtual bool tryLockAcrossServers(qint64 key, bool shared) = 0;
    virtual void releaseAcrossServers(qint64 key, bool shared) = 0;

    // The name of the column that identifies a row of any table in statements the server writes.
    virtual QString rowIdentity() const = 0;

    // A nested group inside the open transaction that can be undone alone.
    virtual void savepoint(const QString& name) = 0;
    virtual void releaseSavepoint(const QString& name) = 0;
    virtual void rollbackToSavepoint(const QString& name) = 0;

    virtual QStringList tableNames() = 0;
    // Empty when the table does not exist.
    virtual QStringList columnNames(const QString& table) = 0;

  protected:
    // Throws tooManyRows() when a result that already holds `rows` rows may not take another.
    void checkRowLimit(qsizetype rows) const {
        if (rowLimit_ > 0 && rows >= rowLimit_)
            throw tooManyRows(rowLimit_);
    }
    static StatementError timedOut(std::chrono::milliseconds timeout) {
        return StatementError::toldToPeople(QStringLiteral("语句执行超时：运行超过 %1 秒，已被停止。")
                                                .arg(std::chrono::duration<double>(timeout).count())
                                                .toStdString());
    }
    static StatementError tooManyRows(qint64 limit) {
        return StatementError::toldToPeople(
            QStringLiteral("查询结果超过 %1 行，请缩小查询范围（缩短期间，或减少车次、售票台）。")
                .arg(limit)
                .toStdString());
    }

  private:
    qint64 rowLimit_ = 0;
};

class Engine {
  public:
    virtual ~Engine() = default;
    virtual std::unique_ptr<Connection> connect() = 0;
};

}  // namespace engine
