#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class PrinterSystem;

// The device file that the workstation maps a port to, given the port's upper-case name ("LPT1"),
// or "" when it maps none.
using PortDeviceLookup = std::function<QString(const QString& port)>;

// Where printer output can go: an installed printer (a raw spool job), one of the port names
// LPT1-LPT3 and COM1-COM3 (written to the device file the workstation maps it to), or an
// absolute path (a device such as /dev/usb/lp0, or a plain file).
class OutputTargets {
  public:
    enum class Kind { Printer, Port, Path, Unknown };

    // The printer list is read once, here. Ports that `portDevices` leaves unmapped (or all of
    // them, when it is empty) go to their default devices.
    OutputTargets(PrinterSystem& printers, PortDeviceLookup portDevices);

    static const QStringList& portNames();
    // The key of the workstation settings that maps a port to its device file ("PrinterPorts/LPT1").
    static QString portSettingKey(const QString& port);
    // LPTn is /dev/lp(n-1), COMn is /dev/ttyS(n-1).
    static QString defaultPortDevice(const QString& port);

    const QStringList& installedPrinters() const { return installedPrinters_; }
    QString defaultPrinter() const { return defaultPrinter_; }
    Kind kindOf(const QString& target) const;
    bool isInstalledPrinter(const QString& target) const { return kindOf(target) == Kind::Printer; }
    QString portDevice(const QString& port) const;

    // Sends the bytes to the target: one raw job titled `jobTitle` for a printer, one write for a
    // port or path. Returns "" on success, else what failed (in the words shown to the person).
    QString send(const QString& target, const QByteArray& bytes, const QString& jobTitle) const;

  private:
    QString writeDevice(const QString& target, const QString& device, const QByteArray& bytes) const;

    PrinterSystem& printers_;
    PortDeviceLookup portDevices_;
    QStringList installedPrinters_;
    QString defaultPrinter_;
};
