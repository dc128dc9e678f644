/*
 * Checks how a menu caption becomes a module name and how ModuleGate admits an operator into a
 * module. The gate checks the server's rights rows and copies the matching rights into the
 * session. The file also checks OperationLog, which writes one row per module visit to the
 * server's log table. Finally it checks the pure toolbar helpers that map each action to the right
 * it needs and each mode to its enabled buttons. Gate tests run against a fresh demo server
 * fixture.
 */
#include <gtest/gtest.h>

#include "common/sql.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/menu_map.h"
#include "shell/module_gate.h"
#include "shell/operation_log.h"
#include "shell/tool_actions.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"

namespace {

const QString kSeller = QStringLiteral("1001");
const QString kDemoPassword = QStringLiteral("1234");

// Reads back one operator's log rows, oldest entry first. The code is quoted through sqlText.
wire::DataSet logRows(AppServer& server, const QString& code) {
    return server.open(
        provider::Query,
        QStringLiteral("select 操作模块,操作机器,进入时间,退出时间 from 操作记录 where 操作员代号=") +
            sqlText(code) + QStringLiteral(" order by 进入时间"));
}

class Gate : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString(); }

    // Builds a new log and gate on every call, so each admission starts from the desk's current
    // session.
    bool enter(LoggedInDesk& desk, const QString& caption) {
        OperationLog log(desk.server, desk.session, QStringLiteral("desk-7"));
        return ModuleGate(desk.server, desk.session, desk.prompter, log).admit(caption);
    }

    ServerFixture fixture{ServerFixture::Options{.demo = true}};
};

// ModuleNameOf drops the leading accelerator, the digit or letter, and its dot.
TEST(MenuMap, ModuleNamesDropThePrefixAndTheGrantableListFollowsTheMenus) {
    EXPECT_EQ(ModuleNameOf(QStringLiteral("&1.使用单位")), u"使用单位");
    EXPECT_EQ(ModuleNameOf(QStringLiteral("&A.班次管理")), u"班次管理");
    const QStringList modules = GrantableModules();
    EXPECT_EQ(modules.first(), u"使用单位");
    EXPECT_EQ(modules.last(), u"暂时离开锁定");
    // The exit item and empty captions are never offered as grantable modules.
    EXPECT_FALSE(modules.contains(QStringLiteral("退出系统")));
    EXPECT_FALSE(modules.contains(QString()));
    EXPECT_TRUE(modules.contains(QStringLiteral("自动运行")));
    EXPECT_TRUE(modules.contains(QStringLiteral("保管当班登记及结算")));
    // These two modules must stay next to each other, in this order.
    EXPECT_EQ(modules.indexOf(QStringLiteral("售票登记")) + 1, modules.indexOf(QStringLiteral("售票系统")));
    QStringList distinct = modules;
    // removeDuplicates returns how many entries it removed, so zero proves every name appears
    // once.
    EXPECT_EQ(distinct.removeDuplicates(), 0);
}

// The administrator gets every right even where no rights row exists, and no information prompt
// appears.
TEST_F(Gate, TheAdministratorEntersEverywhereWithEveryRightEvenWithoutRows) {
    LoggedInDesk admin(fixture, QStringLiteral("0000"), QStringLiteral("admin"));
    ASSERT_TRUE(admin.session.user.isAdministrator());
    for (const QString& caption : {QStringLiteral("&4.数据维护操作"), QStringLiteral("&6.操作权限")}) {
        EXPECT_TRUE(enter(admin, caption)) << caption.toStdString();
        const ModuleRights& rights = admin.session.module.rights;
        EXPECT_TRUE(rights.open && rights.canAdd && rights.canEdit && rights.canDelete && rights.canFind &&
                    rights.canPrint);
    }
    EXPECT_TRUE(admin.prompter.informations.isEmpty());
}

TEST_F(Gate, ASellerEntersOnlyWhereARightsRowExistsAndTakesItsRights) {
    // A separate administrator desk clears two of the seller's rights before the seller logs in.
    // The gate must therefore copy the row's own values rather than assume full rights.
    LoggedInDesk(fixture, QStringLiteral("0000"), QStringLiteral("admin"))
        .server.execute(QStringLiteral(
            "update 操作权限 set 删除权=0,打印权=0 where 操作员代号='1001' and 模块名称='售票登记'"));
    LoggedInDesk seller(fixture, kSeller, kDemoPassword);

    ASSERT_TRUE(enter(seller, QStringLiteral("&1.售票登记")));
    const ModuleRights& rights = seller.session.module.rights;
    EXPECT_TRUE(rights.open && rights.canAdd && rights.canEdit && rights.canFind);
    EXPECT_FALSE(rights.canDelete);
    EXPECT_FALSE(rights.canPrint);
    EXPECT_EQ(seller.session.module.name, u"售票登记");

    // A refused entry shows kRefusal once and leaves every right false, so rights from an earlier
    // module do not carry over.
    EXPECT_FALSE(enter(seller, QStringLiteral("&6.操作权限")));
    EXPECT_EQ(seller.prompter.informations, QStringList{ModuleGate::kRefusal});
    EXPECT_FALSE(seller.session.module.rights.open);
    EXPECT_FALSE(seller.session.module.rights.canAdd);
}

