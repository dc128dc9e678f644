#pragma once

#include <QString>

#include "appserver/dialect/access.h"
#include "appserver/engine/engine.h"

// What the person at a desk reads when the engine refused a statement. A row that broke a rule of
// the schema is told in Chinese with the column or key it broke; any other failure gets a general
// sentence, and the engine's own words go to the server's log only.
namespace statement_failure {

// `access` is what the statement writes, for the engine that does not name the table or column.
QString messageFor(const engine::StatementError& error, const dialect::Access& access = {});

}  // namespace statement_failure
