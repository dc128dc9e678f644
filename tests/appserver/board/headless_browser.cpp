/*
 * Runs headless Chromium and drives it over the DevTools protocol on a pipe instead of a network
 * port. open makes a socket pair, gives one end to the child as both descriptors 3 and 4, starts
 * Chromium on the URL, then finds a page target and attaches to it with a flat session. command
 * writes one JSON message ended by a NUL byte and reads NUL-separated messages through readMessage
 * until the reply with its id, so commands run one at a time. evaluate runs an expression in the
 * attached session and returns its value.
 */
#include "tests/appserver/board/headless_browser.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kReplyTimeoutMs = 20000;
// The descriptors on which Chromium reads commands and writes replies with --remote-debugging-pipe.
constexpr int kCommandDescriptor = 3;
constexpr int kReplyDescriptor = 4;

}  // namespace

QString HeadlessBrowser::program() {
    // An empty string means no chromium on the PATH, which the tests take as a reason to skip.
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

HeadlessBrowser::~HeadlessBrowser() {
    if (process_.state() != QProcess::NotRunning) {
        // Waits after killing so the process has exited before the object is gone.
        process_.kill();
        process_.waitForFinished(kReplyTimeoutMs);
    }
}

bool HeadlessBrowser::open(const QString& url) {
    int ends[2];
    // SOCK_CLOEXEC keeps both ends from passing into the child as they are; only the copies made
    // by dup2 survive exec.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        failure_ = QStringLiteral("cannot make the DevTools pipe");
        return false;
    }
    const int browserEnd = ends[1];
    // One socket serves as both descriptors; dup2 leaves them open across exec.
    process_.setChildProcessModifier([browserEnd] {
        // Copying to 10 or above first keeps the source off 3 and 4: dup2 onto itself would keep
        // close-on-exec, and dup2 onto 3 would close a source sitting there before it reached 4.
        const int spare = ::fcntl(browserEnd, F_DUPFD_CLOEXEC, 10);
        ::dup2(spare, kCommandDescriptor);
        ::dup2(spare, kReplyDescriptor);
    });
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start(
        program(),
        {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
         QStringLiteral("--no-first-run"), QStringLiteral("--no-default-browser-check"),
         QStringLiteral("--disable-extensions"), QStringLiteral("--mute-audio"),
         QStringLiteral("--user-data-dir=") + profile_.path(), QStringLiteral("--window-size=1280,720"),
         QStringLiteral("--remote-debugging-pipe"), url});
    // The parent's copy of the browser end is closed whether or not start succeeded, so only the
    // child holds it.
    const bool started = process_.waitForStarted(kReplyTimeoutMs);
    ::close(browserEnd);
    if (!started) {
        ::close(ends[0]);
        failure_ = QStringLiteral("cannot start %1: %2").arg(program(), process_.errorString());
        return false;
    }
    pipe_.setSocketDescriptor(ends[0]);

    // Lists the open targets; if several pages are listed, the last one is used.
    const auto targets = command(QStringLiteral("Target.getTargets"), {});
    if (!targets)
        return false;
    QString page;
    for (const QJsonValue& target : targets->value(QStringLiteral("targetInfos")).toArray()) {
        if (target[QStringLiteral("type")].toString() == QLatin1String("page"))
            page = target[QStringLiteral("targetId")].toString();
    }
    if (page.isEmpty()) {
        failure_ = QStringLiteral("the browser shows no page");
        return false;
    }
    const auto attached = command(QStringLiteral("Target.attachToTarget"),
                                  {{QStringLiteral("targetId"), page}, {QStringLiteral("flatten"), true}});
    if (!attached)
        return false;
    session_ = attached->value(QStringLiteral("sessionId")).toString();
    return true;
}

std::optional<QJsonValue> HeadlessBrowser::evaluate(const QString& expression) {
    const auto result = command(
        QStringLiteral("Runtime.evaluate"),
        {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}}, session_);
    // An exception in the expression comes back as a result carrying exceptionDetails, not as a
    // protocol error, so it is checked here; either gives nullopt.
    if (!result || result->contains(QStringLiteral("exceptionDetails")))
        return std::nullopt;
    // A result without a value member, as for undefined, gives an undefined QJsonValue rather than
    // nullopt.
    return result->value(QStringLiteral("result"))[QStringLiteral("value")];
}

// Sends one command and reads messages until its reply; the events between are of no interest.
std::optional<QJsonObject> HeadlessBrowser::command(const QString& method, const QJsonObject& parameters,
                                                    const QString& session) {
    // Each call takes a fresh id so its reply can be told apart from other messages.
    const int id = nextId_++;
    QJsonObject message{{QStringLiteral("id"), id},
                        {QStringLiteral("method"), method},
                        {QStringLiteral("params"), parameters}};
    if (!session.isEmpty())
        message.insert(QStringLiteral("sessionId"), session);
    pipe_.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0');
    pipe_.flush();
    // Replies to other ids and events are skipped; a read failure ends the loop with failure_ set
    // by readMessage.
    while (const auto reply = readMessage()) {
        if (reply->value(QStringLiteral("id")).toInt() != id)
            continue;
        if (reply->contains(QStringLiteral("error"))) {
            failure_ =
                method + QStringLiteral(": ") +
                QString::fromUtf8(QJsonDocument(reply->value(QStringLiteral("error")).toObject()).toJson());
            return std::nullopt;
        }
        return reply->value(QStringLiteral("result")).toObject();
    }
    return std::nullopt;
}

std::optional<QJsonObject> HeadlessBrowser::readMessage() {
    const QDeadlineTimer deadline(kReplyTimeoutMs);
    // Each message ends with a NUL byte; bytes after it stay in received_ for the next call.
    while (!received_.contains('\0')) {
        if (deadline.hasExpired() || pipe_.state() != QLocalSocket::ConnectedState) {
            failure_ = QStringLiteral("the browser did not answer");
            return std::nullopt;
        }
        // Waits only what is left of the deadline, never less than 1 ms, and the loop checks the
        // deadline again after each wait.
        pipe_.waitForReadyRead(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)));
        received_ += pipe_.readAll();
    }
    const qsizetype end = received_.indexOf('\0');
    // Text that is not a JSON object becomes an empty object rather than a failure.
    const QJsonObject message = QJsonDocument::fromJson(received_.left(end)).object();
    received_.remove(0, end + 1);
    return message;
}
