#pragma once

#include <QObject>
#include <QString>
#include <QTcpServer>

// Where the desks of this workstation connect, on 127.0.0.1. Each card read goes to every desk
// connected, as one write of its digits and CR LF; each desk's texts to be spoken come back.
class CardListener : public QObject {
    Q_OBJECT
  public:
    explicit CardListener(QObject* parent = nullptr);

    bool listen(quint16 port);
    QString errorString() const { return server_.errorString(); }
    quint16 port() const { return server_.serverPort(); }

    void sendCard(const QString& card);

  signals:
    void speechReceived(const QString& words);

  private:
    void accept();

    QTcpServer server_;
};
