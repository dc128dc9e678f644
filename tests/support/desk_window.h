#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "shell/main_window.h"
#include "shell/platform/machine.h"
#include "shell/settings.h"
#include "tests/support/server_fixture.h"

class LoginDialog;

// A machine whose clock cannot be set and that never shuts down; it keeps the times it was asked to
// set.
class QuietMachine : public Machine {
  public:
    QString name = QStringLiteral("desk-12");
    QList<QDateTime> clockSets;

    bool setClock(const QDateTime& moment) override {
        clockSets << moment;
        return false;
    }
    QString hostName() const override { return name; }
    bool shutDown() override { return false; }
};

// One workstation's main window, with its own settings file and folder, registered with servers on
// `host`: the first registration on the first port, the next on the next. Notices are not shown and
// the program's end is only recorded in `endedWith`.
class DeskWindow {
  public:
    DeskWindow(const ServerFixture& fixture, Prompter& prompter);
    DeskWindow(const QString& host, const QList<quint16>& ports, Prompter& prompter);
    ~DeskWindow();
    DeskWindow(const DeskWindow&) = delete;
    DeskWindow& operator=(const DeskWindow&) = delete;

    // Shows the window and calls `answer` on its login window whenever that is waiting for the
    // operator, until the main window comes up enabled or the program ends; true when enabled.
    bool start(const std::function<void(LoginDialog&)>& answer);
    // Shows the window and logs in as the operator would, one password per attempt.
    bool logIn(const QString& code, const QStringList& passwords);
    bool logIn(const QString& code, const QString& password) { return logIn(code, QStringList{password}); }

    Settings& settings() { return settings_; }
    // The file a printer port writes to on this workstation: nothing reaches a real port in tests.
    QString portFile(const QString& port) const;
    QuietMachine& machine() { return machine_; }
    // The server the window is logged in to.
    AppServer& server() { return *window->session().connection.server; }

    std::unique_ptr<MainWindow> window;
    int endedWith = -1;

  private:
    QTemporaryDir folder_;
    Settings settings_;
    QuietMachine machine_;
};
