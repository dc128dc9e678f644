/*
 * Holds one TcpAppServer per registration and keeps session_.connection.server pointing at the
 * current one; the other members swap that pointer. Two single-shot timers do the watching. The
 * poll relays If_on_line and counts failures, and the clock guard compares the machine time with
 * the last reading; each restarts itself after running. Both stop during a fail-over through the
 * failoverStarted and failoverFinished signals. A reconnection made inside a call reaches
 * onConnected, which logs in again and repeats the handshake unless tryRegistration is doing those
 * steps itself.
 */
#include "shell/server_link.h"

#include <QDebug>

#include "common/format_stamp.h"
#include "protocol/frame.h"
#include "server_access/server_error.h"
#include "server_access/tcp_app_server.h"
#include "shell/notice.h"
#include "shell/platform/machine.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/wait.h"

namespace {

constexpr int kMessagePollMillis = 5000;
constexpr int kClockGuardMillis = 3000;
// A clock showing a year before this one has been set wrong.
const QString kEarliestYear = QStringLiteral("2008");
const QString kLinkLostNotice = QStringLiteral(
    "与服务器的连接中断了！\r系统正在自动重试连接，连接恢复后将自动刷新数据。\r在此期间请勿售票或修改资料。");

}  // namespace

ServerLink::ServerLink(Session& session, Settings& settings, Machine& machine, QObject* parent)
    : QObject(parent), session_(session), settings_(settings), machine_(machine) {
    for (auto& server : servers_) {
        server = std::make_unique<TcpAppServer>();
        // A direct connection makes onConnected run inside the call that reconnected, so its login
        // is in place before that call goes on.
        connect(server.get(), &TcpAppServer::connected, this, &ServerLink::onConnected, Qt::DirectConnection);
    }
    notify_ = [](int kind, const QString& text) { ShowNotice(kind, text); };
    // Starts on the first registration. The timers are only configured here; watching begins with
    // startWatching.
    selectServer(0);
    messagePollTimer_.setSingleShot(true);
    messagePollTimer_.setInterval(kMessagePollMillis);
    connect(&messagePollTimer_, &QTimer::timeout, this, &ServerLink::pollMessages);
    clockGuardTimer_.setSingleShot(true);
    clockGuardTimer_.setInterval(kClockGuardMillis);
    connect(&clockGuardTimer_, &QTimer::timeout, this, &ServerLink::guardClock);
    connect(this, &ServerLink::failoverStarted, this, &ServerLink::stopWatching);
    connect(this, &ServerLink::failoverFinished, this, &ServerLink::startWatching);
}

ServerLink::~ServerLink() = default;

void ServerLink::startWatching() {
    messagePollTimer_.start();
    clockGuardTimer_.start();
}

void ServerLink::stopWatching() {
    messagePollTimer_.stop();
    clockGuardTimer_.stop();
}

void ServerLink::pollMessages() {
    messagePollTimer_.stop();
    // The poll restarts a stopped clock guard, so the guard comes back after it stopped itself on
    // an implausible date.
    if (!clockGuardTimer_.isActive())
        clockGuardTimer_.start();
    try {
        // A dropped connection is made again by this call, so the poll itself reconnects.
        routeReply_(session_.connection.server->relay(QStringLiteral("If_on_line")));
        pollSucceeded();
    } catch (const ServerError& error) {
        // A refusal of one poll changes nothing; the next poll asks again.
        if (error.isConnectionFailure())
            pollFailed();
    }
    // Restarted whatever the outcome, so consecutive polls are spaced by the interval measured
    // from each poll's end.
    messagePollTimer_.start();
}

void ServerLink::guardClock() {
    clockGuardTimer_.stop();
    const QDateTime now = QDateTime::currentDateTime();
    // A reading earlier than the last recorded one means the clock was set back.
    if (now >= session_.connection.lastClock) {
        session_.connection.lastClock = now;
    } else {
        // Away from the typed host the server's time is used; on that host the last recorded time
        // is put back.
        if (machine_.hostName() != session_.connection.host) {
            alignClockToServer();
        } else {
            machine_.setClock(session_.connection.lastClock);
        }
        notify_(kNoticeWarning, QStringLiteral("发现时间被人为往回设!\r\r系统自动设回服务器时间!"));
    }
    const QString shown = FormatStamp(stamp::ChineseDateTime, QDateTime::currentDateTime());
    emit clockRead(shown);
    // The comparison is of text, so it acts as a year check only while the stamp begins with four
    // year digits. With no restart, only the next poll revives the guard.
    if (shown.left(4) < kEarliestYear) {
        emit clockImplausible();
        return;
    }
    clockGuardTimer_.start();
}

