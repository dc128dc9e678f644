/*
 * Keeps the workstation's gate filter in the LedLX setting and turns it into an SQL condition on
 * 检票口 for the departure table.
 */
#include "gate/gate_filter.h"

#include <QStringList>

#include "common/sql.h"
#include "shell/settings.h"

namespace {

const QString kSetting = QStringLiteral("LedLX");

// Only these three spellings mean every gate; "0000" is taken as a gate name.
bool meansEveryGate(const QString& gate) {
    return gate == u"0" || gate == u"00" || gate == u"000";
}

}  // namespace

QString StoredGateFilter(const Settings& settings) {
    const QString filter = settings.readSetting(kSetting);
    return filter.isEmpty() ? QStringLiteral("0") : filter;
}

void StoreGateFilter(Settings& settings, const QString& filter) {
    settings.writeSetting(kSetting, filter);
}

// Blank pieces are skipped, so "1,,2" gives gates 1 and 2. An every-gate piece anywhere, as in
// "1,0", drops the whole condition.
QString GateCondition(const QString& filter) {
    QStringList gates;
    for (const QString& piece : filter.split(u',')) {
        const QString gate = piece.trimmed();
        if (gate.isEmpty())
            continue;
        if (meansEveryGate(gate))
            return {};
        gates.append(QStringLiteral("(检票口=") + sqlText(gate) + u')');
    }
    if (gates.isEmpty())
        return {};
    return QStringLiteral(" and (") + gates.join(QStringLiteral(" or ")) + u')';
}
