#pragma once

#include <QString>
#include <QStringList>

#include "appserver/method_call.h"
#include "appserver/sale_desk_request.h"
#include "appserver/ticket_template.h"

// The sale that SaleDesk makes on the server for a desk, as the desk's local mode makes it under
// the trip's seat lock.
namespace server_sale {

// The day counter of a trip and date (DeskList), made with every seat free when missing.
void ensureDayCounter(const MethodCall& call, const QString& lockDate, const QString& trip);

// Why the template does not fit the request (another trip, date, seller or stop, a sale's row for
// a hold or the other way round); empty when it fits.
QString disagreement(const SaleDeskRequest& request, const TicketTemplate& rows);

// Inside the open transaction that holds the trip's lock: makes the day counter when missing,
// chooses the seats from the trip's rows as they are now, writes one row per ticket from the
// template, and moves the day counter and, for a sale today, the departure table's sold count.
// One line per ticket written, in order: the kind (Q full, B half, L hold), the seat in two digits
// ("00" on a trip sold without seat numbers) and the ticket number.
QStringList sell(const MethodCall& call, const SaleDeskRequest& request, const TicketTemplate& rows);

}  // namespace server_sale
