/*
 * Routes printer output to an installed printer, a named port or a path, and reports failures as
 * Chinese text for the person printing. The printer list and default printer are taken once in the
 * constructor; kindOf classifies a target against that snapshot, and send hands the bytes to a raw
 * spool job or to writeDevice, which opens the port's mapped device or the path itself.
 */
#include "printing/output_targets.h"

#include <QFile>

#include "printing/printer_system.h"

OutputTargets::OutputTargets(PrinterSystem& printers, PortDeviceLookup portDevices)
    : printers_(printers),
      portDevices_(std::move(portDevices)),
      installedPrinters_(printers.printers()),
      defaultPrinter_(printers.defaultPrinter()) {
    // With no system default, the first installed printer stands in; with no printers it stays
    // empty.
    if (defaultPrinter_.isEmpty() && !installedPrinters_.isEmpty())
        defaultPrinter_ = installedPrinters_.first();
}

const QStringList& OutputTargets::portNames() {
    static const QStringList ports{QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
                                   QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")};
    return ports;
}

QString OutputTargets::portSettingKey(const QString& port) {
    return QStringLiteral("PrinterPorts/") + port.toUpper();
}

QString OutputTargets::defaultPortDevice(const QString& port) {
    const QString name = port.toUpper();
    // The port's last digit less one: "COM3" gives "2", so /dev/ttyS2; any name not starting with
    // LPT gets a serial device.
    const QString number = QString::number(name.right(1).toInt() - 1);
    return name.startsWith(u"LPT") ? QStringLiteral("/dev/lp") + number
                                   : QStringLiteral("/dev/ttyS") + number;
}

OutputTargets::Kind OutputTargets::kindOf(const QString& target) const {
    // Printers are checked first, so an installed printer named like a port goes to the spooler.
    if (installedPrinters_.contains(target))
        return Kind::Printer;
    if (portNames().contains(target, Qt::CaseInsensitive))
        return Kind::Port;
    if (target.startsWith(u'/'))
        return Kind::Path;
    return Kind::Unknown;
}

QString OutputTargets::portDevice(const QString& port) const {
    const QString mapped = portDevices_ ? portDevices_(port.toUpper()) : QString();
    return mapped.isEmpty() ? defaultPortDevice(port) : mapped;
}

QString OutputTargets::send(const QString& target, const QByteArray& bytes, const QString& jobTitle) const {
    switch (kindOf(target)) {
        case Kind::Printer: {
            const QString failure = printers_.submitRawJob(target, jobTitle, bytes);
            return failure.isEmpty() ? QString()
                                     : QStringLiteral("打印机“%1”的打印作业失败：%2").arg(target, failure);
        }
        case Kind::Port:
            return writeDevice(target, portDevice(target), bytes);
        case Kind::Path:
            return writeDevice(target, target, bytes);
        case Kind::Unknown:
            break;
    }
    return QStringLiteral("打印输出目标“%1”既不是已安装的打印机，也不是打印端口").arg(target);
}

QString OutputTargets::writeDevice(const QString& target, const QString& device,
                                   const QByteArray& bytes) const {
    QFile file(device);
    // Append keeps what a plain output file already holds instead of truncating it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return QStringLiteral("无法打开打印端口 %1（%2）：%3").arg(target, device, file.errorString());
    }
    // A short write and a failed flush both count as failure, reported with the device's error
    // text.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return QStringLiteral("写入打印端口 %1（%2）失败：%3").arg(target, device, file.errorString());
    }
    return {};
}
