/*
 * Checks the old password on the server, compares the two entries of the new one, then asks the
 * server to store it, turning each result into an Outcome that message() puts into words. A
 * ServerError from either server call is kept in serverMessage_ for the ServerRefused text, so
 * message must be asked of the same object after change.
 */
#include "shell/password_change.h"

#include "server_access/app_server.h"
#include "server_access/server_error.h"
#include "shell/session.h"

PasswordChange::Outcome PasswordChange::change(const QString& oldPassword, const QString& newPassword,
                                               const QString& repeated) {
    AppServer& server = *session_.connection.server;
    try {
        // The old password is checked first, so a wrong old password is reported even when the two
        // new entries also differ.
        if (!server.checkPassword(session_.user.code, oldPassword))
            return Outcome::WrongOldPassword;
        if (newPassword != repeated)
            return Outcome::NewPasswordsDiffer;
        server.setPassword(session_.user.code, newPassword);
    } catch (const ServerError& error) {
        serverMessage_ = error.message();
        return Outcome::ServerRefused;
    }
    // The session's copy changes only after setPassword returned without throwing.
    session_.user.password = newPassword;
    return Outcome::Changed;
}

QString PasswordChange::message(Outcome outcome) const {
    switch (outcome) {
        case Outcome::Changed:
            return QStringLiteral("操作密码更改成功!");
        case Outcome::WrongOldPassword:
            return QStringLiteral("旧密码不正确!!!");
        case Outcome::NewPasswordsDiffer:
            return QStringLiteral("新密码两次输入不相符!请重新输入.");
        case Outcome::ServerRefused:
            return QStringLiteral("操作密码更改失败：") + serverMessage_;
    }
    return {};
}
