#pragma once

#include <QString>

#include "tools/cardsvc/device_card_reader.h"

// A reader that acts as a keyboard: a Linux input device (/dev/input/eventN) that types the card
// number's digits and Enter. The device is taken for this program alone, so the digits do not
// also land in the window that has the focus.
class KeyboardCardReader final : public DeviceCardReader {
    Q_OBJECT
  public:
    explicit KeyboardCardReader(QString device, QObject* parent = nullptr);

  private:
    QString prepare(int fd) override;
    void readAvailable(int fd) override;
    void forgetPartialCard() override { digits_.clear(); }
    void keyPressed(int code);

    QString digits_;
};
