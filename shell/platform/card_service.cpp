/*
 * Runs the card service as a child QProcess held in process_, which is null before the first
 * start, after a failed start and after stop. start appends "--port N" to the given arguments and
 * waits for the process to start; stop asks it to end, kills it when it has not ended within
 * kStopWaitMs, and the destructor calls stop so the child ends with this object.
 */
#include "shell/platform/card_service.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// How long the program has to end after it was asked to, before it is killed.
constexpr int kStopWaitMs = 3000;

}  // namespace

CardServiceProcess::CardServiceProcess(QString program, QStringList arguments)
    : program_(std::move(program)), arguments_(std::move(arguments)) {}

CardServiceProcess::~CardServiceProcess() {
    stop();
}

QString CardServiceProcess::findInstalled() {
    // A copy beside the client's executable is preferred to one found on PATH.
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + kProgramName;
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(kProgramName);
}

bool CardServiceProcess::isInstalled() const {
    return !program_.isEmpty() && QFileInfo(program_).isExecutable();
}

bool CardServiceProcess::start(quint16 port) {
    // A running process makes start return true at once, even when a different port is asked for.
    if (process_ && process_->state() != QProcess::NotRunning)
        return true;
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    process_->start(program_, arguments_ + QStringList{QStringLiteral("--port"), QString::number(port)});
    if (process_->waitForStarted())
        return true;
    qWarning().noquote() << "the card service" << program_ << "did not start:" << process_->errorString();
    // Dropping the failed process lets the next start begin afresh.
    process_.reset();
    return false;
}

void CardServiceProcess::stop() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(kStopWaitMs)) {
            process_->kill();
            // After the kill the wait uses Qt's default timeout, so the process has finished
            // before the QProcess is released.
            process_->waitForFinished();
        }
    }
    process_.reset();
}
