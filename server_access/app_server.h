#pragma once

#include <QCborArray>
#include <QCborValue>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "protocol/dataset.h"
#include "server_access/row_changes.h"

struct OperatorIdentity {
    QString code;
    QString name;
    QString role;
    QStringList elsewhere;  // the desks where this operator was already logged in
};

// The one door to the application server. Every call is synchronous and either returns the
// server's answer or throws ServerError: a refusal with the server's message, or a lost
// connection / timeout. The typed calls below are the server's providers and methods; all of
// them go through call(), which a transport implements.
class AppServer {
  public:
    virtual ~AppServer() = default;

    // Sends one method with its arguments and returns the server's result as it came.
    virtual QCborValue call(const QString& method, const QCborArray& args) = 0;

    // Providers: the rows of a fixed provider, or of the command text for a command-text one.
    wire::DataSet open(const QString& provider, const QString& commandText = QString());
    // Writes back edited, deleted and inserted rows through their provider; rows affected.
    int applyUpdates(const QString& provider, const RowChanges& changes);

    // Runs one statement; the rows affected.
    int execute(const QString& statement);
    // Runs the statements as one group: all or none. Rows affected in total.
    int executeGroup(const QStringList& statements);

    // The message relay: sends a text and returns the next message waiting for this desk.
    QString relay(const QString& text);
    void sendOrder(const QString& text);
    // Starts the server's message relay.
    void startRelay();

    // The server-side seat lock of a sale (mode and key as the sale desk forms them). While it is
    // held every statement of this desk belongs to one group, committed by unlock.
    bool lock(int mode, const QString& key);
    void unlock(int mode, const QString& key);
    QCborValue saleDesk(const QCborArray& arguments);
    // Makes sure the seat-counter row of the date and trip exists; both come back as the server
    // wrote them.
    void ensureDayCounter(QString& date, QString& trip);

    QDateTime serverTime();
    QString hostName();
    // "SQL" or the name of the embedded engine.
    QString databaseKind();
    // True when the server runs its desks' calls one at a time.
    bool singleStepMode();
    QString socketId();
    // The station's table names, and the field names of one table, one per line.
    QString tableNames();
    QString fieldNames(const QString& table);

    OperatorIdentity login(const QString& code, const QString& password);
    // Operator codes and names, readable before login.
    wire::DataSet operatorList();
    bool checkPassword(const QString& code, const QString& password);
    // Whether `password` is the station's manual-check password; only the server knows it.
    bool checkManualPassword(const QString& password);
    void setPassword(const QString& code, const QString& newPassword);
};
