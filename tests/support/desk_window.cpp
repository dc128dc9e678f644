/*
 * Builds a test workstation: a MainWindow over a settings file in a temporary folder, with server
 * ports, printer ports pointed at files, a quiet machine and hooks that record the program's end
 * instead of ending it. start() shows the window and polls for the modal login dialog, passing it
 * to the caller's answer until the window is enabled or the program ends. logIn() supplies an
 * answer that types the operator code and one password per attempt.
 */
#include "tests/support/desk_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "printing/output_targets.h"
#include "shell/login_dialog.h"
#include "shell/server_link.h"
#include "tests/support/wait_until.h"

DeskWindow::DeskWindow(const ServerFixture& fixture, Prompter& prompter)
    : DeskWindow(fixture.host(), {fixture.port()}, prompter) {}

DeskWindow::DeskWindow(const QString& host, const QList<quint16>& ports, Prompter& prompter)
    : settings_(folder_.filePath(QStringLiteral("Tickets.conf"))) {
    settings_.writeSetting(u"ServerName", host);
    for (int i = 0; i < ports.size(); ++i)
        settings_.setLocalValue(QStringLiteral("Servers/Port%1").arg(i + 1), QString::number(ports[i]));
    for (const QString& port : OutputTargets::portNames())
        settings_.setLocalValue(OutputTargets::portSettingKey(port), portFile(port));
    window = std::make_unique<MainWindow>(settings_, machine_, prompter, folder_.path());
    window->serverLink().setHandshakePause(0);
    // Recording the code instead of ending lets start() stop waiting when endedWith leaves -1.
    window->setProgramEnder([this](int code) { endedWith = code; });
    window->setNotifier([](int, const QString&) {});
}

DeskWindow::~DeskWindow() {
    window.reset();  // before the settings and the machine it uses
}

bool DeskWindow::start(const std::function<void(LoginDialog&)>& answer) {
    QTimer loginWatch;
    loginWatch.setInterval(20);
    bool answering = false;  // an answer that waits for the server lets the watch fire again
    QObject::connect(&loginWatch, &QTimer::timeout, [&] {
        auto* login = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
        // The dialog is skipped when it is not the active modal widget, is hidden, or an answer is
        // already running.
        if (login == nullptr || !login->isVisible() || answering)
            return;
        answering = true;
        answer(*login);
        answering = false;
    });
    loginWatch.start();
    window->show();
    WaitUntil([&] { return window->isEnabled() || endedWith >= 0; });
    return window->isEnabled();
}

bool DeskWindow::logIn(const QString& code, const QStringList& passwords) {
    int attempt = 0;
    return start([&](LoginDialog& login) {
        // Once every password has been used the dialog is left alone, and start() waits for the
        // window or the program's end.
        if (attempt >= passwords.size())
            return;
        // With no operators listed yet, the dialog is first connected to the server.
        if (login.operatorChoice->count() == 0)
            login.connectToServer();
        login.operatorChoice->setEditText(code);
        login.passwordEdit->setText(passwords[attempt++]);
        login.logIn();
    });
}

QString DeskWindow::portFile(const QString& port) const {
    return folder_.filePath(port + QStringLiteral(".prn"));
}
