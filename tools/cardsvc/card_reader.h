#pragma once

#include <QObject>
#include <QString>

// A card reader: it reports the number of each card held to it.
class CardReader : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  signals:
    void cardRead(const QString& card);
};
