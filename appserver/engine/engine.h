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

// The engine refused a statement; what() is the engine's own message.
class StatementError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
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
            throw StatementError(tooManyRows(rowLimit_));
    }
    static std::string timedOut(std::chrono::milliseconds timeout) {
        return QStringLiteral("语句执行超时 / statement timed out: it ran longer than %1 s and was stopped")
            .arg(std::chrono::duration<double>(timeout).count())
            .toStdString();
    }
    static std::string tooManyRows(qint64 limit) {
        return QStringLiteral(
                   "查询结果超过 %1 行，请缩小查询范围 / the result has more than %1 rows; narrow "
                   "the report (a shorter period, fewer trips or desks)")
            .arg(limit)
            .toStdString();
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
