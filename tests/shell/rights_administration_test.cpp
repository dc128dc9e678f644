/*
 * Exercises RightsAdministration and OperatorEditor, the logic behind the rights window, against a
 * demo server fixture. Each change is confirmed by logging in afresh and passing the module gate.
 * Administration connects one logged-in desk to two client datasets, the operator list and the
 * chosen operator's rights rows, and both objects share them. choose moves the operator dataset to
 * a code, and followOperator then reloads the rights rows for that operator. Server refusals
 * surface as ServerError, while window refusals come back as outcomes and prompter messages.
 */
#include <gtest/gtest.h>

#include "common/sql.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "shell/menu_map.h"
#include "shell/module_gate.h"
#include "shell/operation_log.h"
#include "shell/operator_editor.h"
#include "shell/rights_administration.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"

namespace {

const QString kDemoPassword = QStringLiteral("1234");

// The rights window's logic as the given operator, with the module's rights as the gate gave them.
struct Administration {
    // Members are built in declaration order. The desk is therefore logged in before the datasets
    // and before the two objects that take its server and session.
    Administration(const ServerFixture& fixture, const QString& code, const QString& password)
        : desk(fixture, code, password),
          operators(provider::Operators),
          rights(provider::OperatorRights),
          admin(desk.server, desk.session, desk.prompter, operators, rights),
          editor(desk.server, desk.session, desk.prompter, operators, rights,
                 [this](const QString& text) { relayed << text; }) {
        // The rights are set as if the gate had admitted the desk with every right. Tests that
        // need a right missing clear it afterwards.
        desk.session.module.rights = ModuleRights{true, true, true, true, true, true};
        // open loads the datasets before any operator is chosen.
        admin.open();
    }

    void choose(const QString& code) {
        // findRecord positions the operator dataset on the code. The followOperator call then
        // reloads the rights rows for that operator.
        ASSERT_TRUE(operators.findRecord(QStringLiteral("操作员代号"), true, code)) << code.toStdString();
        admin.followOperator();
    }
    QStringList modules() {
        QStringList names;
        // Record numbers start at 1, so the loop runs from 1 to recordCount inclusive.
        for (int row = 1; row <= rights.recordCount(); ++row) {
            rights.setRecNo(row);
            names << rights.text(QStringLiteral("模块名称"));
        }
        return names;
    }

    LoggedInDesk desk;
    ClientDataSet operators;
    ClientDataSet rights;
    RightsAdministration admin;
    OperatorEditor editor;
    QStringList relayed;
};

// What the next login of `code` finds at the gate for a module.
bool nextLoginEnters(const ServerFixture& fixture, const QString& code, const QString& caption,
                     ModuleRights* rights = nullptr) {
    // A fresh desk with the demo password sees only what the server stored, not what the rights
    // window holds in its datasets.
    LoggedInDesk desk(fixture, code, kDemoPassword);
    OperationLog log(desk.server, desk.session, QStringLiteral("desk"));
    const bool admitted = ModuleGate(desk.server, desk.session, desk.prompter, log).admit(caption);
    // rights is optional. When given, it receives the session's rights after the gate has run, and
    // those are all false after a refusal.
    if (rights != nullptr)
        *rights = desk.session.module.rights;
    return admitted;
}

class Rights : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString(); }
    ServerFixture fixture{ServerFixture::Options{.demo = true}};
};