TEST_F(Gate, EnteringOpensOneLogRowThatLeavingCloses) {
    LoggedInDesk seller(fixture, kSeller, kDemoPassword);
    const QDateTime entered(QDate(2026, 3, 9), QTime(8, 5, 7));
    OperationLog log(seller.server, seller.session, QStringLiteral("desk-7"));
    log.logModuleEntry(QStringLiteral("售座情况"), entered);

    wire::DataSet rows = logRows(seller.server, kSeller);
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][0].toString(), u"售座情况");
    EXPECT_EQ(rows.rows[0][1].toString(), u"desk-7");
    // Times are stored as month-day,hour:minute.second. An open row shows the entry date and the
    // in-progress marker in its exit column.
    EXPECT_EQ(rows.rows[0][2].toString(), u"03-09,08:05.07");
    EXPECT_EQ(rows.rows[0][3].toString(), u"03-09,正操作中...");

    // A second entry closes the first row before it opens its own.
    log.logModuleEntry(QStringLiteral("售票系统"), entered.addSecs(60));
    log.logModuleExit(entered.addSecs(125));
    rows = logRows(seller.server, kSeller);
    ASSERT_EQ(rows.rows.size(), 2);
    // The first row was closed at the time of the second entry: 08:05:07 plus 60 s.
    EXPECT_EQ(rows.rows[0][3].toString(), u"03-09,08:06.07");
    EXPECT_EQ(rows.rows[1][0].toString(), u"售票系统");
    // The exit comes 125 s after the first entry, which gives 08:07:12. Leaving also resets the
    // session's module name.
    EXPECT_EQ(rows.rows[1][3].toString(), u"03-09,08:07.12");
    EXPECT_EQ(seller.session.module.name, OpenModule::kNone);

    // Leaving twice writes nothing more.
    log.logModuleExit(entered.addSecs(500));
    // With no module open, the second exit has nothing to close, so the stored time stays the
    // same.
    EXPECT_EQ(logRows(seller.server, kSeller).rows[1][3].toString(), u"03-09,08:07.12");
}

// Both the module name and the machine name contain single quotes and must come back unchanged.
TEST_F(Gate, AModuleNameWithAQuoteIsLoggedAsTyped) {
    LoggedInDesk admin(fixture, QStringLiteral("0000"), QStringLiteral("admin"));
    OperationLog(admin.server, admin.session, QStringLiteral("o'brien's desk"))
        .logModuleEntry(QStringLiteral("报班'情况"));
    const wire::DataSet rows = logRows(admin.server, QStringLiteral("0000"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][0].toString(), u"报班'情况");
    EXPECT_EQ(rows.rows[0][1].toString(), u"o'brien's desk");
}

// Filter shares Find's refusal. Chart and Close need no right, so their refusal is empty even when
// every right is missing.
TEST(ToolActions, EachButtonNeedsItsRightAndTheModesEnableTheirButtons) {
    const ModuleRights none;
    const ModuleRights all{true, true, true, true, true, true};
    const struct {
        ToolAction action;
        const char16_t* refusal;
    } cases[] = {
        {ToolAction::Add, u"对不起，您无“新增”操作权限!!"},
        {ToolAction::Edit, u"对不起，您无“修改”操作权限!!"},
        {ToolAction::Delete, u"对不起，您无“删除”操作权限!!"},
        {ToolAction::Find, u"对不起，您无“查询”操作权限!!"},
        {ToolAction::Filter, u"对不起，您无“查询”操作权限!!"},
        {ToolAction::Print, u"对不起，您无“打印”操作权限!!"},
        {ToolAction::Chart, u""},
        {ToolAction::Close, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolRefusal(c.action, none), QString::fromUtf16(c.refusal));
        EXPECT_EQ(ToolRefusal(c.action, all), QString());
    }
    using Enabled = std::array<bool, kToolActionCount>;
    // Closed disables every button. In the three open modes the seventh entry stays off and the
    // eighth stays on. ReadOnly also turns off the first three entries, and NoDelete turns off
    // only the third.
    EXPECT_EQ(ToolButtonsEnabled(ToolbarMode::Closed), (Enabled{}));
    EXPECT_EQ(ToolButtonsEnabled(ToolbarMode::Full),
              (Enabled{true, true, true, true, true, true, false, true}));
    EXPECT_EQ(ToolButtonsEnabled(ToolbarMode::ReadOnly),
              (Enabled{false, false, false, true, true, true, false, true}));
    EXPECT_EQ(ToolButtonsEnabled(ToolbarMode::NoDelete),
              (Enabled{true, true, false, true, true, true, false, true}));
}

}  // namespace
