#include "appserver/methods.h"
#include "appserver/operator_accounts.h"
#include "appserver/relay.h"
#include "appserver/server_context.h"

namespace methods {

QCborValue sendGetData(const MethodCall& call) {
    call.expectCount(1);
    Relay::Sender sender;
    if (const auto& identity = call.session.identity) {
        sender.entry = QStringLiteral("〖") + identity->code + QStringLiteral("〗") + identity->name;
        sender.administrator = identity->isAdministrator();
    }
    try {
        return call.server.relay.handle(call.session.clientId, sender, call.text(0));
    } catch (const Relay::Refused& refusal) {
        call.server.log.write(QStringLiteral("%1 #%2 relay refused: %3")
                                  .arg(call.session.peer)
                                  .arg(call.session.clientId)
                                  .arg(QString::fromUtf8(refusal.what())));
        throw MethodError(wire::ErrorCode::NotPermitted, QString::fromUtf8(refusal.what()));
    }
}

// Desks report what they just did ("-Unlock-" and a line about the sale); it goes to the log and,
// from a logged-in desk, to the other desks, whose seat maps follow.
QCborValue sendOrder(const MethodCall& call) {
    call.expectCount(1);
    call.server.log.write(QStringLiteral("%1 #%2 order: %3")
                              .arg(call.session.peer)
                              .arg(call.session.clientId)
                              .arg(call.text(0)));
    if (call.session.identity && call.text(0).startsWith(QStringLiteral("-Unlock-")))
        call.server.relay.passOn(call.session.clientId, call.text(0));
    return QCborValue(QCborValue::Null);
}

// The relay runs from the server's start, so a desk that asks for it finds nothing to do.
QCborValue startRelay(const MethodCall&) {
    return QCborValue(QCborValue::Null);
}

}  // namespace methods
