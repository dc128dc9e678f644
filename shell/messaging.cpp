/*
 * Turns a typed line into the text handed to the server, and caps the received lines that are
 * kept.
 */
#include "shell/messaging.h"

#include "common/format_stamp.h"
#include "shell/session.h"

std::optional<QString> OutgoingMessage(Session& session, const QString& typed, int chosenEntry,
                                       int entryCount) {
    const QString quit = QStringLiteral("请你退出!");
    const QString shutDown = QStringLiteral("请你关机!");
    QString text = typed;
    const bool order = text == quit || text == shutDown;
    // The prefix stops a non-administrator's order from matching an order below, so it goes out as
    // ordinary chat.
    if (order && !session.user.isAdministrator())
        text = QStringLiteral("注意:") + text;
    // An entry count of 1 or less means the on-line list holds nobody to send to.
    if (text.isEmpty() || entryCount <= 1)
        return std::nullopt;
    const bool isOrder = session.user.isAdministrator() && order;
    const QString body =
        isOrder ? text : QStringLiteral("【") + session.user.name + QStringLiteral("】说：") + text;
    if (chosenEntry <= 0) {
        // Only a bare administrator's order to everybody registers its echo.
        if (isOrder)
            session.relay.expectEcho(text);
        return kToEverybody + body;
    }
    // An order to one desk does not come back here, so nothing is expected back.
    return QStringLiteral("op_sd2oth") + SpacePad(chosenEntry, 6) + body;
}

// With 101 lines the 99 newest are kept; with 100 all stay.
QStringList TrimReceivedLines(const QStringList& lines) {
    if (lines.size() <= 100)
        return lines;
    return lines.mid(lines.size() - 99);
}