TEST_F(Rights, SelectAllAddsExactlyTheMissingModulesInMenuOrderAndTheNextLoginSeesThem) {
    Administration window(fixture, QStringLiteral("0000"), QStringLiteral("admin"));
    window.choose(QStringLiteral("1001"));
    const QStringList before = window.modules();
    // The demo fixture gives 1001 three rights rows, none of them for the module checked next.
    ASSERT_EQ(before.size(), 3);
    EXPECT_FALSE(nextLoginEnters(fixture, QStringLiteral("1001"), QStringLiteral("&2.卡位设定")));

    // grantAll appends only the modules 1001 lacks, in GrantableModules order after the existing
    // rows. The next login finds each new row with every right.
    window.admin.grantAll(GrantableModules());
    const QStringList after = window.modules();
    EXPECT_EQ(after.size(), GrantableModules().size());
    // The three existing rows keep their places ahead of the added ones.
    EXPECT_EQ(after.mid(0, 3), before);
    QStringList added = GrantableModules();
    for (const QString& module : before)
        added.removeOne(module);
    EXPECT_EQ(after.mid(3), added);
    ModuleRights rights;
    EXPECT_TRUE(nextLoginEnters(fixture, QStringLiteral("1001"), QStringLiteral("&2.卡位设定"), &rights));
    EXPECT_TRUE(rights.canAdd && rights.canEdit && rights.canDelete && rights.canFind && rights.canPrint);
}

TEST_F(Rights, GrantingToAnAdministratorStoresNothing) {
    // 9999 is an administrator logging in with the fixture's admin password. The chosen operator
    // 0000 is also an administrator.
    Administration window(fixture, QStringLiteral("9999"), ServerFixture::kAdminPassword);
    window.choose(QStringLiteral("0000"));
    // Granting one module and granting all each show the full-rights information once and write no
    // row.
    window.admin.grant(QStringLiteral("卡位设定"));
    window.admin.grantAll(GrantableModules());
    EXPECT_TRUE(window.modules().isEmpty());
    EXPECT_EQ(window.desk.prompter.informations,
              QStringList(2, QStringLiteral("[管理员]是“系统管理员”其已拥有全权。")));
    EXPECT_TRUE(window.desk.server
                    .open(provider::Query, QStringLiteral("select * from 操作权限 where 操作员代号='0000'"))
                    .rows.isEmpty());
}

TEST_F(Rights, SettingAndClearingRightsReachesTheNextLogin) {
    Administration window(fixture, QStringLiteral("0000"), QStringLiteral("admin"));
    window.choose(QStringLiteral("1001"));
    window.admin.grant(QStringLiteral("报班情况"));

    // A whole column false, one cell back to true, then the module's whole row.
    window.admin.setColumn(QStringLiteral("删除权"), false);
    ASSERT_TRUE(window.rights.findRecord(QStringLiteral("模块名称"), true, QStringLiteral("售票系统")));
    // toggleCell flips the delete right only in the current row, so only that module gets it back.
    window.admin.toggleCell(QStringLiteral("删除权"));
    ModuleRights rights;
    // Each check is a separate login, so it reads the stored rows.
    ASSERT_TRUE(nextLoginEnters(fixture, QStringLiteral("1001"), QStringLiteral("&2.售票系统"), &rights));
    EXPECT_TRUE(rights.canDelete);
    ASSERT_TRUE(nextLoginEnters(fixture, QStringLiteral("1001"), QStringLiteral("&1.售票登记"), &rights));
    EXPECT_FALSE(rights.canDelete);
    EXPECT_TRUE(rights.canAdd);

    ASSERT_TRUE(window.rights.findRecord(QStringLiteral("模块名称"), true, QStringLiteral("报班情况")));
    // setRow(false) clears every right of the current row, but the row still admits the operator.
    window.admin.setRow(false);
    ASSERT_TRUE(nextLoginEnters(fixture, QStringLiteral("1001"), QStringLiteral("&8.报班情况"), &rights));
    EXPECT_FALSE(rights.canAdd || rights.canEdit || rights.canDelete || rights.canFind || rights.canPrint);

    // removeOne drops the current row, so the gate now refuses that module. removeAll then empties
    // the whole list.
    window.admin.removeOne();
    EXPECT_FALSE(nextLoginEnters(fixture, QStringLiteral("1001"), QStringLiteral("&8.报班情况")));
    window.admin.removeAll();
    EXPECT_TRUE(window.modules().isEmpty());
    EXPECT_FALSE(nextLoginEnters(fixture, QStringLiteral("1001"), QStringLiteral("&1.售票登记")));
}

