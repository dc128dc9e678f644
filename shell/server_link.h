#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class Machine;
class Settings;
class TcpAppServer;
struct Session;

// The workstation's six server registrations ("1号" .. "6号"), all on the host typed at login,
// each on its own port (workstation setting Servers/Port1..6, 7520 by default), and the steps
// that keep the workstation attached: choosing a registration, the handshake, the message poll,
// failing over to the next registration, aligning the clock with the server and guarding it.
class ServerLink : public QObject {
    Q_OBJECT
  public:
    static constexpr int kRegistrations = 6;

    ServerLink(Session& session, Settings& settings, Machine& machine, QObject* parent = nullptr);
    ~ServerLink() override;

    // Every reply of the handshake goes here (the message dispatcher).
    void setReplyRoute(std::function<void(const QString&)> route) { routeReply_ = std::move(route); }
    // Corner notices; ShowNotice unless a test listens instead.
    void setNotifier(std::function<void(int kind, const QString&)> notify) { notify_ = std::move(notify); }
    // The pause between handshake steps (500 ms); the window keeps handling events meanwhile.
    void setHandshakePause(int millis) { pauseMillis_ = millis; }
    // The time between two polls (5 s).
    void setPollInterval(int millis) { messagePollTimer_.setInterval(millis); }
    // Set once the operator has logged in: a reconnection then logs in again and repeats the
    // handshake, and its notice says the link was restored.
    void setLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }

    // The host as typed, with everything up to and including the first "//" removed, becomes the
    // host of all six registrations. A port typed after the host ("host:7631", "[::1]:7631") is
    // the first registration's, in place of its setting.
    void setHostText(const QString& typed);
    static QString hostFromTyped(const QString& typed);
    // The port typed after the host; 0 when none was.
    static quint16 portFromTyped(const QString& typed);
    quint16 portOf(int index) const;

    // Makes registration `index` (0..5, anything else means 0) the current connection.
    void selectServer(int index);
    // Connects the current registration; false when it cannot be reached, and then
    // connectFailure() says why, in the words the person at the desk reads.
    bool openConnection();
    const QString& connectFailure() const { return connectFailure_; }
    void closeConnection();
    bool isConnected() const;

    // Fail-over, for the modules that cannot work without the server: tries the next registration
    // (after the sixth, the first). True when it answered; then the handshake has run and the new
    // index is stored as the next start's choice. A registration that keeps only a backup copy of
    // the data does not count as answering, and the desk stays where it was.
    bool switchServer();
    // The five-step handshake with the server's message relay.
    void registerWithServer();
    // Sets this machine's clock to the server's, unless both run on one machine.
    void alignClockToServer();

    // The message poll could not reach the server. The first time the connection is only dropped
    // (the next poll connects again). From the second failure on, each failure tries one other
    // registration: one that answers (and is no backup) takes over for this session only. When
    // none does, the link counts as lost: the person is told once, and the polls go on retrying.
    void pollFailed();
    // A poll went through; after an outage the link counts as restored.
    void pollSucceeded();
    // The polls have not reached any server since the link was lost.
    bool isLinkLost() const { return linkLost_; }

    // The message poll (every 5 s: "If_on_line", the reply to the reply route) and the clock
    // guard (every 3 s: a clock set back is put right). Both pause while the desk fails over.
    void startWatching();
    void stopWatching();
    void pollMessages();
    void guardClock();

  signals:
    // The current registration changed: datasets opened on the old one are closed.
    void connectionChanged();
    // A fail-over starts or ends: the poll and the clock guard stop, then start again.
    void failoverStarted();
    void failoverFinished();
    // The polls stopped reaching the server (once per outage).
    void linkLost();
    // After an outage a server answers again, the same registration or another one: the data on
    // screen is to be fetched again.
    void linkRestored();
    // The clock guard's reading, for the status bar.
    void clockRead(const QString& shown);
    // The machine's date is before the program was made: the desk cannot run.
    void clockImplausible();

  private:
    enum class Answer { None, Backup, Live };

    void onConnected();
    void pause();
    TcpAppServer& current();
    // Makes `index` the current registration without closing the datasets.
    void useRegistration(int index);
    // Connects registration `index` and makes it current; a live one is logged in and has had the
    // handshake. The caller goes back to its registration when it is not live.
    Answer tryRegistration(int index);
    // The notice of a fail-over from `from` to `to`.
    void announceSwitch(int from, int to);
    // A poll-driven fail-over: true when the next registration to try took over.
    bool moveToAnsweringRegistration();

    Session& session_;
    Settings& settings_;
    Machine& machine_;
    std::array<std::unique_ptr<TcpAppServer>, kRegistrations> servers_;
    std::function<void(const QString&)> routeReply_;
    std::function<void(int, const QString&)> notify_;
    quint16 typedPort_ = 0;
    int pauseMillis_ = 500;
    bool loggedIn_ = false;
    QString connectFailure_;
    bool clockNoticeShown_ = false;
    int pollFailures_ = 0;
    bool linkLost_ = false;
    // While a registration is tried, its connection is made without the reconnection's steps.
    bool tryingRegistration_ = false;
    // The registration the next poll-driven fail-over tries.
    int nextToTry_ = 1;
    QTimer messagePollTimer_;
    QTimer clockGuardTimer_;
};
