/*
 * Drives the route-network master data windows end to end against a demo server fixture. Each test
 * logs one or two desks in, opens a grid from a menu, works a record form or the field editor,
 * then checks the prompter's messages, the grid and the rows the server stores. Modal forms are
 * worked through withForm, which queues the test's steps before the action that opens the form so
 * they run inside its modal loop. Typing and choosing set the widget and then emit the signal a
 * person's input would raise. Cross-desk tests poll the server with If_on_line until the broadcast
 * change shows.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include "common/sql.h"
#include "route_network/master_record_forms.h"
#include "route_network/network_modules.h"
#include "route_network/scheduled_trip_form.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/grid_dialogs.h"
#include "shell/grid_module.h"
#include "shell/grid_workspace.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "tests/route_network/stored_rows.h"
#include "tests/support/desk_window.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/wait_until.h"

namespace {

// Workstations of the demo station with the network modules installed, logged in as the
// administrator.
class MasterDataWindows : public ::testing::Test {
  protected:
    // A fixture that failed to start stops the test here with the server's failure text; gtest
    // skips the body after a fatal failure in SetUp.
    void SetUp() override { ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString(); }

    // Every desk shares the one fixture server but reports through its own prompter, so each
    // desk's messages are checked apart.
    std::unique_ptr<DeskWindow> desk(RecordingPrompter& prompter) {
        auto desk = std::make_unique<DeskWindow>(fixture, prompter);
        RegisterNetworkModules(*desk->window, *desk->window);
        // EXPECT, not ASSERT: gtest's fatal assertions only compile in functions returning void,
        // and this one returns the desk.
        EXPECT_TRUE(desk->logIn(QStringLiteral("0000"), QStringLiteral("admin")));
        return desk;
    }

    // Opens entries of the system menu only; the timetable and departures live under the ticket
    // menu and are triggered directly by the tests.
    static void open(MainWindow& window, const QString& entry) {
        window.menuAction(menu::SystemMenu, entry)->trigger();
        // A fatal failure here leaves only this helper, not the calling test.
        ASSERT_FALSE(window.workspace().grid()->isHidden());
    }

    // Runs `fill` on the record edit form once it is up, while `action` shows it.
    template <typename Form>
    static void withForm(const std::function<void()>& action, const std::function<void(Form&)>& fill) {
        // Stays false when `action` never showed a modal form of type Form, which the final check
        // reports.
        bool seen = false;
        // Queued with zero delay so it runs from the modal loop that `action` enters, while the
        // form is up.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            seen = true;
            // Makes the form the active window so focus, key clicks and focusWidget checks go to
            // it.
            QApplication::setActiveWindow(form);
            fill(*form);
            // A form that a failed step left up is closed, so the test goes on to report it.
            if (form->isVisible())
                form->reject();
        });
        action();
        EXPECT_TRUE(seen);
    }

    // What typing leaves behind: the text, and the edit's report that the person changed it.
    static void type(RecordEditForm& form, const QString& field, const QString& text) {
        // setText alone does not emit textEdited, so the form's handlers for a person's edits
        // would not run.
        QLineEdit* edit = form.edit(field);
        edit->setText(text);
        // The form reacts to this signal; for example the trip code typed as a100 reads back A100
        // afterwards.
        emit edit->textEdited(edit->text());
    }

    // Picks `text` from the drop-down list bound to `field`, as a click on it would.
    static void choose(RecordEditForm& form, const QString& field, const QString& text) {
        // The drop-down list is found by its object name, which equals the field name.
        auto* list = form.findChild<QComboBox*>(field);
        ASSERT_NE(list, nullptr) << field.toStdString();
        // findText gives -1 for an absent entry, which leaves no current index and fails the next
        // check.
        list->setCurrentIndex(list->findText(text));
        ASSERT_GE(list->currentIndex(), 0) << text.toStdString();
        // setCurrentIndex does not emit activated, and the form fills dependent fields only from
        // activated.
        emit list->activated(list->currentIndex());
    }

    // What a trip needs besides its code and time: a fare class, a default bus and a bay.
    static void chooseTripEssentials(RecordEditForm& form) {
        choose(form, QStringLiteral("票价类型"), QStringLiteral("三类价"));
        choose(form, QStringLiteral("默认客车"), QStringLiteral("12301"));
        choose(form, QStringLiteral("停靠站台"), QStringLiteral("01号卡位"));
    }

    // Finds the column by its header text rather than its position, because the fare grid shows
    // columns in a different visual order; a header that no column carries gives an empty string.
    static QString shown(MainWindow& window, int row, const QString& field) {
        QAbstractItemModel* model = window.workspace().grid()->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            // Compares against logical columns of the model, so the result does not depend on how
            // the header has moved them.
            if (model->headerData(column, Qt::Horizontal).toString() == field)
                return model->index(row, column).data().toString();
        }
        return QString();
    }

    // A fresh demo server per test, so rows added or deleted by one test do not reach another.
    ServerFixture fixture{{.demo = true}};
};

TEST_F(MasterDataWindows, ARouteEnteredOnOneDeskAppearsOnAnotherWithoutARestart) {
    RecordingPrompter prompterA;
    RecordingPrompter prompterB;
    auto deskA = desk(prompterA);
    auto deskB = desk(prompterB);
    // Desk B opens the grid first, so it holds the table before A adds to it.
    open(*deskB->window, menu::Routes);
    open(*deskA->window, menu::Routes);
    EXPECT_EQ(deskA->window->workspace().title(), u"行车路线设定");
    // The demo data has three routes.
    ASSERT_EQ(deskB->window->workspace().grid()->model()->rowCount(), 3);

    withForm<RouteForm>([&] { deskA->window->workspace().runToolAction(ToolAction::Add); },
                        [&](RouteForm& form) {
                            EXPECT_EQ(form.windowTitle(), u"行车线路信息");
                            EXPECT_TRUE(form.addButton->isEnabled());
                            type(form, QStringLiteral("线路编号"), QStringLiteral("1004"));
                            // Moving focus to the name field shows that field's help text in the
                            // help panel.
                            form.edit(QStringLiteral("线路名称"))->setFocus();
                            EXPECT_EQ(
                                form.helpPanel->text(),
                                u"设定行车路线的标识,如:广州班、中山班、桂林班。这个名称会打印在车票上。");
                            type(form, QStringLiteral("线路名称"), QStringLiteral("佛山班"));
                            type(form, QStringLiteral("沿途停靠站"), QStringLiteral("花都\\广州"));
                            // The save closes the form, so withForm has nothing left to reject.
                            form.saveButton->click();
                        });
    // An empty list means the save raised no refusal.
    EXPECT_TRUE(prompterA.informations.isEmpty()) << prompterA.informations.join(u'\n').toStdString();
    // The new route is appended as the last row, index 3.
    EXPECT_EQ(deskA->window->workspace().grid()->model()->rowCount(), 4);
    EXPECT_EQ(shown(*deskA->window, 3, QStringLiteral("线路名称")), u"佛山班");

    // The other desk takes the broadcast with its polls and shows the new row.
    ASSERT_TRUE(WaitUntil([&] {
        // Each poll is how a desk receives broadcasts; without polling desk B never sees the
        // change.
        deskB->window->sendToServer(QStringLiteral("If_on_line"));
        return deskB->window->workspace().grid()->model()->rowCount() == 4;
    }));
    EXPECT_EQ(shown(*deskB->window, 3, QStringLiteral("沿途停靠站")), u"花都\\广州");
    // The saving desk knows its own echo when it comes back and skips only that.
    ASSERT_TRUE(WaitUntil([&] {
        // Desk A keeps polling until its own change has come back; expectsEcho turning false shows
        // that echo was taken.
        deskA->window->sendToServer(QStringLiteral("If_on_line"));
        return !deskA->window->session().relay.expectsEcho();
    }));
    // Still four rows: the echo was skipped, not applied a second time.
    EXPECT_EQ(deskA->window->workspace().grid()->model()->rowCount(), 4);
}

TEST_F(MasterDataWindows, TheFareGridShowsTheClassesFromTheHighestAndAnEmptyFareIsStoredAsZero) {
    RecordingPrompter prompter;
    auto deskA = desk(prompter);
    open(*deskA->window, menu::Fares);
    QHeaderView* header = deskA->window->workspace().grid()->horizontalHeader();
    // Maps each visual position to its logical column, giving the order a person sees.
    QStringList order;
    for (int visual = 0; visual < header->count(); ++visual)
        order.append(deskA->window->workspace()
                         .grid()
                         ->model()
                         ->headerData(header->logicalIndex(visual), Qt::Horizontal)
                         .toString());
    // The stop code, stop name and distance come first, then the classes from the highest: visual
    // 3 holds the sixth class.
    EXPECT_EQ(order.mid(0, 4), (QStringList{QStringLiteral("站点编号"), QStringLiteral("站点名称"),
                                            QStringLiteral("路程"), QStringLiteral("六类价")}));
    // Counting down from visual 3, the sixth class, through to visual 8 gives the first class
    // last.
    EXPECT_EQ(order.at(8), u"一类价");

    deskA->window->workspace().grid()->selectRow(0);
    const QString code = shown(*deskA->window, 0, QStringLiteral("站点编号"));
    withForm<StopFareForm>([&] { deskA->window->workspace().runToolAction(ToolAction::Edit); },
                           [&](StopFareForm& form) {
                               // A form opened by Edit cannot add a new record.
                               EXPECT_FALSE(form.addButton->isEnabled());
                               // An empty text for the fifth class checks how an empty fare is
                               // stored.
                               type(form, QStringLiteral("五类价"), QString());
                               type(form, QStringLiteral("四类价"), QStringLiteral("33.5"));
                               form.saveButton->click();
                           });
    const wire::DataSet stored = deskA->window->session().connection.server->open(
        provider::Query,
        QStringLiteral("select 五类价, 四类价 from 票价表 where 站点编号='") + code + QStringLiteral("'"));
    ASSERT_EQ(stored.rows.size(), 1);
    // The empty fare is stored as 0, not as a null.
    EXPECT_EQ(stored.rows[0][0].toLongLong(), 0);
    // Fares are stored scaled by 10000: 33.5 × 10000 = 335000.
    EXPECT_EQ(stored.rows[0][1].toLongLong(), 335000);
    // The grid scales back, showing 33.5.
    EXPECT_EQ(shown(*deskA->window, 0, QStringLiteral("四类价")), u"33.5");
}

TEST_F(MasterDataWindows, ARouteInUseIsNotDeletedAndAnUnusedOneIs) {
    RecordingPrompter prompter;
    auto deskA = desk(prompter);
    open(*deskA->window, menu::Routes);
    deskA->window->workspace().grid()->selectRow(0);
    // Row 0 is a route that trips run, so the delete is refused.
    deskA->window->workspace().runToolAction(ToolAction::Delete);
    // The refusal names the trips that run the route.
    EXPECT_EQ(prompter.errors, QStringList{QStringLiteral("不能“删除”本线路，因为本线路已有行车安排!!\n"
                                                          "走本线路的车次：1101、1102、1103、1104、1105、"
                                                          "1106、1107、1108")});
    // The refused delete leaves the grid untouched.
    EXPECT_EQ(deskA->window->workspace().grid()->model()->rowCount(), 3);

    // Removing the trips of route 1003 straight on the server leaves that route unused.
    deskA->window->session().connection.server->execute(
        QStringLiteral("delete from 站台客车 where 行车线路='1003'"));
    // Row 2 is route 1003, as the final query shows.
    deskA->window->workspace().grid()->selectRow(2);
    deskA->window->workspace().runToolAction(ToolAction::Delete);
    // This time the delete goes through, both in the grid and on the server.
    EXPECT_EQ(deskA->window->workspace().grid()->model()->rowCount(), 2);
    EXPECT_TRUE(deskA->window->session()
                    .connection.server
                    ->open(provider::Query, QStringLiteral("select * from 行车线路表 where 线路编号='1003'"))
                    .rows.isEmpty());
}

TEST_F(MasterDataWindows, TheBusFormKeepsTheCardNumberOutOfReachAndMovesWithTheNavigatorKeys) {
    RecordingPrompter prompter;
    auto deskA = desk(prompter);
    open(*deskA->window, menu::Buses);
    deskA->window->workspace().grid()->selectRow(0);
    withForm<BusForm>([&] { deskA->window->workspace().runToolAction(ToolAction::Edit); },
                      [&](BusForm& form) {
                          // The card number is shown but cannot be typed into.
                          EXPECT_TRUE(form.edit(QStringLiteral("IC卡号"))->isReadOnly());
                          // Seat counts are capped at four characters.
                          EXPECT_EQ(form.edit(QStringLiteral("座位数"))->maxLength(), 4);
                          type(form, QStringLiteral("车主电话"), QStringLiteral("13800000000"));
                          // "+" moves to the next bus when the form was opened by Modify, saving first.
                          QTest::keyClick(form.edit(QStringLiteral("车主电话")), Qt::Key_Plus);
                          EXPECT_EQ(form.edit(QStringLiteral("客车编号"))->text(), u"12302");
                          // Rejecting after the move closes the form on 12302; the phone number
                          // typed on 12301 was already saved by the move.
                          form.reject();
                      });
    // Row 0 was bus 12301, and its stored phone is the one typed before the plus key.
    EXPECT_EQ(deskA->window->session()
                  .connection.server
                  ->open(provider::Query, QStringLiteral("select 车主电话 from 客车 where 客车编号='12301'"))
                  .rows.value(0)
                  .value(0)
                  .toString(),
              u"13800000000");
}

TEST_F(MasterDataWindows, ANewTripIsEnteredWithItsRouteAndBusAndGetsTheNeverSoldRuleWhenNoneIsChosen) {
    RecordingPrompter prompter;
    auto deskA = desk(prompter);
    deskA->window->menuAction(menu::TicketMenu, menu::Timetable)->trigger();
    ASSERT_EQ(deskA->window->workspace().title(), u"班次管理及报班");
    // The chart tool is enabled in the timetable and carries the refresh tooltip.
    EXPECT_TRUE(deskA->window->workspace().toolButton(ToolAction::Chart)->isEnabled());
    EXPECT_EQ(deskA->window->workspace().toolButton(ToolAction::Chart)->toolTip(), u"数据刷新");

    withForm<ScheduledTripForm>(
        [&] { deskA->window->workspace().runToolAction(ToolAction::Add); },
        [&](ScheduledTripForm& form) {
            QLineEdit* code = form.edit(QStringLiteral("车次"));
            EXPECT_FALSE(code->isReadOnly());
            // A letter first needs "00" last: the code becomes the refused one.
            type(form, QStringLiteral("车次"), QStringLiteral("A1B0"));
            emit code->editingFinished();
            EXPECT_EQ(prompter.informations.value(0),
                      u"后两位必须为00\n设为无座票班次时，必须字母开头，后两位为00  如：A100，AB00");
            // The refused code is replaced by 0000 rather than left as typed.
            EXPECT_EQ(code->text(), u"0000");
            // Lowercase typing is turned into uppercase by the form's reaction to textEdited.
            type(form, QStringLiteral("车次"), QStringLiteral("a100"));
            EXPECT_EQ(code->text(), u"A100");
            emit code->editingFinished();
            type(form, QStringLiteral("发车时间"), QStringLiteral("21:40"));
            auto* route = form.findChild<QComboBox*>(QStringLiteral("行车线路"));
            // Choosing route 1002 fills the route name and puts its stops into the help panel.
            route->setCurrentIndex(route->findText(QStringLiteral("1002")));
            emit route->activated(route->currentIndex());
            EXPECT_EQ(form.edit(QStringLiteral("线路名称"))->text(), u"深圳班");
            EXPECT_EQ(form.helpPanel->text(), u"东莞\\深圳");
            auto* bus = form.findChild<QComboBox*>(QStringLiteral("进站客车"));
            // Choosing the bus fills the driver field from that bus.
            bus->setCurrentIndex(bus->findText(QStringLiteral("12302")));
            emit bus->activated(bus->currentIndex());
            // Only the code, time, route, bus and essentials are set; the condition, start seat
            // and waybill fields stay empty.
            EXPECT_EQ(form.edit(QStringLiteral("司机"))->text(), u"刘海 赵明");
            chooseTripEssentials(form);
            form.saveButton->click();
        });
    // Reads back the new trip, including the fields the form left empty.
    const wire::DataSet stored = deskA->window->session().connection.server->open(
        provider::Query,
        QStringLiteral(
            "select 发车时间, 线路名称, 进站客车, 司机, 开停条件, 起始座号, 路单有效期 from 站台客车 "
            "where 车次='A100'"));
    ASSERT_EQ(stored.rows.size(), 1) << prompter.errors.join(u'\n').toStdString()
                                     << prompter.informations.join(u'\n').toStdString();
    QStringList cells;
    for (const QVariant& cell : stored.rows[0])
        cells.append(cell.toString());
    // For the empty fields the server stored E as the condition, 1 as the start seat and 1 as the
    // waybill validity.
    EXPECT_EQ(cells, (QStringList{QStringLiteral("21:40"), QStringLiteral("深圳班"), QStringLiteral("12302"),
                                  QStringLiteral("刘海 赵明"), QStringLiteral("E"), QStringLiteral("1"),
                                  QStringLiteral("1")}));
    // The desk's own timetable shows what was stored for the edits left empty.
    ClientDataSet& timetable = deskA->window->workspace().openModule()->dataSet();
    ASSERT_TRUE(timetable.findRecord(QStringLiteral("车次"), true, QStringLiteral("A100")));
    EXPECT_EQ(timetable.text(QStringLiteral("开停条件")), u"E");
    EXPECT_EQ(timetable.text(QStringLiteral("起始座号")), u"1");
    EXPECT_EQ(timetable.text(QStringLiteral("路单有效期")), u"1");
    // Extra-sale minutes left empty show as 0 in the desk's own dataset, not as an empty text.
    EXPECT_EQ(timetable.text(QStringLiteral("加售分钟")), u"0");

    // The same code again is refused and turns into the refused code; the trip is still new, so
    // another code can be typed, but not none.
    prompter.informations.clear();
    withForm<ScheduledTripForm>([&] { deskA->window->workspace().runToolAction(ToolAction::Add); },
                                [&](ScheduledTripForm& form) {
                                    type(form, QStringLiteral("车次"), QStringLiteral("A100"));
                                    type(form, QStringLiteral("发车时间"), QStringLiteral("22:00"));
                                    choose(form, QStringLiteral("行车线路"), QStringLiteral("1002"));
                                    chooseTripEssentials(form);
                                    // A100 is already taken, so this save is refused.
                                    form.saveButton->click();
                                    QLineEdit* code = form.edit(QStringLiteral("车次"));
                                    // The refused code turns into 0000.
                                    EXPECT_EQ(code->text(), u"0000");
                                    EXPECT_FALSE(code->isReadOnly());
                                    // An empty code is refused as well, raising the format
                                    // message.
                                    type(form, QStringLiteral("车次"), QString());
                                    form.saveButton->click();
                                    // The refused save keeps the form open.
                                    EXPECT_TRUE(form.isVisible());
                                    // A200 is free, so this save closes the form.
                                    type(form, QStringLiteral("车次"), QStringLiteral("A200"));
                                    form.saveButton->click();
                                });
    // Exactly two messages: the duplicate code, then the code format from the empty code.
    EXPECT_EQ(prompter.informations,
              (QStringList{QStringLiteral("[A100]该车次编号已被使用，请改用其它编号！"),
                           QStringLiteral("车次编号必须为4位，或全为数字，或字母开头后两位为00！")}));
    EXPECT_EQ(deskA->window->session()
                  .connection.server
                  ->open(provider::Query, QStringLiteral("select 发车时间 from 站台客车 where 车次='A200'"))
                  .rows.size(),
              1);
}

TEST_F(MasterDataWindows, AStopARouteListsIsKeptAndAnUnusedOneTakesItsFestivalFaresAlong) {
    RecordingPrompter prompter;
    auto deskA = desk(prompter);
    AppServer& server = *deskA->window->session().connection.server;
    // Stop 756 is added with a fare but no route runs to it.
    server.execute(QStringLiteral("insert into 票价表 (站点编号,站点名称,一类价) values('756','珠海',80)"));
    for (const QString& stop : {QStringLiteral("'755','深圳'"), QStringLiteral("'756','珠海'")}) {
        // Both stops get a festival fare, so each delete also shows what happens to the festival
        // table.
        server.execute(
            QStringLiteral("insert into 票价表节日 (调价日期,站点编号,站点名称,一类价) values('20270101',") +
            stop + QStringLiteral(",90)"));
    }
    open(*deskA->window, menu::Fares);
    // Counts a stop's rows in the given table; sqlText quotes the stop code for the query.
    const auto fareRows = [&](const QString& table, const QString& stop) {
        return server
            .open(provider::Query, QStringLiteral("select * from ") + table +
                                       QStringLiteral(" where 站点编号=") + sqlText(stop))
            .rows.size();
    };
    const auto deleteStop = [&](const QString& stop) {
        // findRecord makes the stop the current record, which the Delete action then acts on; a
        // fatal failure leaves only this lambda.
        ASSERT_TRUE(deskA->window->workspace().openModule()->dataSet().findRecord(QStringLiteral("站点编号"),
                                                                                  true, stop));
        deskA->window->workspace().runToolAction(ToolAction::Delete);
    };

    // Route 1002 runs to 深圳: the server keeps the stop and its festival fares and says why.
    deleteStop(QStringLiteral("755"));
    // Only one error so far: the refusal for 755, naming route 1002.
    ASSERT_EQ(prompter.errors.size(), 1);
    EXPECT_TRUE(prompter.errors.first().contains(u"1002")) << prompter.errors.first().toStdString();
    EXPECT_EQ(fareRows(QStringLiteral("票价表"), QStringLiteral("755")), 1);
    EXPECT_EQ(fareRows(QStringLiteral("票价表节日"), QStringLiteral("755")), 1);

    deleteStop(QStringLiteral("756"));
    // Still one error, so deleting 756 raised none.
    EXPECT_EQ(prompter.errors.size(), 1);
    for (const QString& table : {QStringLiteral("票价表"), QStringLiteral("票价表节日")})
        EXPECT_EQ(fareRows(table, QStringLiteral("756")), 0) << table.toStdString();
    // The grid now holds ten stops.
    EXPECT_EQ(deskA->window->workspace().grid()->model()->rowCount(), 10);
}

TEST_F(MasterDataWindows, ATripWithTicketsIsKeptAndOneWithoutIsDeleted) {
    RecordingPrompter prompter;
    auto deskA = desk(prompter);
    AppServer& server = *deskA->window->session().connection.server;
    // A ticket sold on trip 1101 makes that trip undeletable.
    server.execute(
        QStringLiteral("insert into 已售车票 (票号,车次,乘车日期,座位号,数量,标志) "
                       "values('000100000001','1101','2026-01-05','01',1,'售票')"));
    deskA->window->menuAction(menu::TicketMenu, menu::Timetable)->trigger();
    // The row count before any delete, to compare against afterwards.
    const int trips = deskA->window->workspace().grid()->model()->rowCount();
    // 1101 has the sold ticket and is refused; 1102 has none and is deleted.
    for (const QString& trip : {QStringLiteral("1101"), QStringLiteral("1102")}) {
        ASSERT_TRUE(deskA->window->workspace().openModule()->dataSet().findRecord(QStringLiteral("车次"),
                                                                                  true, trip));
        deskA->window->workspace().runToolAction(ToolAction::Delete);
    }
    // The refusal names the travel date of the sold ticket.
    EXPECT_EQ(prompter.errors, QStringList{QStringLiteral("不能“删除”本车次，因为本车次已有售票记录!!\n"
                                                          "售票的乘车日期：2026-01-05")});
    // Only 1102 went from the grid.
    EXPECT_EQ(deskA->window->workspace().grid()->model()->rowCount(), trips - 1);
    // Of the two trips only 1101 remains on the server.
    EXPECT_EQ(
        server
            .open(provider::Query, QStringLiteral("select 车次 from 站台客车 where 车次 in ('1101','1102')"))
            .rows.size(),
        1);
}

TEST_F(MasterDataWindows, ABusFormKeepsARefusedValueFocusedAndWritesNothing) {
    RecordingPrompter prompter;
    auto deskA = desk(prompter);
    open(*deskA->window, menu::Buses);
    deskA->window->workspace().grid()->selectRow(0);
    // A snapshot of every bus row, to show the refused save writes nothing at all.
    const QStringList before = StoredRows(deskA->server(), QStringLiteral("select * from 客车"));
    withForm<BusForm>([&] { deskA->window->workspace().runToolAction(ToolAction::Edit); },
                      [&](BusForm& form) {
                          // Text that is not a date in the purchase date field.
                          type(form, QStringLiteral("购买日期"), QStringLiteral("yesterd"));
                          // Focus is elsewhere when saving, so the focus check below shows the
                          // save moved it back to the refused field.
                          form.edit(QStringLiteral("车主姓名"))->setFocus();
                          form.saveButton->click();
                          EXPECT_TRUE(form.isVisible());
                          // The refused edit gets the focus.
                          EXPECT_EQ(QApplication::focusWidget(), form.edit(QStringLiteral("购买日期")));
                          EXPECT_EQ(form.edit(QStringLiteral("购买日期"))->text(), u"yesterd");
                      });
    // A single message that quotes the refused text.
    EXPECT_EQ(prompter.informations,
              QStringList{u"“购买日期”必须是有效的日期，如：2004-08，“yesterd”不对。"_qs});
    // The stored bus rows equal the snapshot.
    EXPECT_EQ(StoredRows(deskA->server(), QStringLiteral("select * from 客车")), before);
}

// The server refuses the delete: here a seller whose right to the bays came after the login, which
// the server, deciding from the login, does not know of yet.
TEST_F(MasterDataWindows, ADeleteTheServerRefusesTellsItsReasonAndKeepsTheRow) {
    // One prompter per desk, so the seller's refusal is checked apart from the administrator's
    // messages.
    RecordingPrompter adminPrompter;
    RecordingPrompter sellerPrompter;
    auto admin = desk(adminPrompter);
    DeskWindow seller(fixture, sellerPrompter);
    RegisterNetworkModules(*seller.window, *seller.window);
    // The seller logs in before being granted any right to the bays.
    ASSERT_TRUE(seller.logIn(QStringLiteral("1001"), QStringLiteral("1234")));
    // Granted after the login; the server decides deletes from the rights it had at login.
    admin->server().execute(
        QStringLiteral("insert into 操作权限 (操作员代号,模块名称,新增权,修改权,删除权,查找权,打印权) "
                       "values('1001','卡位设定',1,1,1,1,1)"));
    // The seller can open the bays grid, as the check in open shows.
    open(*seller.window, menu::Bays);
    const int rows = seller.window->workspace().grid()->model()->rowCount();
    seller.window->workspace().grid()->selectRow(0);
    // The client passes the delete on and the server refuses it.
    seller.window->workspace().runToolAction(ToolAction::Delete);
    ASSERT_EQ(sellerPrompter.errors.size(), 1);
    EXPECT_TRUE(sellerPrompter.errors.first().startsWith(u"本笔资料没有删除：\n您没有修改站台的权限"))
        << sellerPrompter.errors.first().toStdString();
    EXPECT_EQ(seller.window->workspace().grid()->model()->rowCount(), rows);
    // The server still holds every bay row the grid shows.
    EXPECT_EQ(StoredRows(admin->server(), QStringLiteral("select * from 站台")).size(), rows);
}

TEST_F(MasterDataWindows, CancellingATripsCardKeepsItsOtherEditsForTheSave) {
    RecordingPrompter prompter;
    auto deskA = desk(prompter);
    AppServer& server = deskA->server();
    // Gives trip 1102 a card and sets the stop flag, both of which cancelling the card clears.
    server.execute(QStringLiteral("update 站台客车 set IC卡号='C-77', 停刷=1 where 车次='1102'"));
    deskA->window->menuAction(menu::TicketMenu, menu::Timetable)->trigger();
    ASSERT_TRUE(deskA->window->workspace().openModule()->dataSet().findRecord(QStringLiteral("车次"), true,
                                                                              QStringLiteral("1102")));
    withForm<ScheduledTripForm>([&] { deskA->window->workspace().runToolAction(ToolAction::Edit); },
                                [&](ScheduledTripForm& form) {
                                    // An edit of the check gate, made before the card is
                                    // cancelled.
                                    type(form, QStringLiteral("检票口"), QStringLiteral("7"));
                                    // Asks for confirmation, then clears the card while the gate
                                    // edit stays.
                                    form.cancelCardButton->click();
                                    EXPECT_TRUE(form.edit(QStringLiteral("IC卡号"))->text().isEmpty());
                                    EXPECT_EQ(form.edit(QStringLiteral("检票口"))->text(), u"7");
                                    // The form still counts as changed, so the save writes the
                                    // gate edit too.
                                    EXPECT_TRUE(form.editSession().state().editDirty);
                                    form.saveButton->click();
                                });
    EXPECT_EQ(prompter.questions, QStringList{QStringLiteral("确实要取消本IC卡号吗？")});
    // The stored row has an empty card, a false stop flag and gate 7.
    EXPECT_EQ(
        StoredRows(server, QStringLiteral("select IC卡号, 停刷, 检票口 from 站台客车 where 车次='1102'")),
        QStringList{QStringLiteral("|false|7")});

    // Cancelling the form afterwards drops only the other edits: the card stays cancelled.
    server.execute(QStringLiteral("update 站台客车 set IC卡号='C-78' where 车次='1102'"));
    // Reloads the dataset so it holds the new card C-78 from the server.
    deskA->window->workspace().openModule()->dataSet().refresh(server);
    withForm<ScheduledTripForm>([&] { deskA->window->workspace().runToolAction(ToolAction::Edit); },
                                [&](ScheduledTripForm& form) {
                                    type(form, QStringLiteral("检票口"), QStringLiteral("8"));
                                    // Cancels the card, then cancels the form, dropping the gate
                                    // edit 8.
                                    form.cancelCardButton->click();
                                    form.cancelButton->click();
                                });
    ClientDataSet& timetable = deskA->window->workspace().openModule()->dataSet();
    // The current record is still trip 1102.
    EXPECT_EQ(timetable.text(QStringLiteral("车次")), u"1102");
    // The card stays cancelled although the form was cancelled.
    EXPECT_EQ(timetable.text(QStringLiteral("IC卡号")), QString());
    // Gate 8 was dropped; 7 from the earlier save remains.
    EXPECT_EQ(timetable.text(QStringLiteral("检票口")), u"7");
    // The server agrees: the card cancellation was written even though the form's save never ran.
    EXPECT_EQ(StoredRows(server, QStringLiteral("select IC卡号, 检票口 from 站台客车 where 车次='1102'")),
              QStringList{QStringLiteral("|7")});
}

// The field editor of today's departures on one desk; another desk has the table open on the row
// being changed.
TEST_F(MasterDataWindows, ADepartureFieldIsCheckedAndTheChangeReachesTheOtherDesksOpenTable) {
    // Two prompters, so desk B's errors are checked on their own.
    RecordingPrompter prompterA;
    RecordingPrompter prompterB;
    auto deskA = desk(prompterA);
    auto deskB = desk(prompterB);
    deskA->window->menuAction(menu::TicketMenu, menu::Departures)->trigger();
    deskB->window->menuAction(menu::TicketMenu, menu::Departures)->trigger();
    ClientDataSet& departuresA = deskA->window->workspace().openModule()->dataSet();
    ClientDataSet& departuresB = deskB->window->workspace().openModule()->dataSet();
    // At least three departures are needed: A deletes row 0 while B sits on row 2.
    const int rows = departuresA.recordCount();
    ASSERT_GE(rows, 3);
    // The first trip is kept to check later that B drops it.
    const QString firstTrip = departuresA.rowAt(0).text(QStringLiteral("车次"));
    const QString trip = departuresA.rowAt(2).text(QStringLiteral("车次"));
    // B sits on the row whose trip A will change.
    deskB->window->workspace().grid()->selectRow(2);
    ASSERT_EQ(departuresB.text(QStringLiteral("车次")), trip);

    // A deletes the first row, so B's row moves up one place.
    deskA->window->workspace().grid()->selectRow(0);
    deskA->window->workspace().runToolAction(ToolAction::Delete);
    ASSERT_EQ(departuresA.recordCount(), rows - 1);

    ASSERT_TRUE(departuresA.findRecord(QStringLiteral("车次"), true, trip));
    // recNo counts from 1, hence the minus one: the trip moved from row 2 to row 1, so recNo gives
    // 2 and row 1 is selected.
    deskA->window->workspace().grid()->selectRow(departuresA.recNo() - 1);
    const QString seats =
        QStringLiteral("select 座位数 from 发车表 where 车次='") + trip + QStringLiteral("'");
    // Seat count before the change, to show that 45 is a real change.
    const QStringList seatsBefore = StoredRows(deskA->server(), seats);
    bool seen = false;
    // Queued before the Edit action opens the field editor, so these steps run inside its modal
    // loop.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<FieldEditorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        seen = true;
        QApplication::setActiveWindow(editor);
        editor->fieldChoice->setCurrentText(QStringLiteral("座位数"));
        // Each value is refused: abc is not an integer, -1 and 10000 fall outside 0 to 9999.
        for (const QString& bad : {QStringLiteral("abc"), QStringLiteral("-1"), QStringLiteral("10000")}) {
            editor->valueEdit->setText(bad);
            // A refused value keeps the editor open with the focus on the value edit.
            editor->accept();
            EXPECT_TRUE(editor->isVisible()) << bad.toStdString();
            EXPECT_EQ(QApplication::focusWidget(), editor->valueEdit);
        }
        editor->fieldChoice->setCurrentText(QStringLiteral("发车时间"));
        // 7:5 has fewer than the five characters the time format needs.
        editor->valueEdit->setText(QStringLiteral("7:5"));
        editor->accept();
        EXPECT_TRUE(editor->isVisible());
        editor->fieldChoice->setCurrentText(QStringLiteral("座位数"));
        // An accepted value closes the editor and ends its modal loop.
        editor->valueEdit->setText(QStringLiteral("45"));
        editor->accept();
    });
    deskA->window->workspace().runToolAction(ToolAction::Edit);
    ASSERT_TRUE(seen);
    EXPECT_EQ(prompterA.informations, (QStringList{u"“座位数”必须是整数，“abc”不对。"_qs,
                                                   u"“座位数”必须是0到9999之间的整数，“-1”不对。"_qs,
                                                   u"“座位数”必须是0到9999之间的整数，“10000”不对。"_qs,
                                                   u"发车时间格式不对，必须为5位，如“13:05”“08:02”！"_qs}));
    // The old count was not already 45.
    EXPECT_NE(seatsBefore, QStringList{QStringLiteral("45")});
    EXPECT_EQ(StoredRows(deskA->server(), seats), QStringList{QStringLiteral("45")});

    // B's polls bring the announcements; its grid shows the change, still on the same trip.
    ASSERT_TRUE(WaitUntil([&] {
        // B polls until both the delete and the new seat count have reached its table.
        deskB->window->sendToServer(QStringLiteral("If_on_line"));
        return departuresB.recordCount() == rows - 1 && departuresB.text(QStringLiteral("座位数")) == u"45";
    }));
    // B is still on the same trip, though that trip's row moved up one place.
    EXPECT_EQ(departuresB.text(QStringLiteral("车次")), trip);
    // The deleted first trip is gone from B's table.
    EXPECT_FALSE(departuresB.findRecord(QStringLiteral("车次"), true, firstTrip));
    EXPECT_TRUE(prompterB.errors.isEmpty()) << prompterB.errors.join(u'\n').toStdString();
}

}  // namespace
