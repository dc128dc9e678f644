#pragma once

#include <QObject>
#include <QTimer>

class MainWindow;

// The desk's start-up: 200 ms after the main window is first shown, the login window; then the
// station's name and parameters, the message poll and clock guard and the handshake with the
// server; then the main window is enabled. A desk whose operator did not log in ends.
class StartupSequence : public QObject {
    Q_OBJECT
  public:
    explicit StartupSequence(MainWindow& window);

    // The main window was shown; the first time, the sequence is started.
    void windowShown();

  private:
    void run();

    MainWindow& window_;
    QTimer startupTimer_;
    bool started_ = false;
};
