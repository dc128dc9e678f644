/*
 * Runs the desk's start-up once, from a single-shot 200 ms timer that windowShown starts. run
 * keeps the window disabled while the login and the server attach happen. A failed login ends the
 * program with code 1. A server error is reported, and the window is still enabled afterwards.
 */
#include "shell/startup_sequence.h"

#include "server_access/server_error.h"
#include "shell/main_window.h"
#include "shell/prompter.h"
#include "shell/server_link.h"

namespace {

constexpr int kStartupDelayMillis = 200;

}  // namespace

StartupSequence::StartupSequence(MainWindow& window) : QObject(&window), window_(window) {
    startupTimer_.setSingleShot(true);
    startupTimer_.setInterval(kStartupDelayMillis);
    connect(&startupTimer_, &QTimer::timeout, this, &StartupSequence::run);
}

void StartupSequence::windowShown() {
    // Both checks stop repeated show events from starting the sequence a second time.
    if (!started_ && !startupTimer_.isActive())
        startupTimer_.start();
}

void StartupSequence::run() {
    started_ = true;
    window_.showMaximized();
    window_.setEnabled(false);
    if (!window_.logIn()) {
        // A login window that timed out has told the operator why already.
        if (!window_.loginTimedOut())
            window_.prompter().error(QStringLiteral("密码不正确!您不能运行本程序."));
        window_.exitProgram(1);
        return;
    }
    try {
        window_.attachToServer();
    } catch (const ServerError& error) {
        window_.prompter().serverError(error, QStringLiteral("与服务器通信失败："));
    }
    window_.closeModule();
    window_.setEnabled(true);
    window_.serverLink().alignClockToServer();
    window_.activateWindow();
    window_.setFocus();
}
