/*
 * Gives the desk's label for each ticket kind, and an empty string for any other value.
 */
#include "sale/sold_ticket.h"

QString TicketKindText(TicketKind kind) {
    switch (kind) {
        case TicketKind::Full:
            return QStringLiteral("全票");
        case TicketKind::Half:
            return QStringLiteral("半票");
        case TicketKind::Hold:
            return QStringLiteral("留位");
    }
    return QString();
}
