/*
 * Drives the inspection window through the main window's menu as the inspector would, with real
 * widgets and a PDF file as the printer's target. Every dialog the window opens is modal, so each
 * test plants whenShown timers before triggering the menu entry. Each timer waits for its dialog
 * to become the active modal widget, runs its checks and closes it. The trigger returns once the
 * window itself is closed, and the database is then read back through the administrator's
 * connection.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>

#include "inspection/clickable_label.h"
#include "inspection/inspection_modules.h"
#include "inspection/inspection_settings.h"
#include "inspection/inspection_settings_dialog.h"
#include "inspection/inspection_settings_row.h"
#include "inspection/inspection_window.h"
#include "inspection/pass_notice_panel.h"
#include "inspection/reason_dialog.h"
#include "inspection/record_sheet.h"
#include "printing/form_printer.h"
#include "shell/desk_printing.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "tests/inspection/inspection_station.h"
#include "tests/support/desk_window.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"

namespace {

// Runs `work` once on the modal dialog of type Dialog when it comes up, while the watch lives.
template <typename Dialog>
std::unique_ptr<QTimer> whenShown(std::function<void(Dialog&)> work, bool& ran) {
    // The caller keeps the returned timer alive while the dialog may come up. `ran` is captured by
    // reference, so it must be declared before the timer to outlive it.
    auto watch = std::make_unique<QTimer>();
    // Polling works because the modal dialog's own event loop still delivers these timeouts.
    watch->setInterval(20);
    QTimer* timer = watch.get();
    QObject::connect(timer, &QTimer::timeout, [timer, work = std::move(work), &ran] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // Stopped before the work because the work may open further modal dialogs, whose event
        // loops would otherwise fire this timer again and re-run the work.
        timer->stop();
        // Set before the work, so an assertion that ends the work early still records that the
        // dialog came up.
        ran = true;
        work(*dialog);
    });
    watch->start();
    return watch;
}

}  // namespace

// The inspector 4001 of the demo station at a logged-in workstation with the inspection's menu
// entry.
class InspectionWindowTest : public InspectionStation {
  protected:
    // Adds a main window logged in as the inspector to the station's desks, with the inspection
    // modules registered so the menu carries the entry.
    void SetUp() override {
        InspectionStation::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(printFolder.isValid());
        station = std::make_unique<DeskWindow>(fixture, prompter);
        RegisterInspectionModules(*station->window, *station->window);
        ASSERT_TRUE(station->logIn(kInspector, QStringLiteral("1234")))
            << prompter.errors.join(u'\n').toStdString();
    }

    RecordingPrompter prompter;
    std::unique_ptr<DeskWindow> station;
    QTemporaryDir printFolder;
};

// The station has no settings yet: the editor comes up first and stores them though it is
// cancelled. The inspector picks bus 12302, fails item 3 with a click on its mark, writes the
// reason from the reason line, saves and prints the record sheet; the notice stays off.
TEST_F(InspectionWindowTest, PickFailWriteTheReasonSaveAndPrintTheRecordSheet) {
    MainWindow& main = *station->window;
    const QString pdf = printFolder.filePath(QStringLiteral("record-sheet.pdf"));
    main.printing().formPrinter().setTarget(pdf);
    QAction* entry = main.menuAction(menu::TicketMenu, menu::Inspection);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());

    bool editorShown = false;
    // The editor comes up first because the station has no settings row yet. Its eleven entries
    // are the ten check items and the footnote.
    const auto editorWatch = whenShown<InspectionSettingsDialog>(
        [](InspectionSettingsDialog& editor) {
            ASSERT_EQ(editor.entryList->count(), 11);
            EXPECT_EQ(editor.entryList->item(0)->text(), u"第1行  例检项目");
            EXPECT_EQ(editor.entryList->item(9)->text(), u"第10行 例检项目");
            EXPECT_EQ(editor.entryList->item(10)->text(), u"备注栏说明");
            EXPECT_EQ(editor.titleEdit->text(), u"广东省汽车客运班车报班安全例检记录表");
            // Cancelling still leaves the settings row stored, as the count after the trigger
            // shows.
            editor.cancelButton->click();
        },
        editorShown);
    const QString requirement3 = InspectionSettings::defaults().requirements[2];
    bool reasonShown = false;
    const auto reasonWatch = whenShown<ReasonDialog>(
        [&](ReasonDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"检验不合格原因");
            EXPECT_EQ(dialog.memo->toPlainText(), requirement3 + QStringLiteral("??存在问题"));
            dialog.memo->setPlainText(QStringLiteral("传动轴中间轴承松旷"));
            // A reject must leave the dialog open; only the OK button closes it and makes the
            // written text the reason.
            dialog.reject();
            EXPECT_TRUE(dialog.isVisible()) << "only 确定 closes the reason dialog";
            dialog.okButton->click();
        },
        reasonShown);
    bool worked = false;
    const auto windowWatch = whenShown<InspectionWindow>(
        [&](InspectionWindow& window) {
            EXPECT_EQ(window.windowTitle(), u"客车安检系统");
            RecordSheet& sheet = *window.sheet;
            EXPECT_EQ(sheet.names[2]->text(), u"传动系");
            EXPECT_FALSE(window.printSheetButton->isEnabled());
            // Typing the bus number and pressing Return picks the bus; with no open inspection for
            // it, the window starts a new sheet.
            QTest::keyClicks(window.busBox->lineEdit(), QStringLiteral("12302"));
            QTest::keyClick(window.busBox->lineEdit(), Qt::Key_Return);
            EXPECT_EQ(window.stateMark->text(), u"新单");
            EXPECT_EQ(window.driverEdit->text(), u"刘海 赵明");
            EXPECT_EQ(window.attendantEdit->text(), u"跟车员");

            // marks[2] is item 3; one click fails it, and with it the whole sheet.
            QTest::mouseClick(sheet.marks[2], Qt::LeftButton);
            EXPECT_EQ(sheet.marks[2]->text(), u"×");
            EXPECT_EQ(sheet.resultLine->text(), u"1、安全例检结果：   合格（      ）    不合格（  √  ）");
            // Opens the reason dialog holding item 3's gathered requirement, which the reason
            // watch replaces with the written reason.
            QTest::mouseClick(sheet.reasonLine, Qt::LeftButton);
            EXPECT_EQ(sheet.reasonLine->text(), u"2、不合格原因：传动轴中间轴承松旷");

            // A failed sheet with its reasons written saves without a question. The window then
            // edits the stored inspection, and only the record sheet may print.
            window.saveButton->click();
            EXPECT_EQ(window.stateMark->text(), u"改单");
            EXPECT_TRUE(window.printSheetButton->isEnabled());
            EXPECT_TRUE(window.previewSheetButton->isEnabled());
            EXPECT_FALSE(window.printNoticeButton->isEnabled());
            EXPECT_FALSE(window.previewNoticeButton->isEnabled());
            EXPECT_EQ(sheet.timeLine->text().left(5), u"检验时间：");

            window.printSheetButton->click();
            EXPECT_EQ(sheet.width(), RecordSheet::kWidth) << "the sheet is back to its screen size";
            // Closing the window ends its modal loop, so the trigger below returns.
            window.reject();
            worked = true;
        },
        worked);
    // Blocks while the editor and then the window are up; the three watches do all the work
    // inside.
    entry->trigger();

    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(reasonShown);
    ASSERT_TRUE(worked) << prompter.errors.join(u'\n').toStdString();
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from 客车检查设定表")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(QStringLiteral("select 客车编号,检验员,检验结果,离站时间 from 客车安检")),
              QStringList{QStringLiteral("12302|赵强|0|88:88")});
    // OK3 is the failed item 3, and ZJGStr holds the whole reason line with its prefix.
    EXPECT_EQ(rows(QStringLiteral("select AllOK,OK2,OK3,OK4,ZJGStr from 客车安检表")),
              QStringList{QStringLiteral("0|1|0|1|2、不合格原因：传动轴中间轴承松旷")});
}

// On pre-printed forms the notice prints only its number, bus, inspector and time: the titles,
// captions, underlines and the copy note are on the paper already.
TEST_F(InspectionWindowTest, OnPreprintedFormsTheNoticePrintsOnlyWhatChanges) {
    // The station built in SetUp read the parameters before this change, so it is rebuilt below.
    run(QStringLiteral("update 系统参数表 set 套打安检通知单=1"));
    // With a stored settings row the editor does not come up, so the window is the only modal
    // widget.
    InspectionSettingsRow(admin->server).readOrStore(InspectionSettings::defaults());
    station = std::make_unique<DeskWindow>(fixture, prompter);
    RegisterInspectionModules(*station->window, *station->window);
    ASSERT_TRUE(station->logIn(kInspector, QStringLiteral("1234")))
        << prompter.errors.join(u'\n').toStdString();
    MainWindow& main = *station->window;
    const QString pdf = printFolder.filePath(QStringLiteral("notice.pdf"));
    main.printing().formPrinter().setTarget(pdf);

    bool worked = false;
    const auto windowWatch = whenShown<InspectionWindow>(
        [&](InspectionWindow& window) {
            window.busBox->setEditText(kBus);
            QTest::keyClick(window.busBox, Qt::Key_Return);
            // No mark was clicked, so the sheet passes and the save enables the notice's print
            // button.
            window.saveButton->click();
            ASSERT_TRUE(window.printNoticeButton->isEnabled());
            window.printNoticeButton->click();
            const PassNoticePanel& notice = *window.notice;
            for (const QWidget* element : notice.fixedElements)
                EXPECT_TRUE(element->isHidden());
            for (const QLabel* variable : {notice.number, notice.bus, notice.inspector, notice.time})
                EXPECT_FALSE(variable->isHidden());
            // The number keeps its caption because this notice comes from a new save, not a
            // reload.
            EXPECT_TRUE(notice.number->text().startsWith(u"编号：R31-00000000"));
            EXPECT_EQ(notice.bus->text(), kBus);
            EXPECT_EQ(notice.inspector->text(), u"赵强");
            window.reject();
            worked = true;
        },
        worked);
    main.menuAction(menu::TicketMenu, menu::Inspection)->trigger();
    ASSERT_TRUE(worked);
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}
