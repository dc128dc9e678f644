#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The main menu as a table: the map of every function of the program. The main window builds its
// menu bar from it, and the rights administration offers the module names taken from it.
struct MenuEntry {
    QString caption;        // "&1.使用单位"; an empty caption is a separator
    QString shortcut;       // key sequence text, "" for none
    int pictureButton = 0;  // the desk's picture button (1 to 7) that stands for the entry, 0 for none
};

struct MainMenu {
    QString caption;  // "&A.系统设定"
    QList<MenuEntry> entries;
};

const QList<MainMenu>& MainMenuMap();

// The module name of a menu caption: the caption without its prefix of an ampersand, a letter or
// digit and a full stop, cut to maxLength characters ("&1.使用单位" gives "使用单位").
QString ModuleNameOf(const QString& caption, int maxLength = 30);

// A menu entry that a picture button of the desk stands for.
struct PictureButtonEntry {
    QString menuCaption;
    QString entryCaption;
    QString buttonCaption;  // "5. 班次管理": the button's number and the entry's module name
};
// The picture buttons' entries, in button order.
QList<PictureButtonEntry> PictureButtonEntries();

// The names the rights administration can grant: every entry of the menus "&A.系统设定" to
// "&F.辅助系统" except separators and "&9.退出系统", in menu order, at most 40 characters each.
QStringList GrantableModules();

namespace menu {

inline const QString SystemMenu = QStringLiteral("&A.系统设定");
inline const QString Organisation = QStringLiteral("&1.使用单位");
inline const QString Bays = QStringLiteral("&2.卡位设定");
inline const QString Fares = QStringLiteral("&3.各站票价");
inline const QString Buses = QStringLiteral("&4.客车信息");
inline const QString Routes = QStringLiteral("&5.行车线路");
inline const QString OperatorRights = QStringLiteral("&6.操作权限");
inline const QString Parameters = QStringLiteral("&7.系统参数");
inline const QString Autorun = QStringLiteral("&8.自动运行");
inline const QString Quit = QStringLiteral("&9.退出系统");
inline const QString TicketMenu = QStringLiteral("&B.票务系统");
inline const QString ShiftRegistration = QStringLiteral("&1.售票登记");
inline const QString SaleDesk = QStringLiteral("&2.售票系统");
inline const QString GateCheck = QStringLiteral("&3.检票系统");
inline const QString Inspection = QStringLiteral("&4.安检系统");
inline const QString TripSheet = QStringLiteral("&6.车次日结");
inline const QString Departures = QStringLiteral("&8.报班情况");
inline const QString Timetable = QStringLiteral("&A.班次管理");
inline const QString ReportMenu = QStringLiteral("&C.报表系统");
inline const QString TodaySoldTickets = QStringLiteral("&1.今日售出车票记录");
inline const QString TodayBoardedTickets = QStringLiteral("&2.今日乘车车票记录");
inline const QString DailySoldTickets = QStringLiteral("&5.各日售出车票记录");
inline const QString DailyDepartedTickets = QStringLiteral("&6.各日发车车票记录");
inline const QString AccountingPeriods = QStringLiteral("&F.财务期间结算汇总");
inline const QString TodayTripSheets = QStringLiteral("&G.今日各车次结算单");
inline const QString PastTripSheets = QStringLiteral("&H.往日各车次结算单");
inline const QString OverboardedTripSheets = QStringLiteral("&R.上车数大于售票数");
inline const QString AuxiliaryMenu = QStringLiteral("&F.辅助系统");
inline const QString ChangePassword = QStringLiteral("&1.操作密码更改");
inline const QString OperationLog = QStringLiteral("&2.系统操作日志");
inline const QString Messaging = QStringLiteral("&3.信息互通系统");
inline const QString LockScreen = QStringLiteral("&7.暂时离开锁定");
inline const QString AboutMenu = QStringLiteral("&G.关于");

}  // namespace menu
