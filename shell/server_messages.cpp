/*
 * Turns the texts the server relays into actions on the workstation. routeServerReply first
 * matches whole replies: the summary notice, a re-login, the console going down and the execution
 * mode. Anything else goes to handleServerCommand, which splits off a nine-character command word
 * and takes the rest as its argument. Every effect goes through WorkstationActions. The shared
 * Session carries state from one message to the next: the lock flag, the count of console-off
 * replies and the own-echo record, which keeps this desk from acting on its own broadcast quit,
 * shutdown or refresh.
 */
#include "shell/server_messages.h"

#include <QLocale>
#include <QRegularExpression>

#include "common/format_stamp.h"
#include "shell/notice.h"
#include "shell/session.h"

namespace {

// The console-off count is reset only when an online list arrives, so 61 "ConSrvNowOff" replies
// with no list between them end the program.
constexpr int kRelayDownLimit = 60;
const QString kQuit = QStringLiteral("请你退出!");
const QString kShutDown = QStringLiteral("请你关机!");

}  // namespace

ServerMessages::ServerMessages(Session& session, WorkstationActions& actions)
    : session_(session), actions_(actions) {}

void ServerMessages::routeServerReply(const QString& reply) {
    if (reply.isEmpty())
        return;
    if (reply == u"Star_Hzing") {
        actions_.showSummaryNotice();
    } else if (reply == u"HzIsFinish") {
        actions_.closeSummaryNotice();
    } else if (reply == u"NeedReLogin") {
        actions_.registerWithServer();
        actions_.notify(kNoticeWarning,
                        QStringLiteral("网络意外断线了，系统自动重试连接！如反复提示，则重连不成功。"));
    } else if (reply == u"ConSrvNowOff") {
        relayDown();
    } else if (reply == u"ExeMode1" || reply == u"ExeMode0") {
        // Only the two exact texts get here, and "ExeMode1" alone turns single-step mode on.
        session_.connection.singleStepMode = reply == u"ExeMode1";
        actions_.refreshStatusBar();
    } else {
        try {
            handleServerCommand(reply);
        } catch (...) {
            // A command that cannot be carried out is dropped; the poll goes on.
        }
    }
}

void ServerMessages::handleServerCommand(const QString& text) {
    // For example, "op_allrefLed" gives the word "op_allref" and the argument "Led". A text
    // shorter than nine characters is its own word with an empty argument.
    const QString word = text.left(9);
    const QString argument = text.mid(9);
    if (word == u"op_Settim") {
        // The system locale's short format is tried first, then ISO with milliseconds. If neither
        // parses, the clock is left alone.
        QDateTime moment = QLocale::system().toDateTime(argument, QLocale::ShortFormat);
        if (!moment.isValid())
            moment = QDateTime::fromString(argument, Qt::ISODateWithMs);
        if (moment.isValid())
            actions_.setClock(moment);
    } else if (word == u"op_LockOK") {
        session_.relay.lockGranted = true;
    } else if (word == u"op_allref") {
        actions_.refreshDataset(argument);
    } else if (word == u"op_addcom") {
        onlineListArrived(argument);
    } else if (word == u"op_sd2hos") {
        // Quit and shutdown that arrive as an argument act without the own-echo check that the
        // bare texts below go through.
        if (argument == kQuit) {
            actions_.closeMainWindow();
        } else if (argument == kShutDown) {
            actions_.shutDownComputer();
        } else {
            actions_.appendMessageLine(argument);
        }
    } else if (text == kQuit) {
        if (!session_.relay.isOwnEcho(text))
            actions_.endProgram();
    } else if (text == u"IsServerd") {
        actions_.abortMessage(
            QStringLiteral("当前不是使用\"") + session_.connection.host +
            QStringLiteral(
                "\"服务器！\n此服务器仅作数据备件份。\n\n请重新运行本软件，并确认当前在用的服务器。"));
        actions_.endProgram();
    } else if (text == kShutDown) {
        if (!session_.relay.isOwnEcho(text)) {
            actions_.disarmExitQuestion();
            actions_.shutDownComputer();
        }
    } else if (text.startsWith(kDeskReportPrefix)) {
        actions_.deskReported(text.mid(kDeskReportPrefix.size()));
    } else if (word == u"Refleshdb") {
        if (!session_.relay.isOwnEcho(text))
            masterDataRefresh(argument);
    } else {
        // An unknown command word lands here too, and is shown as a message line.
        actions_.appendMessageLine(text);
    }
}

