/*
 * Catches exceptions at the point where Qt hands out events. notify wraps every
 * QApplication::notify call in DeliverGuarded, using the application's prompter.
 * TellEscapedException rethrows the captured exception to tell it apart by type.
 */
#include "shell/guarded_application.h"

#include <QDebug>
#include <exception>
#include <utility>

#include "server_access/server_error.h"
#include "shell/prompter.h"

namespace {

const QString kUnexpectedFailure =
    QStringLiteral("程序遇到意外情况，刚才的操作没有完成。\r详情已记入日志；如反复出现，请通知系统管理员。");

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); }, AppPrompter());
}

void TellEscapedException(std::exception_ptr escaped, Prompter& prompter) {
    try {
        // Rethrowing is the only way to learn the type behind an exception_ptr. Server errors get
        // their own message; anything else is logged and gets a fixed text.
        std::rethrow_exception(std::move(escaped));
    } catch (const ServerError& error) {
        prompter.serverError(error);
    } catch (const std::exception& error) {
        qCritical().noquote() << "an event handler failed:" << error.what();
        prompter.error(kUnexpectedFailure);
    } catch (...) {
        qCritical().noquote() << "an event handler failed with an exception of an unknown kind";
        prompter.error(kUnexpectedFailure);
    }
}
