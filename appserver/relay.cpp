/*
 * Relays messages between desks that can only poll. Status checks are answered at once; any other
 * text is split into a nine-character command word and its argument, acted on, and answered with
 * the next message queued for that desk. Messages wait in per-client mailboxes capped at
 * kQueueLimit; the on-line list is rebuilt and reposted on every change, replacing any copy not
 * yet handed out. With a link attached, numbers of desks across servers carry the server's
 * instance in their high 32 bits, and list changes and broadcasts are published; calls from the
 * link's thread take the same mutex.
 */
#include "appserver/relay.h"

namespace {

// Command words are nine characters; the argument is the rest of the text.
constexpr int kCommandLength = 9;
// Width of the position field that op_sd2oth puts before its message: "op_sd2oth     3hello" gives
// position "     3" and message "hello".
constexpr int kPositionWidth = 6;

const QString kOnlineTest = QStringLiteral("-Online_test-");
const QString kCheckBackup = QStringLiteral("CheckIsServerd");
const QString kDataReady = QStringLiteral("-Data_Ready-");
const QString kCheckSummary = QStringLiteral("CheckIsHzing");
const QString kRerunSummary = QStringLiteral("ReHz_Data");
const QString kAnnounce = QStringLiteral("op_add2co");
const QString kRename = QStringLiteral("op_reuser");
const QString kToEverybody = QStringLiteral("op_sd2all");
const QString kToOne = QStringLiteral("op_sd2oth");
const QString kOnlineList = QStringLiteral("op_addcom");
const QString kAddressed = QStringLiteral("op_sd2hos");
const QString kIsBackup = QStringLiteral("IsServerd");
const QString kTrue = QStringLiteral("true");
// The first entry of the on-line list stands for everybody.
const QString kEverybody = QStringLiteral("所有在线人员");

// Texts a desk acts on when they reach it: orders, the server's notices and the relay's own words.
// Only the administrator may send them to other desks.
bool isOrder(const QString& message) {
    static const QStringList wholeTexts{
        QStringLiteral("请你退出!"),    QStringLiteral("请你关机!"),  kIsBackup,
        QStringLiteral("Star_Hzing"),   QStringLiteral("HzIsFinish"), QStringLiteral("NeedReLogin"),
        QStringLiteral("ConSrvNowOff"), QStringLiteral("ExeMode1"),   QStringLiteral("ExeMode0")};
    static const QStringList commandWords{QStringLiteral("op_Settim"), QStringLiteral("op_LockOK"),
                                          QStringLiteral("op_allref"), kOnlineList, kAddressed};
    // Whole texts are compared after trimming, command words as the first nine characters;
    // op_addcom and op_sd2hos are included, so only the administrator can send texts beginning
    // like an on-line list or an addressed message.
    return wholeTexts.contains(message.trimmed()) || commandWords.contains(message.left(kCommandLength));
}

}  // namespace

Relay::Relay(Options options) : options_(options) {}

void Relay::attach(RelayLink* link) {
    std::lock_guard guard(mutex_);
    link_ = link;
}

quint64 Relay::global(quint64 client) const {
    // Keeps the low 32 bits of the local number under the instance: instance 7 and client 5 give
    // 0x0000000700000005. Without a link numbers stay as they are.
    return link_ ? (quint64(link_->instance()) << 32) | (client & 0xffffffffu) : client;
}

bool Relay::isLocal(quint64 client) const {
    // Every number is local when no link is attached.
    return !link_ || (client >> 32) == link_->instance();
}

// Every server lists the desks in the same order: by server, then as each server lists its own.
QList<Relay::Entry> Relay::everyOnline() const {
    QList<Entry> entries;
    bool ownWritten = false;
    const auto writeOwn = [&] {
        for (const Entry& entry : online_)
            entries.append(Entry{global(entry.client), entry.text});
        ownWritten = true;
    };
    // remoteOnline_ is a std::map, so servers come in ascending instance order, and this server's
    // own desks go before the first larger instance: with remote 3 and 9 and own 5, the order is
    // 3, 5, 9.
    for (const auto& [instance, remote] : remoteOnline_) {
        if (!ownWritten && link_ && instance > link_->instance())
            writeOwn();
        entries += remote;
    }
    // Reached when no remote instance is larger, or when there is no link.
    if (!ownWritten)
        writeOwn();
    return entries;
}

