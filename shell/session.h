#pragma once

#include <QDateTime>
#include <QString>

class AppServer;

// What the logged-in operator may do in the open module.
struct ModuleRights {
    bool open = false;
    bool canAdd = false;
    bool canEdit = false;
    bool canDelete = false;
    bool canFind = false;
    bool canPrint = false;
};

// The operator logged in at this desk.
struct Operator {
    static inline const QString kAdministratorRole = QStringLiteral("系统管理员");

    QString code = QStringLiteral("0000");
    QString name;
    QString role;
    // The password as typed at login, kept to log in again after a reconnection. The lock screen
    // and the settlements ask the server to check a typed password instead of comparing here.
    QString password;

    bool isAdministrator() const { return role == kAdministratorRole; }
};

// This desk's link to the server: which of the six registrations is in use and what the server
// told about itself.
struct ServerConnection {
    int registration = 0;
    QString host;
    AppServer* server = nullptr;
    QString databaseKind = QStringLiteral("Access");
    bool singleStepMode = false;
    QString failoverNotice;
    // The latest moment the clock guard saw; a clock set back before it is put right.
    QDateTime lastClock;

    // "1号" .. "6号"
    static QString registrationLabel(int index) { return QString::number(index + 1) + QStringLiteral("号"); }
};

// What the message relay keeps between messages.
class RelayState {
  public:
    bool lockGranted = false;
    int consoleOffCount = 0;

    // Called just before this desk broadcasts `text` to everybody, itself included.
    void expectEcho(const QString& text) {
        echoExpected_ = true;
        expectedEcho_ = text;
    }
    // True when `received` is this desk's own broadcast coming back, which is then skipped once.
    bool isOwnEcho(const QString& received) {
        if (!echoExpected_ || (!expectedEcho_.isEmpty() && expectedEcho_ != received))
            return false;
        echoExpected_ = false;
        expectedEcho_.clear();
        return true;
    }
    bool expectsEcho() const { return echoExpected_; }
    // The broadcast did not go out: nothing comes back.
    void forgetEcho() {
        echoExpected_ = false;
        expectedEcho_.clear();
    }

  private:
    bool echoExpected_ = false;
    // The text this desk broadcast; only its own echo is skipped, not another desk's message.
    QString expectedEcho_;
};

// The module the operator entered through the rights gate.
struct OpenModule {
    static inline const QString kNone = QStringLiteral("No");

    QString name = kNone;
    // When the module's row in the operation log was opened.
    QString enteredAt;
    ModuleRights rights;
    // The last record action was New (not Modify).
    bool addMode = false;

    bool isOpen() const { return name != kNone; }
};

// The process-wide record of the desk's session, owned by the main window.
struct Session {
    Operator user;
    ServerConnection connection;
    RelayState relay;
    OpenModule module;
    QString stationName;
};
