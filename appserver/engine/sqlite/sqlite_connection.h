#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

#include "appserver/engine/engine.h"
#include "appserver/engine/sqlite/write_turns.h"

struct sqlite3;

namespace engine {

// One sqlite3 handle, used from one thread at a time.
class SqliteConnection : public Connection {
  public:
    SqliteConnection(const QString& path, int busyTimeoutMs);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Kind kind() const override { return Kind::Sqlite; }
    Result execute(const QString& statement, const QList<QVariant>& parameters = {}) override;
    void setStatementTimeout(std::chrono::milliseconds timeout) override;
    void interrupt() override;
    Result executeDeskStatement(const QString& statement, const QList<QVariant>& parameters) override;
    void beginImmediate() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    // BEGIN IMMEDIATE already holds the one write lock of the file.
    void lockForTransaction(qint64) override {}
    // One server owns a SQLite file: its own lock table is all there is.
    bool tryLockAcrossServers(qint64, bool) override { return true; }
    void releaseAcrossServers(qint64, bool) override {}
    QString rowIdentity() const override { return QStringLiteral("rowid"); }
    void savepoint(const QString& name) override;
    void releaseSavepoint(const QString& name) override;
    void rollbackToSavepoint(const QString& name) override;
    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;

  private:
    static int authorise(void* connection, int action, const char* first, const char* second,
                         const char* database, const char* trigger);
    void run(const QByteArray& statement);
    // This connection's turn to write (see WriteTurns), kept while its transaction is open.
    void takeWriteTurn();
    void endWriteTurnUnlessInTransaction();
    [[noreturn]] void fail() const;

    sqlite3* db_ = nullptr;
    std::chrono::milliseconds busyTimeout_;
    std::shared_ptr<WriteTurns> writeTurns_;
    bool hasWriteTurn_ = false;
    std::chrono::milliseconds statementTimeout_{0};
    // When the statement that execute() runs must have ended; read by the progress handler.
    std::chrono::steady_clock::time_point statementDeadline_ = std::chrono::steady_clock::time_point::max();
    bool deskStatement_ = false;      // the statement being prepared came from a desk
    bool deskDefinesTables_ = false;  // and makes, changes or drops a table
};

}  // namespace engine
