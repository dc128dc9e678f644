#pragma once

#include <QApplication>
#include <functional>

class Prompter;

// The program's application object. Qt lets no exception pass through its event loop: one that
// leaves a slot or an event handler would end the program. Here it is caught where the event is
// handed out, the person is told in Chinese, the log gets a line, and the desk goes on.
class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one delivery of an event. An exception it throws is told through `prompter` (a server error
// with its message, anything else as an unexpected failure) and logged; the delivery then counts
// as not handled.
bool DeliverGuarded(const std::function<bool()>& deliver, Prompter& prompter);
