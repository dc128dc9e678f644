#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "shell/grid_workspace.h"
#include "shell/login_dialog.h"
#include "shell/main_window.h"
#include "shell/platform/machine.h"
#include "shell/server_link.h"
#include "shell/settings.h"
#include "shell/wait.h"
#include "tests/support/server_fixture.h"

// The options of a server with the demo station.
inline ServerFixture::Options DemoStation() {
    ServerFixture::Options options;
    options.demo = true;
    return options;
}

// A machine whose clock cannot be set and that never shuts down.
class QuietMachine : public Machine {
  public:
    bool setClock(const QDateTime&) override { return false; }
    QString hostName() const override { return QStringLiteral("desk-12"); }
    bool shutDown() override { return false; }
};

// Keeps the event loop running until `done` holds or the limit passes; whether it holds.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000) {
    for (int waited = 0; waited < limitMs && !done(); waited += 20)
        WaitMillis(20);
    return done();
}

// Shows the main window and answers its login window as the operator would; true when the window
// came up enabled. `ended` is where the window reports that the program would end.
inline bool LogInThroughLoginWindow(MainWindow& window, const QString& code, const QString& password,
                                    const int& ended) {
    QTimer answer;
    answer.setInterval(20);
    bool answered = false;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* login = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
        if (login == nullptr || !login->isVisible() || answered)
            return;
        if (login->operatorChoice->count() == 0)
            login->connectToServer();
        login->operatorChoice->setEditText(code);
        login->passwordEdit->setText(password);
        answered = true;
        login->logIn();
    });
    answer.start();
    window.show();
    WaitUntil([&] { return window.isEnabled() || ended >= 0; });
    return window.isEnabled();
}

// One workstation's main window on the fixture's server, with its own settings file and folder.
class DeskWindow {
  public:
    DeskWindow(const ServerFixture& fixture, Prompter& prompter)
        : settings_(folder_.filePath(QStringLiteral("Tickets.conf"))) {
        settings_.writeSetting(u"ServerName", fixture.host());
        settings_.setLocalValue(QStringLiteral("Servers/Port1"), QString::number(fixture.port()));
        window = std::make_unique<MainWindow>(settings_, machine_, prompter, folder_.path());
        window->serverLink().setHandshakePause(0);
        window->setProgramEnder([this](int code) { endedWith = code; });
        window->setNotifier([](int, const QString&) {});
    }

    bool logIn(const QString& code, const QString& password) {
        return LogInThroughLoginWindow(*window, code, password, endedWith);
    }

    std::unique_ptr<MainWindow> window;
    int endedWith = -1;

  private:
    QTemporaryDir folder_;
    Settings settings_;
    QuietMachine machine_;
};