void ServerMessages::onlineListArrived(const QString& lines) {
    // An arriving online list is taken as a sign that the console is back, so relayDown counts
    // from zero again.
    session_.relay.consoleOffCount = 0;
    const qsizetype before = actions_.onlineList().size();
    // Any line ending splits entries. Trailing empty entries are dropped so that a final newline
    // does not count as a desk.
    QStringList entries = lines.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!entries.isEmpty() && entries.last().isEmpty())
        entries.removeLast();
    actions_.setOnlineList(entries);
    // The welcome shows only when the list grew, and it names the last entry. For example, a list
    // of 3 that becomes 4 welcomes entry 4.
    if (entries.size() > before && !entries.isEmpty()) {
        actions_.notify(kNoticeInfoPlain,
                        QStringLiteral("欢迎\r\r ") +
                            FormatStamp(stamp::ChineseDateTime, QDateTime::currentDateTime()) + u'\r' +
                            entries.last() + QStringLiteral("  登陆了!"));
    }
    actions_.refreshStatusBar();
}

void ServerMessages::relayDown() {
    // The count goes up before the test, so the 61st reply in a row ends the program.
    const int count = ++session_.relay.consoleOffCount;
    if (count > kRelayDownLimit) {
        actions_.endProgram();
        return;
    }
    actions_.showStatusText(StatusPanel::Online, QStringLiteral("失去控制台"));
    // The warning and the relay attempt come only on counts 1, 9, 17, … 57. The counts between
    // only update the status panel. The warning number is count/8+1, so count 9 shows the second
    // warning.
    if (count % 8 != 1)
        return;
    const QStringList online = actions_.onlineList();
    if (online.size() > 1) {
        // The desk responsible is the second online entry, or the last one when the second is
        // "〖LED播音员〗". This desk runs the relay only if its operator name is part of that entry.
        const QString responsible = online.at(1) == u"〖LED播音员〗" ? online.last() : online.at(1);
        if (!session_.user.name.isEmpty() && responsible.contains(session_.user.name))
            actions_.runConsoleRelay();
    }
    actions_.notify(
        kNoticeError,
        QStringLiteral("第") + QString::number(count / 8 + 1) + QStringLiteral("次警告！") +
            QStringLiteral("\r\n\r\n服务器控制台已被关闭！\r\n客户端数据将受影响！\r\n\r\n"
                           "系统将自动重启动控制台，如仍然提示，请通知管理员到服务器主机处查看原因。"));
}

QString ServerMessages::shownNameOfTag(const QString& tag) {
    // A linear lookup. An unknown tag gives "", which masterDataRefresh reads as "not a master
    // table".
    static const QList<std::pair<QString, QString>> names = {
        {QStringLiteral("_Systempara"), QStringLiteral("_系统参数信息库")},
        {QStringLiteral("_stabus"), QStringLiteral("_班次开停(报班)信息库")},
        {QStringLiteral("_tkPrices"), QStringLiteral("_各站点及票价信息库")},
        {QStringLiteral("_roads"), QStringLiteral("_行车线路(沿途可售站点)信息库")},
        {QStringLiteral("_station"), QStringLiteral("_检票口信息库")},
        {QStringLiteral("_Busdb"), QStringLiteral("_客车信息库")},
        {QStringLiteral("_Led"), QStringLiteral("_今日发车(报班)信息库")},
    };
    for (const auto& [known, shown] : names) {
        if (known == tag)
            return shown;
    }
    return {};
}

void ServerMessages::masterDataRefresh(const QString& tag) {
    // An unknown tag is ignored before any reload is asked for. A reload that returns false shows
    // no notice.
    if (shownNameOfTag(tag).isEmpty())
        return;
    if (actions_.reloadMasterTable(tag)) {
        actions_.notify(kNoticeInfoPlain, QStringLiteral("刷新数据完成") + shownNameOfTag(tag));
    }
}
