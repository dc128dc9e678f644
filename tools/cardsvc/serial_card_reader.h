#pragma once

#include <QByteArray>

#include "tools/cardsvc/device_card_reader.h"

// A reader on a serial line (a tty device) that sends each card number as a line of text. The line
// is set raw at the given speed.
class SerialCardReader final : public DeviceCardReader {
    Q_OBJECT
  public:
    SerialCardReader(QString device, int baud, QObject* parent = nullptr);

  private:
    QString prepare(int fd) override;
    void readAvailable(int fd) override;
    void forgetPartialCard() override { pending_.clear(); }

    int baud_;
    QByteArray pending_;
};