namespace {

struct TypedServer {
    QString host;
    quint16 port = 0;
};

// "prefix//host:port": an IPv6 address carries its port only inside brackets ("[::1]:7520"), and a
// text after the colon that is no port leaves the text as the host.
TypedServer parseTyped(const QString& typed) {
    const qsizetype slashes = typed.indexOf(QStringLiteral("//"));
    const QString text = (slashes < 0 ? typed : typed.mid(slashes + 2)).trimmed();
    const auto portOf = [](QStringView digits) {
        bool number = false;
        const uint port = digits.toUInt(&number);
        // Zero, non-numeric text and values above 65535 all give 0, which callers read as no port.
        return number && port > 0 && port <= 65535 ? static_cast<quint16>(port) : quint16(0);
    };
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        // An unclosed bracket keeps the whole text, bracket included, as the host, with no port.
        if (close < 0)
            return {text};
        const QStringView rest = QStringView(text).mid(close + 1);
        return {text.mid(1, close - 1), rest.startsWith(u':') ? portOf(rest.mid(1)) : quint16(0)};
    }
    const qsizetype colon = text.indexOf(u':');
    // Several colons mean an unbracketed IPv6 address, so "::1" stays the host with port 0.
    if (colon < 0 || colon != text.lastIndexOf(u':'))
        return {text};
    const quint16 port = portOf(QStringView(text).mid(colon + 1));
    // Example: "x//srv:7631" gives host srv and port 7631, while "srv:abc" keeps srv:abc as the
    // host.
    return port == 0 ? TypedServer{text} : TypedServer{text.left(colon), port};
}

}  // namespace

QString ServerLink::hostFromTyped(const QString& typed) {
    return parseTyped(typed).host;
}

quint16 ServerLink::portFromTyped(const QString& typed) {
    return parseTyped(typed).port;
}

void ServerLink::setHostText(const QString& typed) {
    session_.connection.host = hostFromTyped(typed);
    typedPort_ = portFromTyped(typed);
}

quint16 ServerLink::portOf(int index) const {
    if (index == 0 && typedPort_ != 0)
        return typedPort_;
    // Setting keys count from 1, so index 0 reads Servers/Port1. A missing or out-of-range value
    // falls back to wire::kDefaultPort.
    const QString key = QStringLiteral("Servers/Port%1").arg(index + 1);
    const uint port = settings_.localValue(key).toUInt();
    return port > 0 && port <= 65535 ? static_cast<quint16>(port) : wire::kDefaultPort;
}

TcpAppServer& ServerLink::current() {
    return *servers_[static_cast<size_t>(session_.connection.registration)];
}

void ServerLink::useRegistration(int index) {
    // Any out-of-range index becomes 0, and the session's server pointer follows.
    session_.connection.registration = index >= 0 && index < kRegistrations ? index : 0;
    session_.connection.server = &current();
}

void ServerLink::selectServer(int index) {
    useRegistration(index);
    // The poll-driven fail-over starts after this one; selecting 5 makes nextToTry_ 0. Only
    // selectServer emits connectionChanged, which is how fail-overs keep the datasets open.
    nextToTry_ = (session_.connection.registration + 1) % kRegistrations;
    emit connectionChanged();
}

bool ServerLink::openConnection() {
    connectFailure_.clear();
    try {
        current().connectTo(session_.connection.host, portOf(session_.connection.registration));
        return true;
    } catch (const ServerError& error) {
        connectFailure_ = error.message();
        return false;
    }
}

void ServerLink::closeConnection() {
    current().disconnectFromServer();
}

bool ServerLink::isConnected() const {
    return servers_[static_cast<size_t>(session_.connection.registration)]->isConnected();
}

void ServerLink::onConnected() {
    // While a registration is being tried, tryRegistration does the login and handshake itself.
    if (tryingRegistration_)
        return;
    notify_(
        loggedIn_ ? kNoticeWarning : kNoticeInfoPlain,
        loggedIn_ ? QStringLiteral("断线后，数据通道已再次重新接通！") : QStringLiteral("数据通道已接通！"));
    if (!loggedIn_)
        return;
    // A new connection knows nobody: log in again before the call that reconnected goes on. No
    // error may leave this handler (it runs inside a signal); a refused login shows up as the
    // refusal of that call.
    try {
        session_.connection.server->login(session_.user.code, session_.user.password);
        registerWithServer();
    } catch (const ServerError& error) {
        qWarning().noquote() << "logging in again after a reconnection failed:" << error.message();
    }
}

void ServerLink::pause() {
    WaitMillis(pauseMillis_);
}

void ServerLink::registerWithServer() {
    AppServer& server = *session_.connection.server;
    // The relay is started only when the online test answers other than "true", which costs one
    // extra pause.
    if (server.relay(QStringLiteral("-Online_test-")) != QStringLiteral("true")) {
        server.startRelay();
        pause();
    }
    pause();
    routeReply_(server.relay(QStringLiteral("op_add2co〖") + session_.user.code + QStringLiteral("〗") +
                             session_.user.name));
    pause();
    routeReply_(server.relay(QStringLiteral("CheckIsServerd")));
    pause();
    routeReply_(server.relay(QString()));
    // CheckIsHzing is sent only when data is not ready, and its reply is dropped.
    if (server.relay(QStringLiteral("-Data_Ready-")) != QStringLiteral("true")) {
        server.relay(QStringLiteral("CheckIsHzing"));
    }
}

