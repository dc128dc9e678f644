/*
 * Turns a typed bus code into the bus that checking starts with. BusFromRegister matches it
 * against the bus register without regard to case. SettledBus then trims the code, treats an
 * out-of-range seat count as none, and clears the code of a bus that has no seats.
 */
#include "gate/checking_bus.h"

#include "server_access/client_dataset.h"

namespace {

constexpr int kLargestBus = 60;

// The organisation written for a bus the register does not know.
const QString kGuestBusOrganisation = QStringLiteral("临时加班(外援车)");

}  // namespace

CheckingBus BusFromRegister(const ClientDataSet& buses, const QString& typed) {
    const QString code = typed.trimmed();
    for (int position = 0; position < buses.recordCount(); ++position) {
        const RecordView bus = buses.rowAt(position);
        const QString stored = bus.text(QStringLiteral("客车编号"));
        // A match returns the register's own spelling of the code, not the typed text.
        if (stored.compare(code, Qt::CaseInsensitive) == 0)
            return CheckingBus{stored, static_cast<int>(bus.integer(QStringLiteral("座位数"))),
                               bus.text(QStringLiteral("车属单位"))};
    }
    // An unknown code gets 0 seats, so SettledBus later clears it.
    return CheckingBus{code, 0, kGuestBusOrganisation};
}

CheckingBus SettledBus(CheckingBus bus) {
    bus.code = bus.code.trimmed();
    if (bus.seats > kLargestBus || bus.seats < 0)
        bus.seats = 0;
    if (bus.seats == 0)
        bus.code.clear();
    return bus;
}
