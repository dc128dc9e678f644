#pragma once

#include <QString>
#include <QTimer>
#include <memory>

#include "tools/cardsvc/card_reader.h"

class QSocketNotifier;

// A reader that acts as a keyboard: a Linux input device (/dev/input/eventN) that types the card
// number's digits and Enter. The device is taken for this program alone, so the digits do not
// also land in the window that has the focus. A device that is missing or goes away is looked for
// again every few seconds; each outage is logged once.
class KeyboardCardReader final : public CardReader {
    Q_OBJECT
  public:
    explicit KeyboardCardReader(QString device, QObject* parent = nullptr);
    ~KeyboardCardReader() override;

    void open();

  private:
    void readEvents();
    void keyPressed(int code);
    void lost(const QString& why);
    void close();

    QString device_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QString digits_;
    QTimer retry_;
    bool outageLogged_ = false;
};
