/*
 * Carries out the machine requests directly: the clock through clock_settime, the name through
 * QHostInfo and power-off through systemctl, each reporting failure as false.
 */
#include "shell/platform/machine.h"

#include <QHostInfo>
#include <QProcess>
#include <ctime>

bool LocalMachine::setClock(const QDateTime& moment) {
    const qint64 millis = moment.toMSecsSinceEpoch();
    timespec time{};
    time.tv_sec = static_cast<time_t>(millis / 1000);
    // Example: 1500 ms since the epoch gives tv_sec 1 and tv_nsec 500000000.
    time.tv_nsec = static_cast<long>((millis % 1000) * 1000000);
    return clock_settime(CLOCK_REALTIME, &time) == 0;
}

QString LocalMachine::hostName() const {
    return QHostInfo::localHostName();
}

bool LocalMachine::shutDown() {
    // Only an exit code of zero counts as success; QProcess::execute returns a negative value when
    // systemctl cannot be run.
    return QProcess::execute(QStringLiteral("systemctl"), {QStringLiteral("poweroff")}) == 0;
}
