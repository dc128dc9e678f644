#pragma once

#include <QString>
#include <QStringList>

// The relay's way to the other servers on the same database. Desks are known to every server by a
// number whose high half names the server (instance) and whose low half is the server's own
// connection number.
class RelayLink {
  public:
    struct Entry {
        quint64 client;
        QString text;
    };

    virtual ~RelayLink() = default;
    virtual quint32 instance() const = 0;
    // This server's part of the on-line list changed (or another server asked for it).
    virtual void publishOnline(const QList<Entry>& entries) = 0;
    virtual void publishToEverybody(const QString& message) = 0;
    virtual void publishTo(quint64 client, const QString& message) = 0;
};
