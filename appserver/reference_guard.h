#pragma once

#include <QString>

#include <functional>

#include "appserver/engine/engine.h"

// Keeps master rows that other rows still refer to. A delete from a master table runs as one
// group with a look at the referenced values before and after it: a value that the delete took
// away entirely while rows still hold it undoes the delete. So deleting one of two rows with the
// same code goes through, and so does a group that deletes the referring rows first.
namespace reference_guard {

// Whether deletes from the table are watched.
bool isWatched(const QString& table);

// Runs `deletion` on the table. Returns empty when it stands; otherwise it was undone and the
// text says, in Chinese, which rows still refer to what it would have taken away.
QString deleteKeepingReferences(engine::Connection& db, const QString& table,
                                const std::function<void()>& deletion);

}  // namespace reference_guard