TEST_F(Rights, WithoutTheEditRightNothingChanges) {
    Administration window(fixture, QStringLiteral("0000"), QStringLiteral("admin"));
    // canEdit is cleared after construction. Grant, removeAll and setColumn then all leave the
    // rows untouched, so three rows remain and the add right survives.
    window.desk.session.module.rights.canEdit = false;
    window.choose(QStringLiteral("1001"));
    window.admin.grant(QStringLiteral("卡位设定"));
    window.admin.removeAll();
    window.admin.setColumn(QStringLiteral("新增权"), false);
    EXPECT_EQ(window.modules().size(), 3);
    ModuleRights rights;
    ASSERT_TRUE(nextLoginEnters(fixture, QStringLiteral("1001"), QStringLiteral("&1.售票登记"), &rights));
    EXPECT_TRUE(rights.canAdd);
}

TEST_F(Rights, ANewOperatorCopiesTheRightsOfTheFirstOtherOperatorWithTheRoleAndLogsInWithThePassword) {
    Administration window(fixture, QStringLiteral("0000"), QStringLiteral("admin"));
    // add stores the operator, copies the rights of the first other operator with the same role,
    // and hands the password to the server. The quote is part of the password.
    ASSERT_EQ(window.editor.add({QStringLiteral("1003"), QStringLiteral("赵敏"), QStringLiteral("售票员"),
                                 QStringLiteral("s3cret'")}),
              OperatorEditor::Outcome::Saved);
    ClientDataSet copied(provider::Query);
    copied.setCommandText(
        QStringLiteral("select 模块名称 from 操作权限 where 操作员代号='1003' order by 模块名称"));
    copied.open(window.desk.server);
    // Three rows were copied, matching the seller model's three.
    EXPECT_EQ(copied.recordCount(), 3);
    // The password went to the server's own store, never into a statement or a row.
    LoggedInDesk newcomer(fixture, QStringLiteral("1003"), QStringLiteral("s3cret'"));
    EXPECT_EQ(newcomer.session.user.name, u"赵敏");

    // A role that nobody else holds: no model, no rights; the new operator is not their own model.
    ASSERT_EQ(window.editor.add({QStringLiteral("5001"), QStringLiteral("周安"), QStringLiteral("调度员"),
                                 QStringLiteral("pw5001")}),
              OperatorEditor::Outcome::Saved);
    // No other operator holds this role, and the new operator is not used as their own model, so
    // nothing is copied.
    EXPECT_EQ(window.editor.copyRights(QStringLiteral("5001"), QStringLiteral("调度员")),
              OperatorEditor::Outcome::NoModel);
    window.choose(QStringLiteral("5001"));
    EXPECT_TRUE(window.modules().isEmpty());

    // Copying again onto an operator who has rights is refused.
    EXPECT_EQ(window.editor.copyRights(QStringLiteral("1003"), QStringLiteral("售票员")),
              OperatorEditor::Outcome::RightsNotEmpty);
    EXPECT_EQ(window.desk.prompter.informations.last(), u"只有操作权限为空才能用此功能。");
}

