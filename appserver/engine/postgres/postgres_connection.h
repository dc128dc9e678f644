#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "appserver/engine/engine.h"

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace engine {

class ColumnOrigins;

// One libpq connection, used from one thread at a time. Statements may use "?" placeholders like
// SQLite's (the server's own statements) or "$n" (translated workstation statements); values go as
// text of no declared type, so PostgreSQL types them from where they stand.
class PostgresConnection : public Connection {
  public:
    PostgresConnection(const QString& conninfo, std::shared_ptr<ColumnOrigins> origins);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    Kind kind() const override { return Kind::Postgres; }
    Result execute(const QString& statement, const QList<QVariant>& parameters = {}) override;
    void setStatementTimeout(std::chrono::milliseconds timeout) override;
    void interrupt() override;
    Result executeDeskStatement(const QString& statement, const QList<QVariant>& parameters) override;
    void beginImmediate() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void lockForTransaction(qint64 key) override;
    bool tryLockAcrossServers(qint64 key, bool shared) override;
    void releaseAcrossServers(qint64 key, bool shared) override;
    QString rowIdentity() const override { return QStringLiteral("ctid"); }
    void savepoint(const QString& name) override;
    void releaseSavepoint(const QString& name) override;
    void rollbackToSavepoint(const QString& name) override;
    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;

  private:
    // The results of the query just sent; the last result set, or the first error.
    Result collectResults();
    static QList<ColumnInfo> columnsOf(pg_result* result, std::vector<unsigned>& tables,
                                       std::vector<int>& tableColumns);
    static QList<QVariant> rowOf(pg_result* result, int row);
    void findColumnOrigins(QList<ColumnInfo>& columns, const std::vector<unsigned>& tables,
                           const std::vector<int>& tableColumns);
    void run(const char* statement);

    pg_conn* connection_ = nullptr;
    pg_cancel* cancel_ = nullptr;            // asks the server to stop the running statement
    std::atomic<bool> interrupted_ = false;  // a cancel was asked for since the statement was sent
    std::chrono::milliseconds statementTimeout_{0};
    std::shared_ptr<ColumnOrigins> origins_;
    bool deskStatement_ = false;  // the statement being run came from a desk
};

// "?" placeholders outside quotes numbered as "$1", "$2", ...; other text unchanged.
QString numberedPlaceholders(const QString& statement);

}  // namespace engine
