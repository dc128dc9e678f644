/*
 * Checks reading and writing of kit layout files and the helpers that edit their items. A file is
 * GBK text: one settings line, then one line per item, with fields split by "|". Parsing reports
 * the line and field of any bad value. Writing puts items in number order and ends each line with
 * "|\r\n". The editing helpers create new items from menu entries with the next free number, pick
 * field captions by command, and move items by mouse drags or arrow keys.
 */
#include "printing/kit_layout.h"

#include <gtest/gtest.h>

#include "common/gbk.h"
#include "printing/kit_editing.h"
#include "tests/support/qt_print.h"

namespace {

// The number of print modes passed to the parser; with 2, the "打印方式" setting must lie from 0 to 1,
// as the broken-file cases show.
constexpr int kTicketModes = 2;

KitItem item(const char* number, int x, int y, int size, int style, const char* command,
             const QString& expression = {}, const QString& font = {}) {
    // Number and command are converted as Latin-1; expression and font default to empty, which is
    // how absent fields read back.
    return {QString::fromLatin1(number), x, y, size, style, QString::fromLatin1(command), expression, font};
}

std::optional<KitLayout> parse(const QString& text, QString& error) {
    // Test text is encoded to GBK first, because the parser accepts only GBK bytes.
    return ParseKitLayout(encodeGbk(text), kTicketModes, error);
}

TEST(KitLayoutFile, SavesSortedByNumberAndReadsBackTheSame) {
    KitLayout layout;
    // Fields in file order: left margin, feed before, feed after, one-way printing, page width,
    // page height, mode, barcode type, output target, font and the turned flag; the two flags are
    // written as 1.
    layout.settings = {50,  120, -30, true, 1300, 350, 1, 2, QStringLiteral("LPT2"), QStringLiteral("宋体"),
                       true};
    layout.items = {
        item("10", 5, 6, 7, 8, "ELL"), item("02", 340, 220, 2, 42, "BAR", QStringLiteral("f(8)")),
        item("01", 50, -40, 18, 1, "STR", QStringLiteral("s(￥)f(15)s(元)"), QStringLiteral("黑体")),
        item("9", 1, 2, 3, 4, "BOX")};
    const QByteArray bytes = SerializeKitLayout(layout);
    // Items are sorted by their number's value, so "9" comes before "10". Empty expression and
    // font still leave their "|" separators.
    EXPECT_EQ(decodeGbk(bytes), QStringLiteral("50|120|-30|1|1300|350|1|2|LPT2|宋体|1|\r\n"
                                               "01|50|-40|18|1|STR|s(￥)f(15)s(元)|黑体|\r\n"
                                               "02|340|220|2|42|BAR|f(8)||\r\n"
                                               "9|1|2|3|4|BOX|||\r\n"
                                               "10|5|6|7|8|ELL|||\r\n"));
    QString error;
    const std::optional<KitLayout> read = ParseKitLayout(bytes, kTicketModes, error);
    ASSERT_TRUE(read) << error.toStdString();
    std::vector<KitItem> sorted = layout.items;
    SortKitItems(sorted);
    EXPECT_EQ(read->settings, layout.settings);
    // The items read back must equal the original list after SortKitItems, which shows that
    // writing sorts them the same way.
    EXPECT_EQ(read->items, sorted);
}

TEST(KitLayoutFile, HandWrittenFilesLoad) {
    QString error;
    // LF line ends, blanks around fields, short lines, empty settings, blank lines, an unknown
    // command (kept; it draws nothing) and no final "|".
    const std::optional<KitLayout> layout = parse(QStringLiteral(" 80 ||| 1 |1200|300\n"
                                                                 "01| 10 |20|12|0|str|F(1)\n"
                                                                 "\n"
                                                                 "02|30\n"
                                                                 "03|1|2|3|4|TXT|S(x)|\n"),
                                                  error);
    ASSERT_TRUE(layout) << error.toStdString();
    const KitSettings& s = layout->settings;
    // Blank or missing settings read as 0 or an empty string, and blanks around a number are
    // ignored.
    EXPECT_EQ((std::tuple(s.leftMargin, s.feedBefore, s.feedAfter, s.unidirectional, s.pageWidth,
                          s.pageHeight, s.mode, s.symbology, s.outputTarget, s.turned)),
              std::tuple(80, 0, 0, true, 1200, 300, 0, 0, QString(), false));
    ASSERT_EQ(layout->items.size(), 3u);
    EXPECT_EQ(layout->items[0], item("01", 10, 20, 12, 0, "str", QStringLiteral("F(1)")));
    // A short line fills its missing fields with zeros and empty text instead of failing; the
    // blank line above is skipped, so three items remain.
    EXPECT_EQ(layout->items[1], item("02", 30, 0, 0, 0, ""));
    // A lower-case or unknown command is kept exactly as written.
    EXPECT_EQ(layout->items[2].command, u"TXT");

    // An empty file is all zeros and no items: nothing prints, nothing fails.
    const std::optional<KitLayout> empty = parse(QString(), error);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->settings.pageWidth, 0);
    // A page width of 0 and no items means nothing prints.
    EXPECT_TRUE(empty->items.empty());
}