QList<Relay::Entry> Relay::ownOnline() const {
    QList<Entry> entries;
    for (const Entry& entry : online_)
        entries.append(Entry{global(entry.client), entry.text});
    return entries;
}

void Relay::postAnywhere(quint64 client, const QString& message) {
    if (isLocal(client))
        post(client & 0xffffffffu, message);
    else
        link_->publishTo(client, message);
}

void Relay::remoteOnline(quint32 instance, const QList<RelayLink::Entry>& entries) {
    std::lock_guard guard(mutex_);
    // An empty list drops that server's part; forgetGoneServers and a leaving server both send
    // one.
    if (entries.isEmpty())
        remoteOnline_.erase(instance);
    else
        remoteOnline_[instance] = entries;
    // Only local desks get the new list; false keeps this server from publishing its own part,
    // which did not change.
    announceOnlineList(false);
}

void Relay::remoteToEverybody(const QString& message) {
    std::lock_guard guard(mutex_);
    // Only desks in the list get a remote broadcast; a connected desk that has not logged in gets
    // nothing.
    for (const Entry& entry : online_)
        post(entry.client, message);
}

void Relay::remoteTo(quint64 client, const QString& message) {
    std::lock_guard guard(mutex_);
    // Each server receives every addressed message and keeps only the ones for its own desks.
    if (isLocal(client))
        post(client & 0xffffffffu, message);
}

void Relay::republish() {
    std::lock_guard guard(mutex_);
    // A server with nobody on line says nothing; it is heard once its first desk logs in.
    if (link_ && !online_.isEmpty())
        link_->publishOnline(ownOnline());
}

void Relay::connect(quint64 client) {
    std::lock_guard guard(mutex_);
    // QHash::insert replaces an existing mailbox, so reconnecting with the same number drops
    // anything queued.
    mailboxes_.insert(client, Mailbox{});
}

void Relay::disconnect(quint64 client) {
    std::lock_guard guard(mutex_);
    mailboxes_.remove(client);
    const qsizetype before = online_.size();
    online_.removeIf([client](const Entry& entry) { return entry.client == client; });
    // The list is reannounced only if the client was on it, so a desk that never logged in leaves
    // silently.
    if (online_.size() != before)
        announceOnlineList();
}

QString Relay::handle(quint64 client, const Sender& sender, const QString& text) {
    std::lock_guard guard(mutex_);
    // The relay runs for as long as the server does.
    if (text == kOnlineTest)
        return kTrue;
    if (text == kCheckBackup)
        return options_.backup ? kIsBackup : QString();
    if (text == kDataReady)
        return kTrue;
    // No data summary runs inside this server yet, so there is none to report or to restart.
    if (text == kCheckSummary || text == kRerunSummary)
        return QString();

    const QString command = text.left(kCommandLength);
    const QString argument = text.mid(kCommandLength);
    // For op_sd2oth the first six characters of the argument are the position, so the order check
    // reads only the message after them.
    const QString message = command == kToOne ? argument.mid(kPositionWidth) : argument;
    // The check comes before anything is posted, so a refused text leaves every queue unchanged.
    if ((command == kToEverybody || command == kToOne) && !sender.administrator && isOrder(message)) {
        throw Refused(QStringLiteral("只有系统管理员可以发出此指令（%1）。")
                          .arg(message.left(kCommandLength))
                          .toStdString());
    }
    if (command == kAnnounce || command == kRename) {
        // The list shows who logged in on this connection, whatever the desk wrote after the word.
        if (!sender.entry.isEmpty())
            addToOnlineList(client, sender.entry);
    } else if (command == kToEverybody) {
        sendToEverybody(client, message);
    } else if (command == kToOne) {
        sendToPosition(client, argument.left(kPositionWidth), message);
    }
    // Whatever else was sent, the poll "If_on_line" and the empty text among it, this client
    // gets the next message waiting for it.
    return nextFor(client);
}

