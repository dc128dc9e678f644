#pragma once

#include <QByteArray>
#include <QTimer>
#include <memory>

#include "tools/cardsvc/card_reader.h"

class QSocketNotifier;

// A reader on a serial line (a tty device) that sends each card number as a line of text. The line
// is set raw at the given speed. A reader that is missing or goes away is looked for again every
// few seconds; each outage is logged once.
class SerialCardReader final : public CardReader {
    Q_OBJECT
  public:
    SerialCardReader(QString device, int baud, QObject* parent = nullptr);
    ~SerialCardReader() override;

    void open();

  private:
    void configureLine();
    void readAvailable();
    void lost(const QString& why);
    void close();

    QString device_;
    int baud_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray pending_;
    QTimer retry_;
    bool outageLogged_ = false;
};
