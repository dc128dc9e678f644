/*
 * Speaks queued texts one at a time through an external speech program, run by a single QProcess.
 * The constructor settles the engine and the program path once, and falls back to None (log only)
 * when no usable program is found. speak logs and queues a text and starts it if the process is
 * idle. The finished signal runs spoken, which reports a failed run and starts the next text. A
 * program that cannot start turns the voice off for the rest of the run and drops the queue.
 */
#include "tools/cardsvc/voice.h"

#include <QDebug>
#include <QStandardPaths>

namespace {

const QString kEspeakNg = QStringLiteral("espeak-ng");
const QString kSpdSay = QStringLiteral("spd-say");
const QString kNone = QStringLiteral("none");

}  // namespace

// The match is exact and case-sensitive; any other name, the empty one included, gives nullopt.
std::optional<Voice::Engine> Voice::engineNamed(const QString& name) {
    if (name == kEspeakNg)
        return Engine::EspeakNg;
    if (name == kSpdSay)
        return Engine::SpdSay;
    if (name == kNone)
        return Engine::None;
    return std::nullopt;
}

// None leaves the switch and reaches the final return, so every engine gets a name.
QString Voice::nameOf(Engine engine) {
    switch (engine) {
        case Engine::EspeakNg:
            return kEspeakNg;
        case Engine::SpdSay:
            return kSpdSay;
        case Engine::None:
            break;
    }
    return kNone;
}

Voice::Voice(std::optional<Engine> engine, QObject* parent) : QObject(parent) {
    if (!engine) {
        // With no engine asked for, espeak-ng is taken over spd-say when both can be found as
        // executables.
        for (Engine candidate : {Engine::EspeakNg, Engine::SpdSay}) {
            if (!QStandardPaths::findExecutable(nameOf(candidate)).isEmpty()) {
                engine = candidate;
                break;
            }
        }
        if (!engine)
            qWarning().noquote()
                << "no voice: neither espeak-ng nor spd-say is installed; texts are only logged";
    }
    engine_ = engine.value_or(Engine::None);
    // The program is looked up again, so an engine that was named but is not installed also falls
    // back to None.
    if (engine_ != Engine::None) {
        program_ = QStandardPaths::findExecutable(nameOf(engine_));
        if (program_.isEmpty()) {
            qWarning().noquote() << "no voice:" << nameOf(engine_)
                                 << "is not installed; texts are only logged";
            engine_ = Engine::None;
        }
    }
    // Merged channels let spoken read the program's error text from the same stream as its output.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    connect(&process_, &QProcess::finished, this, &Voice::spoken);
    connect(&process_, &QProcess::errorOccurred, this, &Voice::failed);
}

void Voice::speak(const QString& text) {
    qInfo().noquote() << "speak:" << text;
    if (engine_ == Engine::None)
        return;
    queue_ << text;
    // Only an idle process starts a text; a running one moves on to the queue when it finishes.
    if (process_.state() == QProcess::NotRunning)
        speakNext();
}

void Voice::speakNext() {
    if (queue_.isEmpty() || engine_ == Engine::None)
        return;
    // A text that starts with "-" would be read as an option.
    const QString text = u' ' + queue_.takeFirst();
    if (engine_ == Engine::EspeakNg)
        process_.start(program_, {QStringLiteral("-v"), QStringLiteral("cmn"), text});
    else
        process_.start(program_, {QStringLiteral("-l"), QStringLiteral("zh"), QStringLiteral("-w"), text});
}

void Voice::spoken(int exitCode, QProcess::ExitStatus status) {
    const QString output = QString::fromLocal8Bit(process_.readAll()).trimmed();
    const bool heard = status == QProcess::NormalExit && exitCode == 0;
    // failureLogged_ limits the warning to the first of a run of failures. A run that succeeds
    // clears it, so a later failure is reported again.
    if (!heard && !failureLogged_) {
        // Only the last line of the program's output goes into the warning, in parentheses.
        qWarning().noquote() << "the voice was not heard:" << program_ << "failed"
                             << (output.isEmpty() ? QString() : u'(' + output.section(u'\n', -1) + u')')
                             << "- texts are logged until it works again";
    }
    failureLogged_ = !heard;
    speakNext();
}

void Voice::failed() {
    // Crashes and other errors are left to the finished signal. Only a program that could not
    // start turns the voice off, and then spoken is not called for that text.
    if (process_.error() != QProcess::FailedToStart)
        return;
    qWarning().noquote() << "no voice:" << program_
                         << "could not be started (" + process_.errorString() + "); texts are only logged";
    engine_ = Engine::None;
    queue_.clear();
}