TEST(KitLayoutFile, BrokenFilesAreRefusedSayingWhere) {
    // Each message names the line and the field label and quotes the bad text. The letter O in
    // place of a zero is refused as not a whole number; a value too large for an int is refused
    // without the quote.
    const std::pair<QString, const char16_t*> cases[] = {
        {QStringLiteral("100|1OO|100|0|1200|300|0|0|||0|\r\n"), u"第1行的“打印前走纸：”不是整数：“1OO”"},
        {QStringLiteral("100|100|100|0|1200|300|0|0|||0|\r\n01|5O|40|18|0|STR|F(1)||\r\n"),
         u"第2行的“位置X”不是整数：“5O”"},
        {QStringLiteral("100|100|100|0|1200|300|0|0|||0|\r\n01|50|40|99999999999|0|STR|F(1)||\r\n"),
         u"第2行的“大小”不是整数"},
        {QStringLiteral("100|100|100|yes|1200|300|0|0|||0|"), u"“单向打印”应为1或0：“yes”"},
        {QStringLiteral("100|100|100|0|1200|300|2|0|||0|"), u"“打印方式：”应为0到1：“2”"},
        {QStringLiteral("100|100|100|0|1200|300|0|7|||0|"), u"“打印条码：”应为0到6：“7”"},
        {QStringLiteral("100|100|100|0|1200|300|-1|0|||0|"), u"“打印方式：”应为0到1：“-1”"},
    };
    for (const auto& [text, message] : cases) {
        QString error;
        EXPECT_FALSE(parse(text, error)) << text.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf16(message))) << error.toStdString();
    }
    QString error;
    // Bytes that are not valid GBK are refused with their own message before any field is checked.
    EXPECT_FALSE(ParseKitLayout(QByteArray("100|\xff\xff|"), kTicketModes, error));
    EXPECT_EQ(error, u"打印样式文件不是GBK编码的文本");
}

TEST(KitEditing, NewItemsTakeTheMenuValuesAndTheNextNumber) {
    const std::vector<NewItemEntry>& entries = NewItemEntries();
    // The new-item menu has six entries; each one supplies its command, position, size and
    // expression.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(NewKitItem(entries[0], {}),
              item("01", 50, 40, 18, 0, "STR", QStringLiteral("s(￥)f(15)s(元)")));
    EXPECT_EQ(entries[5].caption, u"&6.新增竖向串2");
    EXPECT_EQ(NewKitItem(entries[5], {}), item("01", 900, 316, 18, 0, "S90F", QStringLiteral("f(1)")));
    std::vector<KitItem> nine(9, item("01", 0, 0, 0, 0, "STR"));
    for (int n = 0; n < 9; ++n)
        nine[n].number = QStringLiteral("0%1").arg(n + 1);
    // A new number is one more than the highest existing number, zero-padded to two digits below
    // 10, so nine items 01–09 give "10".
    EXPECT_EQ(NewKitItem(entries[1], nine).number, u"10");
    // After "02" of three was deleted, the new item must not take "03" again.
    EXPECT_EQ(NewKitItem(entries[2], {item("01", 0, 0, 0, 0, "STR"), item("03", 0, 0, 0, 0, "STR")}).number,
              u"04");
}

