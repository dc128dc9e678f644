#pragma once

#include "appserver/engine/engine.h"

namespace engine {

// A write transaction for one scope: begun on construction, kept only when commit() is called and
// rolled back when the scope is left without it. Begun while the connection already has a
// transaction open, it is a savepoint in that transaction instead, so groups nest: commit()
// releases the savepoint into the outer transaction, leaving the scope without it undoes only
// what was done since the savepoint. Scopes end in reverse order of their start.
class WriteTransaction {
  public:
    explicit WriteTransaction(Connection& db);
    // Rolls back unless committed; a rollback that fails is logged, never thrown.
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Commits, or releases the savepoint; when that fails the scope's end still undoes the work.
    void commit();

  private:
    Connection& db_;
    const bool nested_;
    bool committed_ = false;
};

}  // namespace engine
