#pragma once

#include "appserver/engine/engine.h"
#include "protocol/dataset.h"

// Turns engine rows into the dataset that goes on the wire: columns typed from the catalogue
// (money as whole ten-thousandths, bits as booleans) and the password columns always empty.
wire::DataSet shapeResult(const engine::Result& result);

// The station's password for checking tickets by typed numbers, in the parameter table.
inline const QString kManualCheckPasswordColumn = QStringLiteral("手工检票密码");
