/*
 * Runs the card service through three stages. start loads the registered cards and launches the
 * program. tryToConnect and connectFailed retry the link on a single-shot timer, and linkConnected
 * marks the service loaded. Each registered swipe then goes to the gate handler, or else to the
 * timetable handler under the busy flag. stop undoes every stage, and statusChanged is emitted
 * only when the text really changes.
 */
#include "shell/card_reporting.h"

#include <QDebug>
#include <QFileInfo>
#include <QScopeGuard>

#include "server_access/server_error.h"
#include "shell/platform/card_service.h"
#include "shell/program_folder.h"
#include "shell/prompter.h"
#include "shell/settings.h"

CardReporting::CardReporting(Settings& settings, QString programFolder, Prompter& prompter, QObject* parent)
    : QObject(parent),
      settings_(settings),
      programFolder_(std::move(programFolder)),
      prompter_(prompter),
      installedProgram_(std::make_unique<CardServiceProcess>()),
      program_(installedProgram_.get()) {
    retryTimer_.setSingleShot(true);
    retryTimer_.setInterval(kConnectPauseMs);
    connect(&retryTimer_, &QTimer::timeout, this, &CardReporting::tryToConnect);
    connect(&link_, &CardLink::connected, this, &CardReporting::linkConnected);
    connect(&link_, &CardLink::connectFailed, this, &CardReporting::connectFailed);
    // Queued, so that a swipe that asks a question leaves the link free to take the next card (which
    // is then dropped, as the desk is busy) instead of holding it until the card after.
    connect(&link_, &CardLink::cardRead, this, &CardReporting::handleSwipe, Qt::QueuedConnection);
}

CardReporting::~CardReporting() {
    stop();
}

void CardReporting::setServiceProgram(CardServiceProgram& program) {
    stop();
    program_ = &program;
}

quint16 CardReporting::port() const {
    // A stored value that toUShort rejects, or zero, falls back to kDefaultPort: "abc", "0" and
    // "70000" all give the default.
    const QString stored = settings_.localValue(kPortSetting, QString::number(CardLink::kDefaultPort));
    bool ok = false;
    const quint16 port = stored.toUShort(&ok);
    return ok && port != 0 ? port : CardLink::kDefaultPort;
}

void CardReporting::start() {
    if (stage_ != Stage::Stopped)
        return;
    const QString cardFile = LocalFilePath(programFolder_, RegisteredCards::kFileName);
    // A missing program or file leaves the stage Stopped and the status unchanged.
    if (!program_->isInstalled() || !QFileInfo::exists(cardFile))
        return;
    if (!cards_.load(cardFile)) {
        qWarning().noquote() << "the registered-card file" << cardFile << "cannot be read";
        showStatus(QStringLiteral("登记卡文件") + RegisteredCards::kFileName +
                   QStringLiteral("无法读取，刷卡功能没有装入。"));
        return;
    }
    showStatus(kLoadingText);
    if (!program_->start(port())) {
        // The cards just loaded are forgotten, so a failed start leaves no card registered.
        cards_.clear();
        showStatus(QStringLiteral("刷卡服务程序无法启动，刷卡功能没有装入。"));
        return;
    }
    stage_ = Stage::Connecting;
    // Seven tries 300 ms apart: the first runs now, so six pauses, about 1.8 s, pass before giving
    // up.
    triesLeft_ = kConnectTries;
    tryToConnect();
}

void CardReporting::tryToConnect() {
    --triesLeft_;
    link_.connectToService(port());
}

void CardReporting::connectFailed() {
    // A failure that arrives after stop, or after the link has connected, is ignored.
    if (stage_ != Stage::Connecting)
        return;
    if (triesLeft_ > 0) {
        retryTimer_.start();
        return;
    }
    qWarning().noquote() << "the card service did not take the connection on port" << port();
    // stop also ends the program and clears the status, which the next line then replaces with the
    // reason.
    stop();
    showStatus(QStringLiteral("刷卡服务程序没有响应，刷卡功能没有装入。"));
}

void CardReporting::linkConnected() {
    if (stage_ != Stage::Connecting)
        return;
    stage_ = Stage::Loaded;
    // Busy and pause are reset on each load, so a new start always begins unpaused.
    busy_ = false;
    paused_ = false;
    link_.speak(kStartedWords);
    showPauseState();
    emit loaded();
}

void CardReporting::stop() {
    retryTimer_.stop();
    link_.disconnectFromService();
    // The program is stopped only once it has started, because stop also runs from the destructor
    // and setServiceProgram while nothing runs.
    if (stage_ != Stage::Stopped)
        program_->stop();
    stage_ = Stage::Stopped;
    cards_.clear();
    showStatus(QString());
}

void CardReporting::speak(const QString& words) {
    link_.speak(words);
}

void CardReporting::togglePause() {
    if (!isLoaded())
        return;
    paused_ = !paused_;
    showPauseState();
}

void CardReporting::showPauseState() {
    showStatus(kLoadedText + QStringLiteral("   F5.（暂停/开启）刷卡报班功能    当前：") +
               (paused_ ? QStringLiteral("暂停 （此时刷卡，则可以快速找到此IC卡所在班次）")
                        : QStringLiteral("开启 （如班次当前为“停”时，刷则开，再刷则停）")));
}

void CardReporting::showStatus(const QString& text) {
    if (text == status_)
        return;
    status_ = text;
    emit statusChanged(text);
}

// A swipe that fails on the way still ends the busy state, so the next swipe is handled.
void CardReporting::handleSwipe(const QString& card) {
    // Unregistered cards, and cards swiped while another is being handled, are dropped without
    // notice; the gate handler runs without setting busy.
    if (busy_ || !cards_.isRegistered(card))
        return;
    if (gateHandler_) {
        gateHandler_(card);
        return;
    }
    if (!timetableHandler_)
        return;
    busy_ = true;
    // The guard clears busy when the handler returns or throws any exception.
    const auto notBusy = qScopeGuard([this] { busy_ = false; });
    try {
        timetableHandler_(card, paused_);
    } catch (const ServerError& error) {
        // Only a ServerError is shown here; any other exception passes on after busy is cleared.
        prompter_.serverError(error, QStringLiteral("刷卡报班没有完成："));
    }
}
