#pragma once

#include <QApplication>
#include <exception>

class Prompter;

// The program's application object. Qt lets no exception pass through its event loop: one that
// leaves a slot or an event handler would end the program. Here it is caught where the event is
// handed out, the person is told in Chinese, the log gets a line, and the desk goes on.
class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Tells an exception that escaped the delivery of an event through `prompter` (a server error with
// its message, anything else as an unexpected failure) and logs it.
void TellEscapedException(std::exception_ptr escaped, Prompter& prompter);

// Runs one delivery of an event (every event of the program passes here, so no wrapper is built
// around it). An exception it throws is told; the delivery then counts as not handled.
template <typename Deliver>
bool DeliverGuarded(Deliver&& deliver, Prompter& prompter) {
    try {
        return deliver();
    } catch (...) {
        TellEscapedException(std::current_exception(), prompter);
        return false;
    }
}
