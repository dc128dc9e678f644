/*
 * Drives the festival fare window through its buttons, its keys and the row editor against a demo
 * server. After each action it checks three things: what the server's festival table holds, what
 * the listing query feeds the grid, and which messages and questions the prompter recorded. One
 * ServerFixture is started for the whole suite. Each test logs in afresh, empties the festival
 * table, opens the fare table and builds a FestivalFareTable over the two datasets before showing
 * a window on it. The last test builds everything itself so that it can stop its own server
 * partway through.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

#include "common/sql.h"
#include "route_network/festival_fare_row_dialog.h"
#include "route_network/festival_fare_rows.h"
#include "route_network/festival_fare_table.h"
#include "route_network/festival_fare_window.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "tests/support/logged_in_desk.h"
#include "tests/support/qt_print.h"

namespace {

// Two yyyyMMdd festival dates; kMayDay sorts before kNationalDay, which the tests of the date
// list's order rely on.
const QString kMayDay = QStringLiteral("20040501");
const QString kNationalDay = QStringLiteral("20041001");

// Dereferences the parse result without checking it, so it is only fed literals that parse; the
// tests use it to write expected fares.
Money yuan(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// One line per row, so that a failure shows which value differs.
QStringList describe(const QList<FestivalFareRow>& rows) {
    QStringList lines;
    for (const FestivalFareRow& row : rows) {
        // Date, stop code and stop name joined by '|', followed by every fare in kFareClasses
        // order, so two rows compare equal only when every value does.
        QString line = row.date + u'|' + row.stopCode + u'|' + row.stopName;
        for (FareClass fareClass : kFareClasses)
            line += u'|' + row.fares[fareClass].toText();
        lines << line;
    }
    return lines;
}

// Takes the rows by value and rewrites only their date, so fare table rows can be compared with
// the festival rows that were copied from them under a date.
QList<FestivalFareRow> underDate(QList<FestivalFareRow> rows, const QString& date) {
    for (FestivalFareRow& row : rows)
        row.date = date;
    return rows;
}

// The festival fare window of the administrator on the demo station, whose fare table has ten
// stops. Every test starts with no festival dates.
class FestivalFareWindowTest : public ::testing::Test {
  protected:
    // The server is started once for the suite, and SetUp deletes the festival rows so that each
    // test starts from the same state.
    static void SetUpTestSuite() { fixture_ = new ServerFixture({.demo = true}); }
    static void TearDownTestSuite() { delete fixture_; }

    void SetUp() override {
        // Stops the test with the fixture's own failure text when the server did not start, before
        // anything uses it.
        ASSERT_TRUE(fixture_->started()) << fixture_->failure().toStdString();
        desk = std::make_unique<LoggedInDesk>(*fixture_, ServerFixture::kAdminCode,
                                              ServerFixture::kAdminPassword);
        // The suite shares one server, so festival rows left by an earlier test are removed here;
        // otherwise the date list would not start empty.
        desk->server.execute(QStringLiteral("delete from 票价表节日"));
        // The fare table is opened before it is handed to FestivalFareTable, together with the
        // listing query and the desk's server and prompter.
        fareTable.open(desk->server);
        table = std::make_unique<FestivalFareTable>(desk->server, desk->prompter, query, fareTable);
        openWindow();
    }

    void TearDown() override {
        // window is null only when SetUp stopped at its ASSERT before openWindow ran.
        if (window)
            window->close();
    }

    // Replacing the unique_ptr destroys any earlier window. The reopening test uses this to see
    // what a fresh window over the same table lists.
    void openWindow() {
        window = std::make_unique<FestivalFareWindow>(*table, desk->prompter);
        window->show();
    }

    // Sets the editable combo box's text without choosing an item; the date buttons act on this
    // typed text.
    void typeDate(const QString& date) { window->dateChoice->setEditText(date); }

    void makeDate(const QString& date) {
        typeDate(date);
        window->addDateButton->click();
    }

    // findText returns -1 for a date that is not listed, which leaves no item chosen.
    // listChosenDate is called directly, so the listing follows the choice without waiting for any
    // signal.
    void chooseDate(const QString& date) {
        window->dateChoice->setCurrentIndex(window->dateChoice->findText(date));
        window->listChosenDate();
    }

    // Whether the raise goes through depends on the class choice, the percentage and the
    // prompter's current answer to the confirmation question.
    void raise(const QString& choice, int percent) {
        window->fareClassChoice->setCurrentText(choice);
        window->raisePercent->setValue(percent);
        window->raiseButton->click();
    }

    // Reads the rows straight from the server, ordered by stop code and independent of the
    // window's query; sqlText turns the date into an SQL literal.
    QList<FestivalFareRow> stored(const QString& date) {
        return FestivalFareRowsOf(
            desk->server.open(provider::Query, QStringLiteral("select * from 票价表节日 where 调价日期=") +
                                                   sqlText(date) + QStringLiteral(" order by 站点编号")));
    }

    // Counts rows of every date, so a refused action can be shown to have stored nothing at all.
    int storedRowCount() {
        return static_cast<int>(
            desk->server.open(provider::Query, QStringLiteral("select * from 票价表节日")).rows.size());
    }

    // Reads the query's records in position order, which is what the grid lists.
    QList<FestivalFareRow> listed() {
        QList<FestivalFareRow> rows;
        for (int position = 0; position < query.recordCount(); ++position)
            rows << FestivalFareRowOf(query.rowAt(position));
        return rows;
    }

    // Sorted by stop code so that it lines up with stored() and with the listing of a newly made
    // date.
    QList<FestivalFareRow> fareTableByStopCode() {
        QList<FestivalFareRow> rows = FestivalFareRowsOf(fareTable.toDataSet());
        std::sort(rows.begin(), rows.end(),
                  [](const FestivalFareRow& a, const FestivalFareRow& b) { return a.stopCode < b.stopCode; });
        return rows;
    }

    QStringList dateList() const {
        QStringList dates;
        for (int i = 0; i < window->dateChoice->count(); ++i)
            dates << window->dateChoice->itemText(i);
        return dates;
    }

    // Shared by every test of the suite through SetUpTestSuite and TearDownTestSuite.
    static inline ServerFixture* fixture_ = nullptr;
    // Members are destroyed in reverse order, so window goes first, then table, then the two
    // datasets it uses, then the desk whose server and prompter they use.
    std::unique_ptr<LoggedInDesk> desk;
    ClientDataSet query{provider::Query};
    ClientDataSet fareTable{provider::Fares};
    std::unique_ptr<FestivalFareTable> table;
    std::unique_ptr<FestivalFareWindow> window;
};

// A new date copies all ten stops of the fare table under that date. It stores them, lists them in
// stop code order and becomes the only listed date, without any information message.
TEST_F(FestivalFareWindowTest, ANewDateCopiesEveryStopOfTheFareTableListedByStopCode) {
    EXPECT_EQ(window->dateChoice->count(), 0);
    EXPECT_EQ(window->dateChoice->currentText(), QString());
    EXPECT_EQ(query.recordCount(), 0);

    makeDate(kMayDay);

    const QStringList expected = describe(underDate(fareTableByStopCode(), kMayDay));
    // Guards the demo data: with ten stops the comparisons below cannot pass on two empty lists.
    ASSERT_EQ(expected.size(), 10);
    EXPECT_EQ(describe(stored(kMayDay)), expected);
    EXPECT_EQ(describe(listed()), expected);
    EXPECT_EQ(window->fareGrid->model()->rowCount(), 10);
    EXPECT_EQ(dateList(), QStringList{kMayDay});
    EXPECT_EQ(table->listedDate(), kMayDay);
    EXPECT_TRUE(desk->prompter.informations.isEmpty());
}

TEST_F(FestivalFareWindowTest, ADateTakenOrNotEightCharactersLongIsRefusedAndNothingIsStored) {
    makeDate(kMayDay);
    // Copying May Day first gives the paste button a copied date; without it every paste case
    // would get the copy-first message instead.
    window->copyDateButton->click();
    struct Case {
        // A pointer to member picks which of the window's buttons each case clicks.
        QPushButton* FestivalFareWindow::*button;
        const char16_t* date;
        const char16_t* refusal;  // nullptr: the date is made
    };
    // The add button refuses an existing date and lengths 7 and 9, and the paste button refuses an
    // existing date and length 6 with its own message. Both refuse eight characters that are not a
    // calendar day. The last two cases succeed, and pasting 20041002 copies May Day's rows.
    const Case cases[] = {
        {&FestivalFareWindow::addDateButton, u"20040501", u"本日期票价数据已存在!"},
        {&FestivalFareWindow::addDateButton, u"2004051", u"此处日期长度必须为8位，如:20040805"},
        {&FestivalFareWindow::addDateButton, u"200405011", u"此处日期长度必须为8位，如:20040805"},
        {&FestivalFareWindow::pasteDateButton, u"20040501", u"本日期票价数据已存在!"},
        {&FestivalFareWindow::pasteDateButton, u"200410", u"日期长度必须为8位，如:20040805"},
        {&FestivalFareWindow::addDateButton, u"2004050a",
         u"“调价日期”必须是有效的日期，如：20040805，“2004050a”不对。"},
        {&FestivalFareWindow::pasteDateButton, u"20041301",
         u"“调价日期”必须是有效的日期，如：20040805，“20041301”不对。"},
        {&FestivalFareWindow::addDateButton, u"20040601", nullptr},
        {&FestivalFareWindow::pasteDateButton, u"20041002", nullptr},
    };
    for (const Case& c : cases) {
        const QString date = QString::fromUtf16(c.date);
        SCOPED_TRACE(date.toStdString());
        // Cleared for each case so that the check sees only that case's message.
        desk->prompter.informations.clear();
        const int rowsBefore = storedRowCount();
        typeDate(date);
        (window.get()->*c.button)->click();
        // A refusal must be the only message, store no row, and leave the typed text in the date
        // box.
        if (c.refusal) {
            EXPECT_EQ(desk->prompter.informations, QStringList{QString::fromUtf16(c.refusal)});
            EXPECT_EQ(storedRowCount(), rowsBefore);
            EXPECT_EQ(window->dateChoice->currentText(), date);
        } else {
            EXPECT_TRUE(desk->prompter.informations.isEmpty());
            EXPECT_EQ(stored(date).size(), 10);
            EXPECT_EQ(table->listedDate(), date);
        }
    }
}

TEST_F(FestivalFareWindowTest, TheRowEditorStoresARowAndARaiseOfOneClassRoundsToWholeYuan) {
    makeDate(kNationalDay);
    makeDate(kMayDay);
    // kNationalDay is made first, so the raises below can be shown to touch only the listed May
    // Day rows.
    const QList<FestivalFareRow> before = stored(kMayDay);

    // The editor opens on the query's current record. Record number 1 is the first listed row,
    // which is before[0] because the listing and stored() share stop code order.
    ASSERT_TRUE(query.setRecNo(1));
    FestivalFareRowDialog editor(*table, desk->prompter);
    editor.show();
    EXPECT_EQ(editor.stopCodeEdit->text(), before[0].stopCode);
    EXPECT_EQ(editor.priceEdit(FareClass::Third)->text(), before[0].fares[FareClass::Third].toText());
    // "10.00" and "35" are stored as the Money values 10 and 35, which is why the expected row
    // uses yuan().
    editor.priceEdit(FareClass::Third)->setText(QStringLiteral("10.00"));
    editor.priceEdit(FareClass::Fourth)->setText(QStringLiteral("35"));
    editor.okButton->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    FestivalFareRow edited = before[0];
    edited.fares[FareClass::Third] = yuan("10");
    edited.fares[FareClass::Fourth] = yuan("35");
    EXPECT_EQ(describe(stored(kMayDay)).first(), describe({edited}).first());

    // Each raise asks a question naming the class and the percentage; the prompter's answer as
    // left by the fixture lets both raises through, as the stored fares show.
    raise(QStringLiteral("三类价"), 15);
    EXPECT_EQ(desk->prompter.questions.last(), u"确定“三类价”上浮：15%吗?");
    raise(QStringLiteral("四类价"), -30);
    EXPECT_EQ(desk->prompter.questions.last(), u"确定“四类价”上浮：-30%吗?");

    QList<FestivalFareRow> expected = before;
    expected[0] = edited;
    for (FestivalFareRow& row : expected) {
        // Worked on row 0: 10 raised by 15% is exactly 11.5 and rounds up to 12, and 35 lowered by
        // 30% is exactly 24.5 and rounds to 25, as the next two lines pin down.
        row.fares[FareClass::Third] = RaisedFare(row.fares[FareClass::Third], 15);
        row.fares[FareClass::Fourth] = RaisedFare(row.fares[FareClass::Fourth], -30);
    }
    EXPECT_EQ(expected[0].fares[FareClass::Third], yuan("12"));
    EXPECT_EQ(expected[0].fares[FareClass::Fourth], yuan("25"));
    EXPECT_EQ(describe(stored(kMayDay)), describe(expected));
    EXPECT_EQ(describe(listed()), describe(expected));
    EXPECT_FALSE(query.hasPendingChanges()) << "the listing holds what is stored, nothing to send";
    // The other date keeps the fare table's fares, because a raise applies only to the rows of the
    // listed date.
    EXPECT_EQ(describe(stored(kNationalDay)), describe(underDate(fareTableByStopCode(), kNationalDay)))
        << "only the listed date is raised";
}

TEST_F(FestivalFareWindowTest, ARaiseOfAllClassesAsksFirstAndNeedsAClassAndAPercentage) {
    makeDate(kMayDay);
    const QList<FestivalFareRow> before = stored(kMayDay);

    // The percentage is set but no class is chosen, so the raise is refused with the
    // choose-a-class message and nothing is asked.
    window->raisePercent->setValue(10);
    window->raiseButton->click();
    EXPECT_EQ(desk->prompter.informations, QStringList{u"请选择一个欲上浮的票价类型"_qs});

    // A raise of 0% is dropped before any question is asked.
    raise(QStringLiteral("全部票价"), 0);
    EXPECT_TRUE(desk->prompter.questions.isEmpty());

    // When the answer is no, the question is still recorded but the fares stay as they were.
    desk->prompter.answer = false;
    raise(QStringLiteral("全部票价"), 10);
    EXPECT_EQ(desk->prompter.questions, QStringList{u"确定“全部票价”上浮：10%吗?"_qs});
    EXPECT_EQ(describe(stored(kMayDay)), describe(before));

    desk->prompter.answer = true;
    // When the answer is yes, every class of every row is raised by 10%, and each result is a
    // whole number of yuan.
    raise(QStringLiteral("全部票价"), 10);
    QList<FestivalFareRow> expected = before;
    for (FestivalFareRow& row : expected) {
        for (FareClass fareClass : kFareClasses) {
            row.fares[fareClass] = RaisedFare(row.fares[fareClass], 10);
            EXPECT_TRUE(row.fares[fareClass].isWholeYuan());
        }
    }
    EXPECT_EQ(describe(stored(kMayDay)), describe(expected));
    EXPECT_EQ(describe(listed()), describe(expected));
}

TEST_F(FestivalFareWindowTest, PasteMakesANewDateWithTheFaresOfTheCopiedOne) {
    typeDate(kNationalDay);
    // Pasting before anything was copied is refused, and copying while the grid lists no rows is
    // refused as an empty record.
    window->pasteDateButton->click();
    EXPECT_EQ(desk->prompter.informations, QStringList{u"请先复制一个日期数据!"_qs});
    window->copyDateButton->click();
    EXPECT_EQ(desk->prompter.informations.last(), u"不能复制空记录!");

    makeDate(kMayDay);
    // The raise makes May Day's rows differ from the fare table, so the paste below can be shown
    // to copy the festival rows and not the fare table.
    raise(QStringLiteral("一类价"), 20);
    // The copy is of the date the grid lists, whatever has been typed in the date box since.
    typeDate(kNationalDay);
    window->copyDateButton->click();
    EXPECT_EQ(table->copiedDate(), kMayDay);

    // The paste takes the typed date as the new date, stores May Day's rows under it, lists it and
    // adds it to the date list after May Day.
    window->pasteDateButton->click();
    EXPECT_EQ(describe(stored(kNationalDay)), describe(underDate(stored(kMayDay), kNationalDay)));
    EXPECT_EQ(table->listedDate(), kNationalDay);
    EXPECT_EQ(describe(listed()), describe(stored(kNationalDay)));
    EXPECT_EQ(dateList(), (QStringList{kMayDay, kNationalDay}));
}

TEST_F(FestivalFareWindowTest, DeleteRemovesOneDateAfterAskingAndClearRemovesThemAll) {
    makeDate(kMayDay);
    makeDate(kNationalDay);
    chooseDate(kMayDay);
    // May Day is copied so that deleting it can be seen to forget the copied date too.
    window->copyDateButton->click();

    desk->prompter.answer = false;
    // Answering no records the question but keeps all ten rows.
    window->deleteDateButton->click();
    EXPECT_EQ(desk->prompter.questions, QStringList{u"你确实要删除20040501日的票价吗？"_qs});
    EXPECT_EQ(stored(kMayDay).size(), 10);

    desk->prompter.answer = true;
    // Once the listed date is deleted, the window lists the remaining date with its ten rows, and
    // the copied date is cleared.
    window->deleteDateButton->click();
    EXPECT_TRUE(stored(kMayDay).isEmpty());
    EXPECT_EQ(stored(kNationalDay).size(), 10);
    EXPECT_EQ(dateList(), QStringList{kNationalDay});
    EXPECT_EQ(table->listedDate(), kNationalDay);
    EXPECT_EQ(query.recordCount(), 10);
    EXPECT_EQ(table->copiedDate(), QString()) << "the copied date is gone";

    // A date that is not in the list is ignored without a question, so the question count stays at
    // two.
    typeDate(QStringLiteral("20991231"));
    window->deleteDateButton->click();
    EXPECT_EQ(desk->prompter.questions.size(), 2) << "a date that was never made is not asked about";

    // The answer is still yes from above, so clearing asks once and then removes the rows of every
    // date, empties the date box and empties the listing.
    window->clearDatesButton->click();
    EXPECT_EQ(desk->prompter.questions.last(), u"你确实要清空所有日期的票价吗？");
    EXPECT_EQ(storedRowCount(), 0);
    EXPECT_EQ(window->dateChoice->count(), 0);
    EXPECT_EQ(window->dateChoice->currentText(), QString());
    EXPECT_EQ(query.recordCount(), 0);
}

TEST_F(FestivalFareWindowTest, OpensOnTheEarliestDateAndGivesTheQueryBackClosed) {
    makeDate(kNationalDay);
    makeDate(kMayDay);
    // The copy is made before closing so that the new window can be shown to start with nothing
    // copied.
    window->copyDateButton->click();
    window->close();
    EXPECT_FALSE(query.isActive());

    // The new window lists the dates in date order and shows the earliest one, even though
    // kNationalDay was made first.
    openWindow();
    EXPECT_EQ(dateList(), (QStringList{kMayDay, kNationalDay}));
    EXPECT_EQ(table->listedDate(), kMayDay);
    EXPECT_EQ(query.recordCount(), 10);
    EXPECT_EQ(table->copiedDate(), QString());
}

TEST_F(FestivalFareWindowTest, KeysOnTheGridScrollOpenTheRowEditorAndClose) {
    makeDate(kMayDay);
    window->fareGrid->setFocus();
    // Plus and minus move the query's current record; after the date is made it stands at record
    // 1. recNo counts from 1 while the grid's row counts from 0, hence 2 and 1.
    QTest::keyClick(window->fareGrid, Qt::Key_Plus);
    QTest::keyClick(window->fareGrid, Qt::Key_Plus);
    EXPECT_EQ(query.recNo(), 3);
    QTest::keyClick(window->fareGrid, Qt::Key_Minus);
    EXPECT_EQ(query.recNo(), 2);
    EXPECT_EQ(window->fareGrid->currentIndex().row(), 1);

    QString editedStop;
    // E opens the editor modally, so keyClick returns only after the dialog closes. A zero timer
    // queued first runs inside the dialog's event loop, reads the stop code and accepts. When no
    // editor is active it returns and editedStop stays empty, which fails the check.
    QTimer::singleShot(0, [&editedStop] {
        auto* editor = qobject_cast<FestivalFareRowDialog*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        editedStop = editor->stopCodeEdit->text();
        editor->okButton->click();
    });
    QTest::keyClick(window->fareGrid, Qt::Key_E);
    // The editor opened on the grid's current row, the second one.
    EXPECT_EQ(editedStop, stored(kMayDay)[1].stopCode);

    // Escape closes the window, and closing also closes the query.
    QTest::keyClick(window->fareGrid, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(query.isActive());
}

TEST_F(FestivalFareWindowTest, TheRowEditorScrollsWithPlusAndMinusAndRefusesWhatIsNoPrice) {
    makeDate(kMayDay);
    const QList<FestivalFareRow> before = stored(kMayDay);
    ASSERT_TRUE(query.setRecNo(1));
    FestivalFareRowDialog editor(*table, desk->prompter);
    editor.show();

    // An empty first-class box is stored as 0 when Plus moves the editor on to the second row.
    editor.priceEdit(FareClass::First)->clear();
    QTest::keyClick(editor.priceEdit(FareClass::First), Qt::Key_Plus);
    EXPECT_EQ(stored(kMayDay)[0].fares[FareClass::First], Money()) << "an empty box is 0";
    EXPECT_EQ(editor.stopCodeEdit->text(), before[1].stopCode);

    // Letters, a negative number, an exponent, a value too large and text with a second statement
    // are each refused. Every refusal shows one message and keeps the editor on the same row.
    for (const QString& bad :
         {u"12a"_qs, u"-5"_qs, u"1e3"_qs, u"100000"_qs, u"1;delete from 票价表节日"_qs}) {
        editor.priceEdit(FareClass::Second)->setText(bad);
        QTest::keyClick(editor.priceEdit(FareClass::Second), Qt::Key_Plus);
        EXPECT_EQ(editor.stopCodeEdit->text(), before[1].stopCode) << bad.toStdString();
    }
    EXPECT_EQ(desk->prompter.informations.size(), 5);
    // mid(1) skips row 0, which the empty box changed on purpose; the refused texts left every
    // other row unchanged.
    EXPECT_EQ(describe(stored(kMayDay)).mid(1), describe(before).mid(1));

    // A valid 33.5 is stored on the second row when Minus moves back to row 0, whose first-class
    // box now shows the 0 stored earlier.
    editor.priceEdit(FareClass::Second)->setText(QStringLiteral("33.5"));
    QTest::keyClick(editor.priceEdit(FareClass::Second), Qt::Key_Minus);
    EXPECT_EQ(stored(kMayDay)[1].fares[FareClass::Second], yuan("33.5"));
    EXPECT_EQ(editor.stopCodeEdit->text(), before[0].stopCode);
    EXPECT_EQ(editor.priceEdit(FareClass::First)->text(), u"0");

    // Return moves the focus to the next price box instead of accepting the dialog.
    QTest::keyClick(editor.priceEdit(FareClass::Third), Qt::Key_Return);
    EXPECT_EQ(editor.focusWidget(), editor.priceEdit(FareClass::Fourth));
    editor.priceEdit(FareClass::Sixth)->setText(QStringLiteral("99"));
    // Escape stores the edited sixth-class price and still leaves the dialog accepted.
    QTest::keyClick(editor.priceEdit(FareClass::Sixth), Qt::Key_Escape);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(stored(kMayDay)[0].fares[FareClass::Sixth], yuan("99"));
    EXPECT_EQ(describe(listed()), describe(stored(kMayDay)));
}

// The date is added to the list only when the server stored it.
TEST(FestivalFareWindowWithoutServer, AFailedDateIsReportedAndNotListed) {
    // This test has its own fixture because it stops the server, which would end the server the
    // suite shares.
    ServerFixture fixture;
    ASSERT_TRUE(fixture.started()) << fixture.failure().toStdString();
    LoggedInDesk desk(fixture, ServerFixture::kAdminCode, ServerFixture::kAdminPassword);
    // This fixture has no demo data, so one stop is inserted to give a new date a row to copy.
    desk.server.execute(QStringLiteral(
        "insert into 票价表 (站点编号,站点名称,路程,一类价,二类价,三类价,四类价,五类价,六类价) "
        "values('0101','连江',45,12,12,12,12,12,12)"));
    ClientDataSet query(provider::Query);
    ClientDataSet fareTable(provider::Fares);
    fareTable.open(desk.server);
    FestivalFareTable table(desk.server, desk.prompter, query, fareTable);
    FestivalFareWindow window(table, desk.prompter);
    window.show();

    // The window is already open on a live server; stopping it now makes the add fail at the
    // server, which must give exactly one error and leave the date out of the date box.
    fixture.stop();
    window.dateChoice->setEditText(kMayDay);
    window.addDateButton->click();
    EXPECT_EQ(desk.prompter.errors.size(), 1);
    EXPECT_EQ(window.dateChoice->count(), 0);
}

}  // namespace
