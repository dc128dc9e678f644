#pragma once

#include <QString>
#include <QTimer>
#include <memory>

#include "tools/cardsvc/card_reader.h"

class QSocketNotifier;

// A reader behind a device file. A device that is missing or goes away is looked for again every
// few seconds; each outage is logged once.
class DeviceCardReader : public CardReader {
    Q_OBJECT
  public:
    ~DeviceCardReader() override;

    void open();

  protected:
    // `openFlags` for open(2), besides non-blocking and close-on-exec.
    DeviceCardReader(QString device, int openFlags, QObject* parent);

    // Sets up the device just opened; returns what the log says of it.
    virtual QString prepare(int fd) = 0;
    // Reads what the device has, without blocking; calls lost() when it went away.
    virtual void readAvailable(int fd) = 0;
    // Forgets a card read in part when the device goes away.
    virtual void forgetPartialCard() = 0;

    void lost(const QString& why);
    const QString& device() const { return device_; }
    // The last system call's error, in words.
    static QString systemError();

  private:
    void close();

    QString device_;
    int openFlags_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer retry_;
    bool outageLogged_ = false;
};
