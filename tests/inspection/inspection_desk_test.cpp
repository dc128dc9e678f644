#include <gtest/gtest.h>

#include "common/sql.h"
#include "inspection/bus_inspection_status.h"
#include "inspection/inspection_settings_row.h"
#include "tests/inspection/inspection_station.h"
#include "tests/support/qt_print.h"

namespace {

const QString kPassedLine = QStringLiteral("1、安全例检结果：   合格（  √  ）    不合格（      ）");
const QString kFailedLine = QStringLiteral("1、安全例检结果：   合格（      ）    不合格（  √  ）");
const QString kReasonPrefix = QStringLiteral("2、不合格原因：");
const QString kAskForReasons = QStringLiteral("需要录入检验不合格的原因！\r\r现在就录入吗？");

QString marksOf(const InspectionDesk& desk) {
    QString marks;
    for (int n = 1; n <= 10; ++n)
        marks += desk.results().mark(n);
    return marks;
}

}  // namespace

class InspectionDeskTest : public InspectionStation {};

// A bus without an open inspection starts a new one, all passed; saving it stores the sheet with
// the inspector, the owner as driver and the placeholder attendant, and numbers it. The desk then
// edits what it stored, so a second save changes that inspection instead of adding one.
TEST_F(InspectionDeskTest, ANewPassedInspectionIsStoredNumberedAndPrintable) {
    auto desk = openDesk();
    desk->pickBus(kBus);
    EXPECT_EQ(desk->mode(), InspectionDesk::Mode::New);
    EXPECT_EQ(desk->recordNumber(), 0);
    EXPECT_EQ(marksOf(*desk), QStringLiteral("○○○○○○○○○○"));
    EXPECT_EQ(desk->results().resultLine(), kPassedLine);
    EXPECT_EQ(desk->boxes().driver, u"刘海 赵明");
    EXPECT_EQ(desk->boxes().attendant, u"跟车员");
    EXPECT_FALSE(desk->recordSheetPrintable());

    EXPECT_EQ(desk->save(), AfterSave::Nothing);
    EXPECT_TRUE(inspector->prompter.errors.isEmpty()) << inspector->prompter.errors.join(u'\n').toStdString();
    EXPECT_TRUE(inspector->prompter.questions.isEmpty());
    EXPECT_TRUE(desk->recordSheetPrintable());
    EXPECT_TRUE(desk->noticePrintable());

    const QStringList stored = rows(QStringLiteral(
        "select 安检单号,客车编号,检验日期,检验员,驾驶员,跟车员,检验结果,离站时间,明细表号 from 客车安检"));
    ASSERT_EQ(stored.size(), 1);
    const QString number = stored.first().section(u'|', 0, 0);
    const QString id = stored.first().section(u'|', 8, 8);
    EXPECT_EQ(stored.first().section(u'|', 1, 7),
              QStringLiteral("12302|2008年05月07日09时05分|赵强|黄志强|跟车员|1|88:88"));
    EXPECT_EQ(rows(QStringLiteral(
                  "select ID,AllOK,OK1,OK2,OK3,OK4,OK5,OK6,OK7,OK8,OK9,OK10,ZJGStr from 客车安检表")),
              QStringList{id + QStringLiteral("|1|1|1|1|1|1|1|1|1|1|1|") + kReasonPrefix});

    EXPECT_EQ(desk->mode(), InspectionDesk::Mode::Editing);
    EXPECT_EQ(QString::number(desk->recordNumber()), id);
    EXPECT_EQ(desk->notice().number,
              QStringLiteral("编号：R31-") + QString::number(number.toInt()).rightJustified(10, u'0'));
    EXPECT_EQ(desk->notice().bus, kBus);
    EXPECT_EQ(desk->notice().inspector, u"赵强");
    EXPECT_EQ(desk->notice().time, u"2008年05月07日09时05分");
    EXPECT_EQ(desk->notice().title1, parameters.inspectionTitle1);
    EXPECT_EQ(desk->timeLine(), u"检验时间：2008年05月07日09时05分");
    EXPECT_EQ(desk->unitLine(), QStringLiteral("例检单位名称：") + parameters.inspectingUnit);

    desk->boxes().attendant = QStringLiteral("陈小林");
    EXPECT_EQ(desk->save(), AfterSave::Nothing);
    EXPECT_EQ(rows(QStringLiteral("select 安检单号,跟车员 from 客车安检")),
              QStringList{number + QStringLiteral("|陈小林")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from 客车安检表")), u"1");
}

// The notice's number: the station's prefix and ten digits. A new save always writes the caption;
// loaded again it gives way to blanks when the notices are printed onto pre-printed forms.
TEST_F(InspectionDeskTest, TheNumberTextFollowsThePrefixAndThePreprintedForms) {
    struct Case {
        bool preprinted;
        const char16_t* loaded;
    };
    for (const Case& c : {Case{false, u"编号：R31-0000000042"}, Case{true, u"      R31-0000000042"}}) {
        SCOPED_TRACE(c.preprinted);
        run(QStringLiteral("delete from 客车安检"));
        parameters.inspectionNumberPrefix = QStringLiteral("R31-");
        parameters.inspectionOnPreprintedForms = c.preprinted;
        auto desk = openDesk();
        desk->pickBus(kBus);
        ASSERT_EQ(desk->save(), AfterSave::Nothing);
        EXPECT_TRUE(desk->notice().number.startsWith(u"编号：R31-00000000"))
            << desk->notice().number.toStdString();

        run(QStringLiteral("update 客车安检 set 安检单号=42"));
        desk->pickBus(kBus);
        EXPECT_EQ(desk->notice().number, QString::fromUtf16(c.loaded));
    }
}

// Each click on a mark turns it over. While the sheet is failed the clicked item's requirement
// joins the pending reasons, even when that item turned back to passed; once all pass they go.
TEST_F(InspectionDeskTest, MarkClicksTurnTheItemsAndGatherTheirRequirements) {
    auto desk = openDesk();
    desk->pickBus(kBus);
    ASSERT_EQ(desk->save(), AfterSave::Nothing);
    ASSERT_TRUE(desk->recordSheetPrintable());
    const auto& requirement = desk->settings().requirements;
    const QString problem = QStringLiteral("??存在问题");

    desk->toggleMark(3);
    EXPECT_EQ(marksOf(*desk), QStringLiteral("○○×○○○○○○○"));
    EXPECT_EQ(desk->results().resultLine(), kFailedLine);
    EXPECT_EQ(desk->results().pendingReasons(), requirement[2] + problem);
    EXPECT_FALSE(desk->recordSheetPrintable());
    EXPECT_FALSE(desk->noticePrintable());

    desk->toggleMark(5);
    EXPECT_EQ(desk->results().pendingReasons(), requirement[2] + problem + requirement[4] + problem);

    desk->toggleMark(3);
    EXPECT_EQ(marksOf(*desk), QStringLiteral("○○○○×○○○○○"));
    EXPECT_EQ(desk->results().resultLine(), kFailedLine);
    EXPECT_EQ(desk->results().pendingReasons(),
              requirement[2] + problem + requirement[4] + problem + requirement[2] + problem);

    desk->toggleMark(5);
    EXPECT_EQ(marksOf(*desk), QStringLiteral("○○○○○○○○○○"));
    EXPECT_EQ(desk->results().resultLine(), kPassedLine);
    EXPECT_TRUE(desk->results().pendingReasons().isEmpty());
}

// A failed sheet saved without reasons asks for them; No leaves every print button off. The reason
// dialog gets the gathered requirements once; with reasons written the next save updates the same
// inspection and allows the record sheet, never the notice.
TEST_F(InspectionDeskTest, AFailedSheetNeedsReasonsBeforeItsRecordSheetPrints) {
    auto desk = openDesk();
    desk->pickBus(kBus);
    desk->toggleMark(4);
    inspector->prompter.answer = false;
    EXPECT_EQ(desk->save(), AfterSave::Nothing);
    EXPECT_EQ(inspector->prompter.questions, QStringList{kAskForReasons});
    EXPECT_FALSE(desk->recordSheetPrintable());
    EXPECT_FALSE(desk->noticePrintable());
    EXPECT_EQ(rows(QStringLiteral("select 检验结果 from 客车安检")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("select AllOK,OK3,OK4,OK5,ZJGStr from 客车安检表")),
              QStringList{QStringLiteral("0|1|0|1|") + kReasonPrefix});

    inspector->prompter.answer = true;
    EXPECT_EQ(desk->save(), AfterSave::OpenReasonDialog);
    EXPECT_EQ(desk->takeReasonsForEditing(), desk->settings().requirements[3] + QStringLiteral("??存在问题"));
    EXPECT_EQ(desk->takeReasonsForEditing(), u"");
    desk->setReasons(QStringLiteral("制动管路漏气"));
    EXPECT_EQ(desk->results().reasonLine(), kReasonPrefix + QStringLiteral("制动管路漏气"));

    inspector->prompter.questions.clear();
    EXPECT_EQ(desk->save(), AfterSave::Nothing);
    EXPECT_TRUE(inspector->prompter.questions.isEmpty());
    EXPECT_TRUE(desk->recordSheetPrintable());
    EXPECT_FALSE(desk->noticePrintable());
    EXPECT_EQ(rows(QStringLiteral("select ZJGStr from 客车安检表")),
              QStringList{kReasonPrefix + QStringLiteral("制动管路漏气")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from 客车安检")), u"1");
}

// Picking a bus with an open inspection, on another desk, edits it with what was stored; once the
// bus has left (the settlement sheet wrote its departure time) the next pick starts a new one.
TEST_F(InspectionDeskTest, AnOpenInspectionIsEditedUntilTheBusLeaves) {
    {
        auto first = openDesk();
        first->pickBus(kBus);
        first->toggleMark(7);
        first->setReasons(QStringLiteral("减振器漏油"));
        ASSERT_EQ(first->save(), AfterSave::Nothing);
    }
    const QString id = value(QStringLiteral("select 明细表号 from 客车安检"));
    run(QStringLiteral("update 客车安检 set 驾驶员=") + sqlText(u"孙立") +
        QStringLiteral(" where 客车编号=") + sqlText(kBus));

    auto desk = openDesk();
    desk->pickBus(kBus);
    EXPECT_EQ(desk->mode(), InspectionDesk::Mode::Editing);
    EXPECT_EQ(QString::number(desk->recordNumber()), id);
    EXPECT_EQ(marksOf(*desk), QStringLiteral("○○○○○○×○○○"));
    EXPECT_EQ(desk->results().resultLine(), kFailedLine);
    EXPECT_EQ(desk->results().reasonLine(), kReasonPrefix + QStringLiteral("减振器漏油"));
    EXPECT_EQ(desk->boxes().driver, u"孙立");
    EXPECT_EQ(desk->timeLine(), u"检验时间：2008年05月07日09时05分");

    desk->toggleMark(7);
    ASSERT_EQ(desk->save(), AfterSave::Nothing);
    run(QStringLiteral("update 客车安检 set 离站时间=") + sqlText(u"09:30") +
        QStringLiteral(" where 检验结果=1"));
    clock.moment = clock.moment.addSecs(3600);

    desk->pickBus(kBus);
    EXPECT_EQ(desk->mode(), InspectionDesk::Mode::New);
    EXPECT_EQ(desk->recordNumber(), 0);
    EXPECT_EQ(desk->boxes().driver, u"刘海 赵明");
    ASSERT_EQ(desk->save(), AfterSave::Nothing);
    EXPECT_EQ(rows(QStringLiteral("select 检验日期,离站时间 from 客车安检 order by 安检单号")),
              (QStringList{QStringLiteral("2008年05月07日09时05分|09:30"),
                           QStringLiteral("2008年05月07日10时05分|88:88")}));
}

// Only a passed inspection that is still open counts.
TEST_F(InspectionDeskTest, ABusPassedInspectionWhileItsPassedInspectionIsOpen) {
    struct Case {
        const char* scene;
        QString statement;
        bool passed;
    };
    const QString insert = QStringLiteral(
        "insert into 客车安检 (客车编号,检验日期,检验员,驾驶员,跟车员,检验结果,离站时间,明细表号) values(");
    const auto row = [&](const char16_t* result, const char16_t* departure) {
        return insert + sqlText(kBus) + QStringLiteral(",'','','','',") + QString::fromUtf16(result) +
               QStringLiteral(",") + sqlText(QString::fromUtf16(departure)) + QStringLiteral(",0)");
    };
    const Case cases[] = {
        {"no inspection", QString(), false},
        {"passed and open", row(u"1", u"88:88"), true},
        {"failed and open", row(u"0", u"88:88"), false},
        {"passed and closed", row(u"1", u"09:30"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        run(QStringLiteral("delete from 客车安检"));
        if (!c.statement.isEmpty())
            run(c.statement);
        EXPECT_EQ(BusPassedInspection(inspector->server, kBus), c.passed);
        EXPECT_FALSE(BusPassedInspection(inspector->server, QStringLiteral("12301")));
    }
}

// While another desk holds "AJLock" a new inspection is not stored and nothing is said; the print
// buttons stay off, and saving again once the lock is free stores it. The lock is given back.
TEST_F(InspectionDeskTest, ARefusedLockStoresNothing) {
    const int mode = parameters.lockMode == 1 ? 1 : 0;
    ASSERT_TRUE(admin->server.lock(mode, QStringLiteral("AJLock")));
    auto desk = openDesk();
    desk->pickBus(kBus);
    EXPECT_EQ(desk->save(), AfterSave::Nothing);
    EXPECT_TRUE(inspector->prompter.errors.isEmpty());
    EXPECT_TRUE(inspector->prompter.questions.isEmpty());
    EXPECT_FALSE(desk->recordSheetPrintable());
    EXPECT_EQ(desk->mode(), InspectionDesk::Mode::New);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 客车安检")), u"0");
    EXPECT_EQ(value(QStringLiteral("select count(*) from 客车安检表")), u"0");

    admin->server.unlock(mode, QStringLiteral("AJLock"));
    EXPECT_EQ(desk->save(), AfterSave::Nothing);
    EXPECT_TRUE(desk->recordSheetPrintable());
    EXPECT_EQ(value(QStringLiteral("select count(*) from 客车安检")), u"1");
    EXPECT_TRUE(admin->server.lock(mode, QStringLiteral("AJLock")));
    admin->server.unlock(mode, QStringLiteral("AJLock"));
}

// A save needs the bus of the lookup; printing needs the right to print.
TEST_F(InspectionDeskTest, ASaveWithoutAPickedBusAndAPrintWithoutTheRightAreRefused) {
    auto desk = openDesk();
    desk->pickBus(QStringLiteral("99999"));
    EXPECT_EQ(desk->save(), AfterSave::FocusBus);
    EXPECT_EQ(inspector->prompter.errors, QStringList{QStringLiteral("没有选择班车号，请选定一个车号！")});
    EXPECT_TRUE(desk->boxes().bus.isEmpty());
    EXPECT_EQ(value(QStringLiteral("select count(*) from 客车安检")), u"0");

    EXPECT_TRUE(desk->mayPrint());
    inspector->session.module.rights.canPrint = false;
    EXPECT_FALSE(desk->mayPrint());
    EXPECT_EQ(inspector->prompter.errors.last(), u"对不起，您无“打印”操作权限!!");
}

// The settings row is stored the first time it is missing, from the window's texts, whatever the
// editor does next; afterwards it is only read, and the editor's save changes every text of it.
TEST_F(InspectionDeskTest, TheSettingsRowIsStoredOnceAndSavedWhole) {
    auto desk = openDesk();
    EXPECT_FALSE(desk->loadCheckItems());
    InspectionSettingsRow row(inspector->server);
    EXPECT_FALSE(row.read().has_value());
    EXPECT_EQ(row.readOrStore(desk->settings()), InspectionSettings::defaults());
    EXPECT_EQ(row.readOrStore(desk->settings()), InspectionSettings::defaults());
    EXPECT_EQ(value(QStringLiteral("select count(*) from 客车检查设定表")), u"1");
    EXPECT_TRUE(desk->loadCheckItems());

    InspectionSettings edited = InspectionSettings::defaults();
    edited.title = QStringLiteral("青禾汽车站班车安全例检记录表");
    edited.names[2] = QStringLiteral("传动系统");
    edited.requirements[9] = QStringLiteral("配备三角木、消防锤和灭火器，且在有效期内。");
    edited.footnote = QStringLiteral("注：本表一式两份。");
    row.save(edited);
    EXPECT_EQ(row.read(), edited);
    ASSERT_TRUE(desk->loadCheckItems());
    EXPECT_EQ(desk->settings(), edited);
}