void Relay::announce(const QString& message) {
    std::lock_guard guard(mutex_);
    // Sender 0 matters only when not on the list: post then tries mailbox 0, which does nothing
    // unless a client has that number.
    sendToEverybody(0, message);
}

void Relay::passOn(quint64 sender, const QString& report) {
    std::lock_guard guard(mutex_);
    // Other servers get the report whole; the sender is skipped only here, where its desk sits.
    if (link_)
        link_->publishToEverybody(report);
    for (const Entry& entry : online_) {
        if (entry.client != sender)
            post(entry.client, report);
    }
}

QString Relay::nextFor(quint64 client) {
    // One message per poll, oldest first. Handing out a list records the number behind each
    // position it shows, 0 for the everybody line; sendToPosition resolves positions against that
    // snapshot.
    const auto mailbox = mailboxes_.find(client);
    if (mailbox == mailboxes_.end() || mailbox->pending.empty())
        return QString();
    QString message = std::move(mailbox->pending.front());
    mailbox->pending.pop_front();
    if (message.startsWith(kOnlineList)) {
        mailbox->lastListSeen.clear();
        mailbox->lastListSeen.append(0);
        for (const Entry& entry : everyOnline())
            mailbox->lastListSeen.append(entry.client);
    }
    return message;
}

void Relay::post(quint64 client, const QString& message) {
    const auto mailbox = mailboxes_.find(client);
    if (mailbox == mailboxes_.end())
        return;
    // At 1000 queued messages the oldest is dropped, so a queue never exceeds kQueueLimit.
    if (mailbox->pending.size() >= static_cast<size_t>(kQueueLimit))
        mailbox->pending.pop_front();
    mailbox->pending.push_back(message);
}

void Relay::addToOnlineList(quint64 client, const QString& entry) {
    bool known = false;
    // A rename updates the entry in place, so the desk keeps its position in the list.
    for (Entry& existing : online_) {
        if (existing.client == client) {
            existing.text = entry;
            known = true;
        }
    }
    if (!known)
        online_.append(Entry{client, entry});
    announceOnlineList();
}

void Relay::announceOnlineList(bool publish) {
    const QList<Entry> everybody = everyOnline();
    // The everybody line is position 0, so position n is everyOnline()'s entry n-1, which matches
    // lastListSeen starting with 0.
    QStringList lines{kEverybody};
    for (const Entry& entry : everybody)
        lines.append(entry.text);
    const QString message = kOnlineList + lines.join(QStringLiteral("\r\n"));
    // Only desks on the list receive it; connected desks not yet logged in do not.
    for (const Entry& entry : online_) {
        // A queued list that was never handed out is stale now: only the newest one counts.
        const auto mailbox = mailboxes_.find(entry.client);
        if (mailbox == mailboxes_.end())
            continue;
        std::erase_if(mailbox->pending, [](const QString& m) { return m.startsWith(kOnlineList); });
        post(entry.client, message);
    }
    // This server's whole part is published each time, never just the change.
    if (publish && link_)
        link_->publishOnline(ownOnline());
}

void Relay::sendToEverybody(quint64 sender, const QString& message) {
    if (link_)
        link_->publishToEverybody(message);
    bool senderOnline = false;
    for (const Entry& entry : online_) {
        post(entry.client, message);
        senderOnline = senderOnline || entry.client == sender;
    }
    // The sender gets its own broadcast back even when it is not on the list.
    if (!senderOnline)
        post(sender, message);
}

void Relay::sendToPosition(quint64 sender, const QString& position, const QString& message) {
    bool isNumber = false;
    // The position is trimmed before parsing; a non-number or an unknown sender drops the message
    // silently.
    const int index = position.trimmed().toInt(&isNumber);
    const auto mailbox = mailboxes_.constFind(sender);
    if (!isNumber || mailbox == mailboxes_.constEnd())
        return;
    if (index == 0) {
        sendToEverybody(sender, message);
        return;
    }
    // A sender never handed a list has an empty lastListSeen, so every position but 0 is dropped.
    if (index < 0 || index >= mailbox->lastListSeen.size())
        return;
    // The addressee gets the message behind op_sd2hos, through the link when the number belongs to
    // another server.
    postAnywhere(mailbox->lastListSeen.at(index), kAddressed + message);
}