TEST_F(Rights, TheEditorRefusesEmptyFieldsTakenCodesAndANewOperatorWithoutAPassword) {
    Administration window(fixture, QStringLiteral("0000"), QStringLiteral("admin"));
    const QString password = QStringLiteral("pw");
    const struct {
        OperatorEntry entry;
        OperatorEditor::Outcome outcome;
        const char16_t* message;
    } cases[] = {
        {{QString(), QStringLiteral("某人"), QStringLiteral("售票员"), password},
         OperatorEditor::Outcome::MissingCode,
         u"操作员代号不能为空!"},
        {{QStringLiteral("7001"), QString(), QStringLiteral("售票员"), password},
         OperatorEditor::Outcome::MissingName,
         u"操作员姓名不能为空!"},
        {{QStringLiteral("7001"), QStringLiteral("某人"), QStringLiteral("售票员"), QString()},
         OperatorEditor::Outcome::MissingPassword,
         u"新操作员的密码不能为空!"},
        {{QStringLiteral("1002"), QStringLiteral("某人"), QStringLiteral("售票员"), password},
         OperatorEditor::Outcome::CodeTaken,
         u"本操作员代号已有人用,请更改!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window.editor.add(c.entry), c.outcome);
        // Each refusal leaves its message as the latest error.
        EXPECT_EQ(window.desk.prompter.errors.last(), QString::fromUtf16(c.message));
    }
    // None of the refused entries wrote a row.
    EXPECT_TRUE(window.desk.server
                    .open(provider::Query, QStringLiteral("select * from 操作员 where 操作员代号='7001'"))
                    .rows.isEmpty());
    // The server keeps to the same rule for anybody's password.
    EXPECT_THROW(window.desk.server.setPassword(QStringLiteral("1002"), QString()), ServerError);
    // 1002 still logs in with the demo password, so the refused call changed nothing.
    EXPECT_EQ(LoggedInDesk(fixture, QStringLiteral("1002"), kDemoPassword).session.user.name, u"王芳");
}

// Only the administrator adds operators (each with a password) or makes an administrator; the
// server refuses a seller's own statement for it too.
TEST_F(Rights, ASellerAddsNoOperatorAndMakesNoAdministrator) {
    Administration window(fixture, QStringLiteral("1001"), kDemoPassword);
    // A seller gets AddRefused and its message, and the server also rejects a direct insert
    // statement.
    EXPECT_FALSE(window.editor.passwordEditable());
    EXPECT_EQ(
        window.editor.add({QStringLiteral("7001"), QStringLiteral("某人"), QStringLiteral("售票员"), {}}),
        OperatorEditor::Outcome::AddRefused);
    EXPECT_EQ(window.desk.prompter.errors.last(), OperatorEditor::kAddRefused);
    EXPECT_THROW(window.desk.server.execute(QStringLiteral(
                     "insert into 操作员 (操作员代号,操作员姓名,操作员职务) values('7001','某人','售票员')")),
                 ServerError);

    window.choose(QStringLiteral("1002"));
    // Saving 1002 with the administrator role is refused in the window.
    EXPECT_EQ(window.editor.save(
                  {QStringLiteral("1002"), QStringLiteral("王芳"), Operator::kAdministratorRole, {}}),
              OperatorEditor::Outcome::RoleRefused);
    EXPECT_EQ(window.desk.prompter.errors.last(), OperatorEditor::kRoleRefused);
    const wire::DataSet roles = window.desk.server.open(
        provider::Query, QStringLiteral("select 操作员职务 from 操作员 where 操作员代号 in ('1002','7001')"));
    // Only 1002's row is found, with its role unchanged, so no 7001 row was inserted.
    ASSERT_EQ(roles.rows.size(), 1);
    EXPECT_EQ(roles.rows[0][0].toString(), u"售票员");
}

// Operators are the administrator's to keep: the server refuses a seller's save, and the session
// stays as it was. The administrator's own new name reaches the session and the other desks.
TEST_F(Rights, OnlyTheAdministratorEditsOperatorsAndTheirOwnNameReachesTheOtherDesks) {
    Administration seller(fixture, QStringLiteral("1001"), kDemoPassword);
    seller.choose(QStringLiteral("1001"));
    // The seller's save reaches the server and is rejected there, so the ServerError escapes from
    // save.
    EXPECT_THROW(seller.editor.save({QStringLiteral("1001"), QStringLiteral("李红梅"),
                                     QStringLiteral("售票员"), QStringLiteral("ignored")}),
                 ServerError);
    // When the save fails, the session keeps the old name and nothing is relayed.
    EXPECT_EQ(seller.desk.session.user.name, u"李红");
    EXPECT_TRUE(seller.relayed.isEmpty());

    Administration window(fixture, QStringLiteral("0000"), QStringLiteral("admin"));
    window.choose(QStringLiteral("0000"));
    ASSERT_EQ(window.editor.save({QStringLiteral("0000"), QStringLiteral("管理员甲"),
                                  Operator::kAdministratorRole, QString()}),
              OperatorEditor::Outcome::Saved);
    EXPECT_EQ(window.desk.session.user.name, u"管理员甲");
    // The rename is relayed once, as op_reuser followed by the code in corner brackets and the new
    // name.
    EXPECT_EQ(window.relayed, QStringList{QStringLiteral("op_reuser〖0000〗管理员甲")});
    // An empty password box keeps the password.
    EXPECT_EQ(LoggedInDesk(fixture, QStringLiteral("0000"), QStringLiteral("admin")).session.user.name,
              u"管理员甲");
    // The session's password is also left untouched.
    EXPECT_EQ(window.desk.session.user.password, u"admin");
}

TEST_F(Rights, NobodyDeletesThemselvesTheLastAdministratorOrASellerWithTickets) {
    Administration window(fixture, QStringLiteral("9999"), ServerFixture::kAdminPassword);
    window.choose(QStringLiteral("9999"));
    // The argument lists the users at other desks. With none listed, deleting the chosen operator,
    // who is the one logged in, is still refused.
    EXPECT_FALSE(window.admin.deleteOperator({}));
    EXPECT_EQ(window.desk.prompter.errors.last(), RightsAdministration::kOwnRecord);

    // Another desk has 1002 at work.
    window.choose(QStringLiteral("1002"));
    // An entry in the form 〖code〗name that matches the chosen operator blocks the delete as
    // online.
    EXPECT_FALSE(window.admin.deleteOperator({QStringLiteral("〖1002〗王芳")}));
    EXPECT_EQ(window.desk.prompter.informations.last(), RightsAdministration::kDeleteOnline);

    // A sold ticket that names 1002 as seller blocks deleting 1002.
    window.desk.server.execute(
        QStringLiteral("insert into 已售车票 (票号,售票员,车次,乘车日期,座位号,数量,标志) "
                       "values('030900010101','1002','0001','2026-03-09','01',1,'正常')"));
    EXPECT_FALSE(window.admin.deleteOperator({}));
    EXPECT_EQ(window.desk.prompter.errors.last(), RightsAdministration::kHasSales);

    window.choose(QStringLiteral("1001"));
    // 1001 has no sales and is not online, so it is deleted after a confirmation question that
    // names the operator. Its rights rows go with it, and it can no longer log in.
    EXPECT_TRUE(window.admin.deleteOperator({}));
    EXPECT_EQ(window.desk.prompter.questions.last(), u"操作员:[李红]\r确实要删除此操作员资料吗?");
    EXPECT_TRUE(window.desk.server
                    .open(provider::Query, QStringLiteral("select * from 操作权限 where 操作员代号='1001'"))
                    .rows.isEmpty());
    EXPECT_THROW(LoggedInDesk(fixture, QStringLiteral("1001"), kDemoPassword), ServerError);

    window.choose(QStringLiteral("0000"));
    // Deleting administrator 0000 is allowed while 9999 remains.
    EXPECT_TRUE(window.admin.deleteOperator({}));

    // 9999 is now the only administrator; a seller with the delete right may not remove them.
    Administration seller(fixture, QStringLiteral("1002"), kDemoPassword);
    seller.choose(QStringLiteral("9999"));
    // A seller's desk with full module rights still cannot delete the last administrator.
    EXPECT_FALSE(seller.admin.deleteOperator({}));
    EXPECT_EQ(seller.desk.prompter.errors.last(), RightsAdministration::kLastAdministrator);
}

}  // namespace
