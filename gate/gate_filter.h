#pragma once

#include <QString>

class Settings;

// The gates a workstation works for: gate names separated by commas, kept in its setting LedLX.
// A gate "0" ("00", "000") among them, or no gate at all, stands for every gate.

// The filter as stored; "0" when the workstation has none yet.
QString StoredGateFilter(const Settings& settings);
void StoreGateFilter(Settings& settings, const QString& filter);

// The condition the filter puts on 检票口 of the departure table, to follow a where clause: "" for
// every gate, " and ((检票口='1') or (检票口='2'))" for gates 1 and 2. The trip lists of the gate
// and of its assignment window both use it.
QString GateCondition(const QString& filter);
