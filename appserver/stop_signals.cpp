/*
 * Turns SIGTERM and SIGINT into the received signal: the handler writes the signal number as one
 * byte into a non-blocking pipe, and a QSocketNotifier on its read end calls readPipe() in the
 * event loop. The pipe ends are file-static because the handler cannot reach the object.
 */
#include "appserver/stop_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace {

int pipeEnds[2] = {-1, -1};

void onSignal(int signalNumber) {
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the pipe for stop signals");
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGINT})
        sigaction(signalNumber, &action, nullptr);
}

StopSignals::~StopSignals() {
    // Default handling comes back before the pipe is closed, so no handler runs while the pipe is
    // being torn down.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (const int signalNumber : {SIGTERM, SIGINT})
        sigaction(signalNumber, &action, nullptr);
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void StopSignals::readPipe() {
    unsigned char number = 0;
    // Reads until the empty non-blocking pipe fails, so several signals that arrived before one
    // activation each emit received.
    while (::read(pipeEnds[0], &number, 1) == 1)
        emit received(number);
}