ServerLink::Answer ServerLink::tryRegistration(int index) {
    useRegistration(index);
    tryingRegistration_ = true;
    Answer answer = Answer::None;
    try {
        current().connectTo(session_.connection.host, portOf(index));
        // Three fifths of the handshake pause, 300 ms at the default, before the connection is
        // checked.
        WaitMillis(pauseMillis_ * 3 / 5);
        // A copy of the data is no place to work: it is left before anybody logs in there.
        if (isConnected() && current().relay(QStringLiteral("CheckIsServerd")) == u"IsServerd") {
            qWarning().noquote() << "registration" << index + 1 << "keeps only a backup copy; not used";
            answer = Answer::Backup;
        } else if (isConnected()) {
            // Before the operator has logged in, only the handshake runs.
            if (loggedIn_)
                current().login(session_.user.code, session_.user.password);
            registerWithServer();
            answer = Answer::Live;
        }
    } catch (const ServerError& error) {
        qWarning().noquote() << "registration" << index + 1 << "did not answer:" << error.message();
    }
    tryingRegistration_ = false;
    // The current registration stays as tried; callers decide where to go back.
    if (answer != Answer::Live)
        closeConnection();
    return answer;
}

void ServerLink::announceSwitch(int from, int to) {
    const QString notice = QStringLiteral("原“") + ServerConnection::registrationLabel(from) +
                           QStringLiteral("服务器”意外中断！\r") + QStringLiteral("系统将自动启用“") +
                           ServerConnection::registrationLabel(to) + QStringLiteral("服务器”继续工作。");
    session_.connection.failoverNotice = notice;
    notify_(kNoticeWarning, notice);
}

bool ServerLink::switchServer() {
    emit failoverStarted();
    const int from = session_.connection.registration;
    closeConnection();
    const int next = (from + 1) % kRegistrations;
    const Answer answer = tryRegistration(next);
    // A backup sends the desk back silently. No answer still moves to the next registration
    // through selectServer, which closes the datasets.
    if (answer == Answer::Backup) {
        useRegistration(from);
    } else {
        selectServer(next);
    }
    if (answer == Answer::Live) {
        settings_.writeSetting(u"ServerID", QString::number(next));
        announceSwitch(from, next);
    }
    emit failoverFinished();
    return answer == Answer::Live;
}

bool ServerLink::moveToAnsweringRegistration() {
    const int from = session_.connection.registration;
    // Skips the current registration. Example: with registration 2 current and nextToTry_ 2, it
    // tries 3 and nextToTry_ becomes 4.
    if (nextToTry_ == from)
        nextToTry_ = (nextToTry_ + 1) % kRegistrations;
    const int candidate = nextToTry_;
    // Advanced before trying, so successive failed polls go round the six registrations.
    nextToTry_ = (candidate + 1) % kRegistrations;
    emit failoverStarted();
    const bool live = tryRegistration(candidate) == Answer::Live;
    if (live) {
        // The datasets stay open: they are fetched again from the new registration. The stored
        // choice stays too: a passing outage is no reason to start elsewhere next time.
        announceSwitch(from, candidate);
    } else {
        useRegistration(from);
    }
    emit failoverFinished();
    return live;
}

void ServerLink::alignClockToServer() {
    // Local time is recorded first, so on a failed read or a shared machine the guard compares
    // against now.
    session_.connection.lastClock = QDateTime::currentDateTime();
    try {
        AppServer& server = *session_.connection.server;
        if (server.hostName() == machine_.hostName())
            return;
        const QDateTime serverTime = server.serverTime();
        session_.connection.lastClock = serverTime;
        // The notice is shown at most once per ServerLink, since clockNoticeShown_ is never reset.
        if (!machine_.setClock(serverTime) && !clockNoticeShown_) {
            clockNoticeShown_ = true;
            notify_(kNoticeWarning, QStringLiteral("本机无权校准时钟，请管理员将本机时钟与服务器同步。"));
        }
    } catch (const ServerError& error) {
        // The desk keeps its own clock until the next alignment.
        qWarning().noquote() << "the server's clock could not be read:" << error.message();
    }
}

void ServerLink::pollFailed() {
    closeConnection();
    // Only pollSucceeded resets the count. Once past the first failure, every further failure
    // tries another registration.
    if (++pollFailures_ < 2)
        return;
    if (moveToAnsweringRegistration()) {
        // Clears the failure count and any lost state. linkRestored follows every successful
        // fail-over so the screen fetches again.
        pollSucceeded();
        emit linkRestored();
        return;
    }
    // The notice and linkLost come once per outage, while later failures keep trying
    // registrations.
    if (linkLost_)
        return;
    linkLost_ = true;
    qWarning().noquote() << "the server" << session_.connection.host << "is lost; the desk keeps retrying";
    notify_(kNoticeWarning, kLinkLostNotice);
    emit linkLost();
}

void ServerLink::pollSucceeded() {
    pollFailures_ = 0;
    if (!linkLost_)
        return;
    linkLost_ = false;
    qInfo().noquote() << "the server" << session_.connection.host << "answers again";
    emit linkRestored();
}
