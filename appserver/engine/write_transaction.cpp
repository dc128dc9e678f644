#include "appserver/engine/write_transaction.h"

#include <QtGlobal>

#include <stdexcept>

namespace engine {

namespace {

// Nested scopes end in reverse order of their start, so one name serves them all: the engines
// release and roll back to the latest savepoint of a name.
const QString kSavepoint = QStringLiteral("ticketd_nested");

}  // namespace

WriteTransaction::WriteTransaction(Connection& db) : db_(db), nested_(db.inTransaction()) {
    if (nested_)
        db_.savepoint(kSavepoint);
    else
        db_.beginImmediate();
}

WriteTransaction::~WriteTransaction() {
    // SQLite ends the whole transaction itself after some failures (an interrupted statement, a full
    // disk); then nothing is left to undo.
    if (committed_ || !db_.inTransaction())
        return;
    try {
        if (nested_)
            db_.rollbackToSavepoint(kSavepoint);
        else
            db_.rollback();
    } catch (const std::exception& error) {
        qWarning("ticketd: could not roll back %s: %s", nested_ ? "a savepoint" : "a write transaction",
                 error.what());
    }
}

void WriteTransaction::commit() {
    if (committed_)
        throw std::logic_error("the write transaction was committed already");
    if (nested_)
        db_.releaseSavepoint(kSavepoint);
    else
        db_.commit();
    committed_ = true;
}

}  // namespace engine