TEST(KitEditing, CaptionsFollowTheCommand) {
    // Commands match without regard to case, as "s90f" shows. BAR uses an expression but no font;
    // BOX and ELL use neither, and their size and style fields hold the second corner.
    const std::pair<const char*, ItemFieldCaptions> cases[] = {
        {"STR", {"位置 X", "Y", "字体大小", "字体样式", true, true}},
        {"s90f", {"位置 X", "Y", "字体大小", "字体样式", true, true}},
        {"BAR", {"位置 X", "Y", "粗细度", "条码高", true, false}},
        {"BOX", {"位置 X1", "Y1", "位置 X2", "位置 Y2", false, false}},
        {"ELL", {"位置 X1", "Y1", "位置 X2", "位置 Y2", false, false}},
    };
    for (const auto& [command, expected] : cases) {
        const ItemFieldCaptions captions = FieldCaptionsFor(QString::fromLatin1(command));
        EXPECT_EQ(captions.size, expected.size) << command;
        EXPECT_EQ(captions.style, expected.style) << command;
        EXPECT_EQ(captions.x, expected.x) << command;
        EXPECT_EQ(captions.usesExpression, expected.usesExpression) << command;
        EXPECT_EQ(captions.usesFont, expected.usesFont) << command;
    }
}

TEST(KitEditing, DragsAndArrowsMoveItemsAndFramesAsAWhole) {
    KitItem text = item("01", 50, 40, 18, 0, "STR");
    // A drag unit moves 2.8 layout units, truncated toward zero: 10 gives 28, so x goes 50 → 78,
    // and -3 gives -8.4 → -8, so y goes 40 → 32.
    DragKitItem(text, 10, -3);  // 28 right, 8.4 up truncated to 8
    EXPECT_EQ(std::tuple(text.x, text.y, text.size, text.style), std::tuple(78, 32, 18, 0));
    // A drag never takes x or y below 0.
    DragKitItem(text, -100, -100);  // not off the page
    EXPECT_EQ(std::tuple(text.x, text.y), std::tuple(0, 0));

    KitItem box = item("02", 100, 80, 200, 180, "BOX");
    DragKitItem(box, 5, 5);
    // For a frame, size and style are its second corner, so a drag of 5 moves all four coordinates
    // by 14.
    EXPECT_EQ(std::tuple(box.x, box.y, box.size, box.style), std::tuple(114, 94, 214, 194));

    KitItem nudged = item("03", 2, 1, 18, 0, "STR");
    // An arrow step is 3 units: left from 2 would give -1 and is held at 0, while up from 1 gives
    // -2 because nudging has no top limit.
    NudgeKitItem(nudged, NudgeDirection::Left);  // stops at 0
    NudgeKitItem(nudged, NudgeDirection::Up);    // may go above the page
    EXPECT_EQ(std::tuple(nudged.x, nudged.y), std::tuple(0, -2));
    NudgeKitItem(nudged, NudgeDirection::Right);
    NudgeKitItem(nudged, NudgeDirection::Down);
    // Right from 0 gives 3 and down from -2 gives 1, which confirms the 3-unit step.
    EXPECT_EQ(std::tuple(nudged.x, nudged.y), std::tuple(3, 1));
}

}  // namespace
