/*
 * Drives OpenStopRuleDialog through its public controls: six radio items, one per rule letter A,
 * B, C, D, T and E, of which C, D and T own a parameter edit. itemOf maps a letter to its button
 * and edit. Each test builds the dialog from a stored rule text and a RecordingPrompter that
 * collects the information messages shown; confirm() either accepts and leaves the rule in
 * ruleText(), or shows exactly one message and does not accept. Weekdays must be single digits 0
 * to 6 and days of the month two digits 01 to 31, and an accepted list is stored comma-separated
 * whatever separated it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "route_network/open_stop_rule_dialog.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_prompter.h"

namespace {

// The item of a rule letter and the edit that goes with it (nullptr for A, B and E).
struct ItemControls {
    QRadioButton* button;
    QLineEdit* edit;
};

// The default covers E and any other letter.
ItemControls itemOf(const OpenStopRuleDialog& dialog, QChar letter) {
    switch (letter.unicode()) {
        case u'A':
            return {dialog.everyDayButton, nullptr};
        case u'B':
            return {dialog.everyOtherDayButton, nullptr};
        case u'C':
            return {dialog.onWeekdaysButton, dialog.onWeekdaysEdit};
        case u'D':
            return {dialog.onDaysOfMonthButton, dialog.onDaysOfMonthEdit};
        case u'T':
            return {dialog.exceptDaysOfMonthButton, dialog.exceptDaysOfMonthEdit};
        default:
            return {dialog.notSoldButton, nullptr};
    }
}

// Only the edit of the chosen item is open.
void expectOnlyEditEnabled(const OpenStopRuleDialog& dialog, const QLineEdit* open) {
    // Each of the three edits must be enabled exactly when it is the one passed in; passing
    // nullptr expects all three disabled.
    for (const QLineEdit* edit :
         {dialog.onWeekdaysEdit, dialog.onDaysOfMonthEdit, dialog.exceptDaysOfMonthEdit})
        EXPECT_EQ(edit->isEnabled(), edit == open) << edit->objectName().toStdString();
}

TEST(OpenStopRuleDialog, EachItemOpensOnItsStoredRuleAndGivesItBack) {
    for (const QString& stored :
         {u"A"_qs, u"B"_qs, u"C1,3,5"_qs, u"D06,08,10,20,26"_qs, u"T05,09"_qs, u"E"_qs}) {
        SCOPED_TRACE(stored.toStdString());
        RecordingPrompter prompter;
        OpenStopRuleDialog dialog(stored, prompter);
        const ItemControls item = itemOf(dialog, stored.at(0));
        EXPECT_TRUE(item.button->isChecked());
        expectOnlyEditEnabled(dialog, item.edit);
        if (item.edit) {
            // The edit shows the stored text after the rule letter.
            EXPECT_EQ(item.edit->text(), stored.mid(1));
        }
        dialog.confirm();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.ruleText(), stored);
        EXPECT_TRUE(prompter.informations.isEmpty());
    }
}

TEST(OpenStopRuleDialog, ATripWithoutARuleOrWithAnUnknownOneShowsNotSoldAhead) {
    // A null text and an unknown letter both fall back to E, and ruleText() reports E without
    // confirming.
    for (const QString& stored : {QString(), u"X12"_qs}) {
        RecordingPrompter prompter;
        OpenStopRuleDialog dialog(stored, prompter);
        EXPECT_TRUE(dialog.notSoldButton->isChecked()) << stored.toStdString();
        EXPECT_EQ(dialog.ruleText(), u"E");
    }
}

TEST(OpenStopRuleDialog, ChoosingAnItemOpensItsEditWithTheStoredParameterOfThatItemOnly) {
    RecordingPrompter prompter;
    OpenStopRuleDialog dialog(QStringLiteral("C1,3,5"), prompter);

    dialog.onDaysOfMonthButton->click();
    expectOnlyEditEnabled(dialog, dialog.onDaysOfMonthEdit);
    // Leaving C empties its edit, and D starts empty because the stored rule was not a D rule.
    EXPECT_EQ(dialog.onWeekdaysEdit->text(), QString());
    EXPECT_EQ(dialog.onDaysOfMonthEdit->text(), QString())
        << "a weekday list is no list of days of the month";
    QTest::keyClicks(dialog.onDaysOfMonthEdit, QStringLiteral("06,20"));
    EXPECT_EQ(dialog.ruleText(), u"D06,20");

    dialog.onWeekdaysButton->click();
    expectOnlyEditEnabled(dialog, dialog.onWeekdaysEdit);
    // Going back to C restores the stored parameter, while the days typed under D are not kept.
    EXPECT_EQ(dialog.onWeekdaysEdit->text(), u"1,3,5");
    EXPECT_EQ(dialog.onDaysOfMonthEdit->text(), QString());

    dialog.everyOtherDayButton->click();
    expectOnlyEditEnabled(dialog, nullptr);
    EXPECT_EQ(dialog.ruleText(), u"B");
}

TEST(OpenStopRuleDialog, ConfirmingAListRuleWithoutItsListIsRefused) {
    struct Case {
        QChar letter;
        const char16_t* refusal;
    };
    const Case cases[] = {
        {u'C', u"请输入星期几,如：1,3,5 (星期天为0)"},
        {u'D', u"请输入开车日期,如：06,08,10,20,26"},
        {u'T', u"请输入停开日期,如：05,09,12,23,28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.letter).toStdString());
        RecordingPrompter prompter;
        OpenStopRuleDialog dialog(QStringLiteral("A"), prompter);
        const ItemControls item = itemOf(dialog, c.letter);
        item.button->click();
        // Spaces alone count as a missing list.
        QTest::keyClicks(item.edit, QStringLiteral("  "));
        dialog.confirm();
        EXPECT_EQ(prompter.informations, QStringList{QString::fromUtf16(c.refusal)});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

TEST(OpenStopRuleDialog, AListItemThatIsNoWeekdayOrDayIsRefusedAndAGoodListIsStoredCommaSeparated) {
    const QString badWeekday =
        QStringLiteral("星期几必须是0到6的一位数字，用“,”分开，如：1,3,5 (星期天为0)，“%1”不对。");
    const QString badDay =
        QStringLiteral("日期必须是01到31的两位数字，用“,”分开，如：06,08,10,20,26，“%1”不对。");
    struct Case {
        QChar letter;
        const char* typed;
        // Leaving stored null in a refused case is fine, as it is only read when the refusal is
        // empty.
        QString refusal;  // empty: accepted
        const char* stored;
    };
    // "9," shows a trailing separator is ignored while the bad item is quoted; "135" is one item,
    // not three; ",," has no items and gets the missing-list message; spaces, dots, dashes and
    // backslashes all separate items and are stored as commas, so "1 3.5-0" becomes "C1,3,5,0".
    const Case cases[] = {
        {u'C', "9,", badWeekday.arg(QStringLiteral("9")), nullptr},
        {u'C', "1,7", badWeekday.arg(QStringLiteral("7")), nullptr},
        {u'C', "135", badWeekday.arg(QStringLiteral("135")), nullptr},
        {u'C', ",,", QStringLiteral("请输入星期几,如：1,3,5 (星期天为0)"), nullptr},
        {u'C', "1 3.5-0", {}, "C1,3,5,0"},
        {u'D', "6,20", badDay.arg(QStringLiteral("6")), nullptr},
        {u'D', "06,32", badDay.arg(QStringLiteral("32")), nullptr},
        {u'D', "06\\20,", {}, "D06,20"},
        {u'T', "00", badDay.arg(QStringLiteral("00")), nullptr},
        {u'T', "31", {}, "T31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.letter).toStdString() + ' ' + c.typed);
        RecordingPrompter prompter;
        OpenStopRuleDialog dialog(QStringLiteral("A"), prompter);
        const ItemControls item = itemOf(dialog, c.letter);
        item.button->click();
        QTest::keyClicks(item.edit, QString::fromLatin1(c.typed));
        dialog.confirm();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(prompter.informations.isEmpty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.ruleText(), QString::fromLatin1(c.stored));
        } else {
            EXPECT_EQ(prompter.informations, QStringList{c.refusal});
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        }
    }
}

TEST(OpenStopRuleDialog, TheEditsTakeOnlyTheCharactersOfAList) {
    RecordingPrompter prompter;
    OpenStopRuleDialog dialog(QStringLiteral("C"), prompter);
    QTest::keyClicks(dialog.onWeekdaysEdit, QStringLiteral("1a,3Z\\5-.x 6"));
    // Letters are dropped key by key while digits, space, comma, backslash, dash and dot are kept.
    EXPECT_EQ(dialog.onWeekdaysEdit->text(), u"1,3\\5-. 6");
    QTest::keyClick(dialog.onWeekdaysEdit, Qt::Key_Backspace);
    EXPECT_EQ(dialog.onWeekdaysEdit->text(), u"1,3\\5-. ");

    dialog.onWeekdaysEdit->clear();
    // An inserted text with any disallowed character is refused as a whole, leaving the edit
    // empty.
    dialog.onWeekdaysEdit->insert(QStringLiteral("1,3;drop"));  // a paste goes through the same check
    EXPECT_EQ(dialog.onWeekdaysEdit->text(), QString());

    QTest::keyClicks(dialog.onWeekdaysEdit, QString(120, u'1'));
    // 120 typed digits are cut at the parameter length limit.
    EXPECT_EQ(dialog.onWeekdaysEdit->text().size(), kOpenStopRuleParameterLength);
}

TEST(OpenStopRuleDialog, EnterConfirmsAndEscLeavesTheRuleAsItWas) {
    RecordingPrompter prompter;
    OpenStopRuleDialog confirmed(QStringLiteral("A"), prompter);
    confirmed.show();
    confirmed.exceptDaysOfMonthButton->click();
    QTest::keyClick(confirmed.exceptDaysOfMonthEdit, Qt::Key_Return);
    // Enter runs the same check as confirm(), so the empty list gets its one message.
    EXPECT_EQ(prompter.informations.size(), 1) << "an empty list is refused on Enter too";
    QTest::keyClicks(confirmed.exceptDaysOfMonthEdit, QStringLiteral("05"));
    QTest::keyClick(confirmed.exceptDaysOfMonthEdit, Qt::Key_Return);
    EXPECT_EQ(confirmed.result(), QDialog::Accepted);
    EXPECT_EQ(confirmed.ruleText(), u"T05");

    OpenStopRuleDialog cancelled(QStringLiteral("C1,3"), prompter);
    cancelled.show();
    cancelled.onWeekdaysButton->click();
    // Escape rejects and hides the dialog even though a different item was chosen, so the stored
    // rule is left as it was.
    QTest::keyClick(cancelled.onWeekdaysEdit, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.isVisible());
}

TEST(OpenStopRuleDialog, AltAndTheItemsLetterChoosesIt) {
    RecordingPrompter prompter;
    OpenStopRuleDialog dialog(QStringLiteral("A"), prompter);
    dialog.show();
    // The dialog must be the active window for the Alt shortcuts to reach it.
    QApplication::setActiveWindow(&dialog);
    for (const QChar letter : {u'D', u'B', u'T', u'C', u'E', u'A'}) {
        QTest::keyClick(&dialog, static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
        EXPECT_TRUE(itemOf(dialog, letter).button->isChecked()) << QString(letter).toStdString();
    }
}

}  // namespace
